#!/usr/bin/env python3
"""The web build's figures, each against its goal:
  1. the module's size as the site ships it, and compressed as a server
     would send it;
  2. the time from the start of a page load to the entry screen (the length
     prompt drawn) in headless chromium, the median of several loads;
  3. the time of a repeat pass (s, a frequency, the results screen) at the
     start of a long session and after 50 passes, in each way of waiting
     for keys: the Worker's must not grow, the replaying way's does;
  4. a paste of 1 MB of digits and Enter into the first entry: the time
     until the next prompt shows, and the longest the page's own thread is
     kept busy meanwhile (the program runs in its Worker);
  5. the band view (bands.html): the time from a changed entry (the power)
     to the next frame with the new plot and table, the median of several
     changes on the worked example's loop over every band.

The site and the browser are those of the web build named by
VORTANO_WEB_BUILD (default build-web), as `make web` leaves them. Run from
the source tree: python3 -m bench.web_figures."""

import gzip
import json
import os
import statistics
import sys
import time

from tests.e2e.screens import QUESTION, REPEAT_FREQUENCY_LABEL, WORKED_ENTRIES
from tests.web.page import BUILD, ENTRY_MARK, Browser

LOADS = 7
SIZE_GOAL = 600_000
COMPRESSED_GOAL = 220_000
LOAD_GOAL_MS = 1000
PASSES = 60
PASS_GROWTH_GOAL = 1.5
PASTE_BYTES = 1_000_000
PASTE_GOAL_MS = 2000
BLOCK_GOAL_MS = 100
REDRAWS = 15
REDRAW_GOAL_MS = 200
BANDS_DRAWN = "document.documentElement.dataset.sweep === 'drawn' && document.documentElement.dataset.csv === 'ready'"
ASKED_AGAIN = "Ricominciare da capo"

# In the page: the widget's rows, and a wait until one of them reads a text.
PAGE_HELPERS = """
const t = window.vortanoTerminal;
const row = (r) => (t.buffer.active.getLine(t.buffer.active.viewportY + r - 1)
  ?.translateToString(true) ?? '').trimEnd();
const untilScreen = (holds) => new Promise((done) => {
  if (holds()) return done();
  const watch = t.onWriteParsed(() => { if (holds()) { watch.dispose(); done(); } });
});
const until = (r, text) => untilScreen(() => row(r) === text);
"""

# The worked example, then PASSES repeat passes; the milliseconds of each
# pass from its first key to its results screen's question.
PASSES_SCRIPT = PAGE_HELPERS + """
return (async () => {
  for (const entry of ENTRIES) t.input(entry + '\\r', false);
  await until(24, QUESTION);
  const times = [];
  for (let i = 0; i < PASSES; i += 1) {
    const start = performance.now();
    t.input('s\\r', false);
    await until(24, FREQUENCY);
    t.input('7.1\\r', false);
    await until(24, QUESTION);
    times.push(performance.now() - start);
  }
  return times;
})();
"""

# A paste of digits and Enter at the first prompt: the milliseconds until
# the prompt that asks for the entry again (the number is too large), and
# the longest gap between two turns of the page's own event loop meanwhile
# (a message channel, which no timer clamps).
PASTE_SCRIPT = PAGE_HELPERS + """
return (async () => {
  const channel = new MessageChannel();
  let last = performance.now();
  let longest = 0;
  let ticking = true;
  channel.port1.onmessage = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (ticking) channel.port2.postMessage(0);
  };
  const start = performance.now();
  last = start;
  channel.port2.postMessage(0);
  t.paste('1234567890'.repeat(BYTES / 10) + '\\r');
  await untilScreen(() => [...Array(t.rows - 1).keys()].some((i) => row(i + 1) === AGAIN && row(i + 2) === '?'));
  const took = performance.now() - start;
  ticking = false;
  return { took, longest };
})();
"""


