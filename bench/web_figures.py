#!/usr/bin/env python3
"""The web build's figures, each against its goal:
  1. the module's size as built, and compressed as a server would send it;
  2. the time from the start of a page load to the entry screen (the length
     prompt drawn) in headless chromium, the median of several loads.

The site and the browser are those of the web build named by
VORTANO_WEB_BUILD (default build-web), as `make web` leaves them. Run from
the source tree: python3 -m bench.web_figures."""

import gzip
import os
import statistics
import sys
import time

from tests.web.page import BUILD, ENTRY_MARK, Browser

LOADS = 7
SIZE_GOAL = 600_000
COMPRESSED_GOAL = 220_000
LOAD_GOAL_MS = 1000


def entry_screen_ms(browser):
    """Loads the page afresh and returns when the entry screen first showed,
    in milliseconds from the start of the navigation."""
    browser.command("open", mark=ENTRY_MARK)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        marked = browser.command("screen")["markedAt"]
        if marked is not None:
            return marked
        time.sleep(0.05)
    raise RuntimeError("the entry screen did not show")


def row(name, value, goal, met):
    print("%-52s %12s  %-10s %s" % (name, value, goal, "met" if met else "MISSED"))


def main():
    module = os.path.join(BUILD, "site", "vortano.wasm")
    with open(module, "rb") as f:
        data = f.read()
    compressed = len(gzip.compress(data, compresslevel=9))

    browser = Browser()
    try:
        entry_screen_ms(browser)  # the first load fills the browser's caches
        times = [entry_screen_ms(browser) for _ in range(LOADS)]
    finally:
        browser.close()
    median = statistics.median(times)

    print("Web build")
    print("%-52s %12s  %-10s" % ("figure", "measured", "goal"))
    row("module size (vortano.wasm)", f"{len(data):,} B", f"< {SIZE_GOAL:,}", len(data) < SIZE_GOAL)
    row("module size, gzip -9", f"{compressed:,} B", f"< {COMPRESSED_GOAL:,}", compressed < COMPRESSED_GOAL)
    row(f"page load to entry screen, headless chromium ({LOADS} loads)",
        f"{median:.0f} ms", "< 1 s", median < LOAD_GOAL_MS)
    print(f"  fastest {min(times):.0f} ms, slowest {max(times):.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
