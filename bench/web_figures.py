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
     changes on the worked example's loop over every band;
  6. a slow phone's visits (bench/slow_phone.mjs: the network held to
     1.6 Mbit/s down, 750 kbit/s up and 150 ms, the main thread slowed 6
     times, a 390 x 844 touch screen, a fresh profile each run): the first
     and the cached visit of the console (to its entry screen) and of the
     band view (to its first plot), served by tools/serve-web and by a plain
     static host (no headers beyond the type, nothing compressed);
  7. on a plain static host, in chromium and in firefox-esr without
     JavaScript Promise Integration, a first visit's repeat passes early
     and late in a long session, in the way the page chooses there.

The site and the browser are those of the web build named by
VORTANO_WEB_BUILD (default build-web), as `make web` leaves them. Run from
the source tree: python3 -m bench.web_figures."""

import contextlib
import functools
import gzip
import http.server
import json
import os
import socket
import statistics
import subprocess
import sys
import threading
import time

from tests.e2e.screens import LENGTH_PROMPT, QUESTION, REPEAT_FREQUENCY_LABEL, WORKED_ENTRIES
from tests.web.page import BUILD, ENTRY_MARK, Browser

LOADS = 7
SIZE_GOAL = 450_000
COMPRESSED_GOAL = 170_000
SLOW_RUNS = 5
SLOW_FIRST_GOAL_MS = 2500
SLOW_CACHED_GOAL_MS = 600
NO_JSPI_GROWTH_GOAL = 1.2
LOAD_GOAL_MS = 1000
PASSES = 60
PASS_GROWTH_GOAL = 1.5
HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(HERE)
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


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PlainHandler(http.server.SimpleHTTPRequestHandler):
    """A plain static host: each file as it is, with its type and nothing
    more (no isolation, no compression)."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def project_server(site):
    """tools/serve-web on a free port: its address."""
    port = free_port()
    server = subprocess.Popen([os.path.join(CHECKOUT, "tools", "serve-web"), site, "127.0.0.1", str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        yield f"http://127.0.0.1:{port}/"
    finally:
        server.terminate()
        server.wait(timeout=10)


@contextlib.contextmanager
def plain_server(site):
    """A plain static host on a free port: its address."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(PlainHandler, directory=site))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


def slow_phone(address, page):
    """The slow phone's first and cached visits' times, in milliseconds:
    {first: [...], cached: [...]}."""
    path = "bands.html" if page == "bands" else ""
    done = subprocess.run(["node", os.path.join(HERE, "slow_phone.mjs"), os.path.join(BUILD, "npm"),
                           address + path, page, str(SLOW_RUNS), LENGTH_PROMPT],
                          capture_output=True, text=True, timeout=900, check=True)
    return json.loads(done.stdout.strip().splitlines()[-1])


def slow_phone_visits(site):
    """The slow phone's visits of both pages on both hosts, by (host, page)."""
    visits = {}
    for host, server in (("tools/serve-web", project_server), ("plain static host", plain_server)):
        with server(site) as address:
            for page in ("console", "bands"):
                visits[host, page] = slow_phone(address, page)
    return visits


def passes_without_jspi(name):
    """A first visit to a plain static host in a browser without JSPI: the
    way the page chose and its repeat passes' times."""
    browser = Browser(jspi=False, name=name)
    try:
        browser.command("open", mark=ENTRY_MARK)
        wait_entry_screen(browser)
        first_way = browser.command("geometry")["blocking"]
        times = in_page(browser, PASSES_SCRIPT, ENTRIES=WORKED_ENTRIES, PASSES=PASSES, QUESTION=QUESTION + "?",
                        FREQUENCY=REPEAT_FREQUENCY_LABEL + "?")
        # The first visit starts replaying and hands the run over once the
        # service worker controls the page.
        last_way = browser.command("geometry")["blocking"]
        way = first_way if first_way == last_way else f"{first_way}, then {last_way},"
    finally:
        browser.close()
    return way, times


def row(name, value, goal, met):
    print("%-52s %12s  %-10s %s" % (name, value, goal, "met" if met else "MISSED"))


def main():
    site = os.path.join(BUILD, "site")
    module = os.path.join(site, "vortano.wasm")
    with open(module, "rb") as f:
        data = f.read()
    compressed = len(gzip.compress(data, compresslevel=9))
    brotli = os.path.getsize(module + ".br") if os.path.isfile(module + ".br") else None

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
    visits = slow_phone_visits(site)
    without_jspi = {name: passes_without_jspi(name) for name in ("chromium", "firefox")}

    print("Web build")
    print("%-52s %12s  %-10s" % ("figure", "measured", "goal"))
    row("module size (vortano.wasm)", f"{len(data):,} B", f"<= {SIZE_GOAL:,}", len(data) <= SIZE_GOAL)
    row("module size, gzip -9", f"{compressed:,} B", f"<= {COMPRESSED_GOAL:,}", compressed <= COMPRESSED_GOAL)
    if brotli is not None:
        print("%-52s %12s" % ("module size, brotli (as the site carries it)", f"{brotli:,} B"))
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
    print(f"Slow phone ({SLOW_RUNS} runs each, medians; 1.6 Mbit/s down, 750 kbit/s up, 150 ms, main thread 6x slower)")
    for (host, page), each in visits.items():
        what = "console to entry screen" if page == "console" else "band view to first plot"
        for visit, goal in (("first", SLOW_FIRST_GOAL_MS), ("cached", SLOW_CACHED_GOAL_MS)):
            median_ms = statistics.median(each[visit])
            name = f"{what}, {visit} visit, {host}"
            # The first visit's goal is the project's server's; a plain
            # host sends nothing compressed.
            if visit == "cached" or host == "tools/serve-web":
                row(name, f"{median_ms:.0f} ms", f"<= {goal / 1000:g} s", median_ms <= goal)
            else:
                print("%-52s %12s" % (name, f"{median_ms:.0f} ms"))
            print(f"  fastest {min(each[visit]):.0f} ms, slowest {max(each[visit]):.0f} ms")
    for name, (way, each) in without_jspi.items():
        first, later = statistics.mean(each[:10]), statistics.mean(each[50:60])
        growth = later / first
        row(f"plain host, no JSPI, {name}: passes 51-60 against 1-10", f"{growth:.2f} times",
            f"<= {NO_JSPI_GROWTH_GOAL}", growth <= NO_JSPI_GROWTH_GOAL)
        print(f"  the {way} way; passes 1-10 {first:.0f} ms, 51-60 {later:.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