# The power changed as typing does, REDRAWS times: the milliseconds from
# each change to the first frame after the view has drawn it; each change
# once the last has made its CSV too.
REDRAW_SCRIPT = """
return (async () => {
  const root = document.documentElement;
  const power = document.getElementById('power');
  const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
  const until = async (holds) => { while (!holds()) await frame(); };
  const times = [];
  for (let i = 0; i < REDRAWS; i += 1) {
    await until(() => root.dataset.sweep === 'drawn' && root.dataset.csv === 'ready');
    const draws = Number(root.dataset.draws);
    const start = performance.now();
    power.value = i % 2 === 0 ? '50' : '100';
    power.dispatchEvent(new Event('input', { bubbles: true }));
    await until(() => Number(root.dataset.draws) > draws);
    await frame();
    times.push(performance.now() - start);
  }
  return times;
})();
"""


def redraw_times(browser):
    browser.command("visit", path="bands.html", ready=BANDS_DRAWN)
    return in_page(browser, REDRAW_SCRIPT, REDRAWS=REDRAWS)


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


def in_page(browser, script, **values):
    """The value of an async script run in the page, with values as its
    constants."""
    constants = "".join(f"const {name} = {json.dumps(value)};\n" for name, value in values.items())
    return browser.command("evaluate", expression=f"(() => {{ {constants}{script} }})()")["value"]


def pass_times(browser, way):
    browser.command("open", query=f"?blocking={way}", mark=ENTRY_MARK)
    wait_entry_screen(browser)
    return in_page(browser, PASSES_SCRIPT, ENTRIES=WORKED_ENTRIES, PASSES=PASSES, QUESTION=QUESTION + "?",
                   FREQUENCY=REPEAT_FREQUENCY_LABEL + "?")


def paste(browser, way):
    browser.command("open", query=f"?blocking={way}", mark=ENTRY_MARK)
    wait_entry_screen(browser)
    return in_page(browser, PASTE_SCRIPT, BYTES=PASTE_BYTES, AGAIN=ASKED_AGAIN)


def wait_entry_screen(browser):
    deadline = time.monotonic() + 10
    while browser.command("screen")["markedAt"] is None:
        if time.monotonic() > deadline:
            raise RuntimeError("the entry screen did not show")
        time.sleep(0.05)


def row(name, value, goal, met):
    print("%-52s %12s  %-10s %s" % (name, value, goal, "met" if met else "MISSED"))


def main():
    module = os.path.join(BUILD, "site", "vortano.wasm")
    with open(module, "rb") as f:
        data = f.read()
    compressed = len(gzip.compress(data, compresslevel=9))

    browser = Browser()
    try:
        # The first load fills the browser's caches and installs the service
        # worker, which serves the later ones cross-origin isolated.
        entry_screen_ms(browser)
        browser.wait_controlled()
        times = [entry_screen_ms(browser) for _ in range(LOADS)]
        # The page's ways, best (the Worker's) first.
        ways = browser.ways()
        passes = {way: pass_times(browser, way) for way in ways}
        pasted = paste(browser, ways[0])
        redraws = redraw_times(browser)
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
    for way, each in passes.items():
        first, later = statistics.mean(each[:10]), statistics.mean(each[50:60])
        growth = later / first
        name = f"repeat pass 51-60 against 1-10, {way} way"
        if way == ways[0]:
            row(name, f"{growth:.2f} times", f"<= {PASS_GROWTH_GOAL}", growth <= PASS_GROWTH_GOAL)
        else:
            print("%-52s %12s" % (name, f"{growth:.2f} times"))
        print(f"  passes 1-10 {first:.0f} ms, 51-60 {later:.0f} ms")
    row("1 MB paste and Enter to the next prompt (Worker)", f"{pasted['took']:.0f} ms", "< 2 s",
        pasted["took"] < PASTE_GOAL_MS)
    row("  the page's longest busy stretch meanwhile", f"{pasted['longest']:.0f} ms", "<= 100 ms",
        pasted["longest"] <= BLOCK_GOAL_MS)
    redraw = statistics.median(redraws)
    row(f"band view, changed entry to new plot ({REDRAWS} changes)", f"{redraw:.0f} ms", "< 200 ms",
        redraw < REDRAW_GOAL_MS)
    print(f"  fastest {min(redraws):.0f} ms, slowest {max(redraws):.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
