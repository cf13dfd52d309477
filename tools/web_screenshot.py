"""A picture of the page for the README: the worked example's results
screen in headless chromium, as a PNG.

usage (from the source tree):
       VORTANO_WEB_BUILD=build-web python3 -m tools.web_screenshot OUT.png"""

import os
import sys

from tests.e2e.screens import LENGTH_PROMPT, QUESTION, WORKED_ENTRIES
from tests.web.page import Browser, Page


def main():
    out = os.path.abspath(sys.argv[1])
    browser = Browser()
    try:
        # A window in which the screen is 720 x 400: one pixel per pixel
        # of the font.
        page = Page(browser, viewport={"width": 760, "height": 520})
        page.wait_row(6, LENGTH_PROMPT)
        for entry in WORKED_ENTRIES:
            page.type(entry)
            page.press("Enter")
        page.wait_row(24, QUESTION + "?")
        browser.command("screenshot", path=out, selector="main")
    finally:
        browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
