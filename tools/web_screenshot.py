#!/usr/bin/env python3
"""A picture of the page for the README: the worked example's results
screen in headless chromium, as a PNG.

usage: VORTANO_WEB_BUILD=build-web tools/web_screenshot.py OUT.png"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests", "web"))

import test_browser  # noqa: E402
import test_terminal as tt  # noqa: E402


def main():
    out = os.path.abspath(sys.argv[1])
    test_browser.BROWSER = browser = test_browser.Browser()
    try:
        page = test_browser.Page()
        page.wait_row(6, tt.LENGTH_LABEL + "?")
        for entry in tt.WORKED_ENTRIES:
            page.type(entry)
            page.send("Enter")
        page.wait_row(24, tt.QUESTION + "?")
        browser.command("screenshot", path=out, selector="main")
    finally:
        browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
