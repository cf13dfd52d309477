// Drives the page in a headless browser, for the browser tests:
// serves the site on a loopback port, and answers one JSON command per line
// on standard input with one JSON line on standard output.
//
// usage: node browser_bridge.mjs SITE_DIR NPM_DIR
// The browser is $VORTANO_BROWSER: chromium (the default; $VORTANO_CHROMIUM,
// or chromium on the PATH), driven over the DevTools protocol, or firefox
// (Debian's firefox-esr; $VORTANO_FIREFOX), driven over WebDriver BiDi;
// with VORTANO_JSPI=0 its pages have no JavaScript Promise Integration.
// puppeteer-core comes from NPM_DIR (make web installs it there) and
// downloads nothing. The browser's languages, as a user sets them in its
// settings, are $VORTANO_LANGUAGES (comma-separated, best first; Italian
// unless told).
//
// Commands ({"op": ...}):
//   open {query, mark: {row, text}, viewport}
//                                    load the page in a new tab; `mark` is a
//                                    row's text whose first appearance is
//                                    timed; `viewport` is puppeteer's
//                                    (width, height, deviceScaleFactor,
//                                    isMobile, hasTouch)
//   reload {how}                     load the page again in the same tab:
//                                    how "script" (location.reload(), the
//                                    default) or "browser" (the driver's
//                                    reload, as the browser's button does)
//   visit {path, viewport, ready}    load another page of the site (such as
//                                    bands.html?...) in a new tab and wait
//                                    until `ready`, a JavaScript
//                                    expression, holds
//   revisit {ready}                  reload it as the page's own reload does
//   follow {selector, ready}         click a link and wait for the page it
//                                    opens
//   errors                           the errors the pages have reported
//   go {path}                        leave the page for another of the site
//                                    in the same tab
//   back                             the browser's back button
//   server {running}                 stop or start the site's server
//   tap {selector}                   tap an element on the touch screen
//   geometry                         where the screen and the keys are
//   resize {viewport}                change the viewport of the open page
//   replace {path, text}             serve text in place of a site file
//                                    (none: the site's own again)
//   data                             what the widget has sent to the
//                                    program since the last call
//   stopServiceWorkers               stop the site's service workers, as
//                                    the browser does with an idle one
//                                    (chromium only); the next request
//                                    starts it again
//   installability                   what keeps the page from being
//                                    installed (chromium only)
//   type {text}                      type text on the keyboard
//   press {key, modifiers}           press a key (puppeteer's key names)
//   click {selector}                 click an element of the page
//   screen                           the widget's cells, cursor and page state
//   evaluate {expression}            the value of a JavaScript expression
//   screenshot {path, selector}      a PNG of the page, or of one element
//   close
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { createInterface } from 'node:readline';

const [siteDir, npmDir] = process.argv.slice(2).map((path) => resolve(path));
const puppeteer = createRequire(join(npmDir, 'package.json'))('puppeteer-core');

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.ttf': 'font/ttf',
  '.png': 'image/png',
};

// A plain static server: no headers beyond the content type, as any host
// would serve the site.
// Files served in place of the site's own, by path.
const replaced = new Map();

function serve(root, port = 0) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (replaced.has(path)) {
      response.writeHead(200, { 'Content-Type': CONTENT_TYPES[extname(path)] ?? 'application/octet-stream' });
      response.end(replaced.get(path));
      return;
    }
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(root) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((ready) => server.listen(port, '127.0.0.1', () => ready(server)));
}

function browserPath(name, variable) {
  if (process.env[variable]) return process.env[variable];
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error(`no ${name} on the PATH (tools/install-deps web installs it; ${variable} names another)`);
  }
}

const DESKTOP = { width: 900, height: 600 };
const LANGUAGES = (process.env.VORTANO_LANGUAGES ?? 'it-IT,it').split(',');

async function launch(browserName, profile) {
  if (browserName === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', executablePath: browserPath('firefox-esr', 'VORTANO_FIREFOX'), headless: true,
      userDataDir: profile, defaultViewport: DESKTOP,
      // No first-run pages, updates or telemetry; WebAssembly and its
      // shared memory as the browser ships them.
      extraPrefsFirefox: { 'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false,
        'datareporting.policy.dataSubmissionEnabled': false, 'toolkit.telemetry.enabled': false,
        'intl.accept_languages': LANGUAGES.join(', '),
        // Its driver emulates no touch screen: with VORTANO_TOUCH=1 the
        // browser's own prefs make one, a coarse pointer with touch events.
        ...(process.env.VORTANO_TOUCH === '1' ? { 'dom.w3c_touch_events.enabled': 1,
          'dom.maxtouchpoints.testing.value': 5, 'ui.primaryPointerCapabilities': 1,
          'ui.allPointerCapabilities': 1 } : {}) },
    });
  }
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, `--window-size=${DESKTOP.width},${DESKTOP.height}`,
    `--lang=${LANGUAGES[0]}`, `--accept-lang=${LANGUAGES.join(',')}`];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({ executablePath: browserPath('chromium', 'VORTANO_CHROMIUM'), headless: true,
    args: flags, defaultViewport: DESKTOP,
    env: { ...process.env, LANGUAGE: LANGUAGES[0].replace('-', '_') } });
}

// With VORTANO_JSPI=0, runs in every page before its own scripts: the
// page's WebAssembly without JavaScript Promise Integration, as in a
// browser that lacks it.
function withoutJspi() {
  delete WebAssembly.Suspending;
  delete WebAssembly.promising;
}

// Runs in the page before its own scripts: once the page sets
// window.vortanoTerminal, follows what the screen cannot show (the cursor's
// shape and visibility, set by DECSCUSR and DECTCEM, and the bells), and
// the time at which the marked row first reads its text.
function probe(mark) {
  const state = { styles: [], visible: true, bells: 0, markedAt: null, data: [], left: false };
  window.__vortanoProbe = state;
  // A page left and shown again from the back/forward cache is current
  // again.
  addEventListener('pageshow', () => {
    state.left = false;
  });
  const rowText = (terminal, row) =>
    (terminal.buffer.active.getLine(row - 1)?.translateToString(true) ?? '').trimEnd();
  Object.defineProperty(window, 'vortanoTerminal', {
    configurable: true,
    get: () => undefined,
    set(terminal) {
      Object.defineProperty(window, 'vortanoTerminal', { value: terminal, writable: true, configurable: true });
      terminal.parser.registerCsiHandler({ intermediates: ' ', final: 'q' }, (params) => {
        state.styles.push(Number(params[0] ?? 0));
        return false;
      });
      for (const [final, visible] of [['h', true], ['l', false]]) {
        terminal.parser.registerCsiHandler({ prefix: '?', final }, (params) => {
          if (params.includes(25)) state.visible = visible;
          return false;
        });
      }
      terminal.onData((data) => state.data.push(data));
      terminal.onBell(() => {
        state.bells += 1;
      });
      terminal.onWriteParsed(() => {
        if (mark && state.markedAt === null && rowText(terminal, mark.row) === mark.text) {
          state.markedAt = performance.now();
        }
      });
    },
  });
}

// The widget's buffer, cell by cell: [character, foreground mode, colour,
// background mode, colour, blink]; the modes are "default", "palette" or
// "rgb".
function readScreen() {
  const terminal = window.vortanoTerminal;
  const buffer = terminal.buffer.active;
  const mode = (isDefault, isRgb) => (isDefault ? 'default' : isRgb ? 'rgb' : 'palette');
  const cells = [];
  for (let y = 0; y < terminal.rows; y += 1) {
    const line = buffer.getLine(buffer.viewportY + y);
    const row = [];
    for (let x = 0; x < terminal.cols; x += 1) {
      const cell = line.getCell(x);
      row.push([
        cell.getChars() || ' ',
        mode(cell.isFgDefault(), cell.isFgRGB()), cell.getFgColor(),
        mode(cell.isBgDefault(), cell.isBgRGB()), cell.getBgColor(),
        cell.isBlink() !== 0,
      ]);
    }
    cells.push(row);
  }
  const probeState = window.__vortanoProbe;
  return {
    cells,
    cursor: [buffer.cursorY + 1, buffer.cursorX + 1, probeState.visible],
    styles: probeState.styles,
    bells: probeState.bells,
    markedAt: probeState.markedAt,
    status: document.getElementById('status').textContent,
    ended: !document.getElementById('again').hidden,
  };
}

// Where the screen, the on-screen keys and the focus are, in CSS pixels of
// the layout viewport.
function readGeometry() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
  const hint = document.getElementById('hint');
  return {
    viewport: { width: document.documentElement.clientWidth, height: window.innerHeight },
    scrollWidth: document.documentElement.scrollWidth,
    screen: box(document.getElementById('screen')),
    keys: [...document.querySelectorAll('#keys button')].filter(shown).map((button) => ({
      name: button.getAttribute('aria-label') ?? button.textContent, ...box(button) })),
    hint: hint.hidden ? null : hint.innerText.trim(),
    // The status line, its button and the title line's switches and links.
    controls: [...document.querySelectorAll('#status, #again, .top button, .top a')].filter(shown)
      .map((element) => ({ name: element.id || element.innerText.trim(), ...box(element) })),
    focused: document.activeElement === window.vortanoTerminal.textarea,
    touchPoints: navigator.maxTouchPoints,
    devicePixelRatio: window.devicePixelRatio,
    textarea: Object.fromEntries(['enterkeyhint', 'autocorrect', 'autocapitalize', 'spellcheck', 'inputmode']
      .map((name) => [name, window.vortanoTerminal.textarea.getAttribute(name)])),
    blocking: document.documentElement.dataset.blocking,
    isolated: window.crossOriginIsolated === true,
  };
}

const browserName = process.env.VORTANO_BROWSER ?? 'chromium';
let server = await serve(siteDir);
const port = server.address().port;
const url = `http://127.0.0.1:${port}/`;
const profile = mkdtempSync(join(tmpdir(), `vortano-${browserName}-`));
const browser = await launch(browserName, profile);
let page = null;
let pageErrors = [];

// A new page for each load, so that nothing of one test's page stays.
async function newPage(mark, viewport) {
  if (page !== null) await page.close();
  page = await browser.newPage();
  pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') pageErrors.push(message.text());
  });
  await page.setViewport(viewport ?? DESKTOP);
  if (process.env.VORTANO_JSPI === '0') await page.evaluateOnNewDocument(withoutJspi);
  await page.evaluateOnNewDocument(probe, mark);
}

// The page now shown (not the one that was left) has started the program.
// Polled rather than waited for by the driver, which misses the load of a
// page that comes back from the back/forward cache.
async function started() {
  const deadline = Date.now() + 15000;
  for (;;) {
    const ready = await page.evaluate(() => window.__vortanoProbe?.left === false &&
      document.documentElement.dataset.blocking !== undefined).catch(() => false);
    if (ready) return;
    if (Date.now() > deadline) throw new Error(`the page did not start: ${page.url()}`);
    await new Promise((done) => setTimeout(done, 25));
  }
}

// Leaves the page by `navigation` and waits until the one it leads to has
// started; the driver's own wait for the navigation is not relied on.
async function leave(navigation) {
  await page.evaluate(() => {
    window.__vortanoProbe.left = true;
  });
  navigation().catch(() => {});
  await started();
}

// A page other than the program's, ready when `ready` holds.
const readyWhen = (ready) => page.waitForFunction(ready, { timeout: 15000 });

async function close() {
  await browser.close();
  server?.closeAllConnections();
  server?.close();
  rmSync(profile, { recursive: true, force: true });
}

const commands = {
  async open({ query = '', mark = null, viewport = null }) {
    await newPage(mark, viewport);
    await page.goto(url + query, { waitUntil: 'load' });
    await started();
    return {};
  },
  async reload({ how = 'script' }) {
    const reloads = {
      script: () => page.evaluate(() => location.reload()),
      browser: () => page.reload(),
    };
    await leave(reloads[how]);
    return {};
  },
  async go({ path }) {
    await page.evaluate((address) => {
      location.href = address;
    }, url + path).catch(() => {});
    await page.waitForFunction((address) => location.href === address, { timeout: 15000 }, url + path);
    return {};
  },
  async back() {
    await leave(() => page.goBack());
    return {};
  },
  async visit({ path, viewport = null, ready }) {
    await newPage(null, viewport);
    await page.goto(url + path, { waitUntil: 'load' });
    await readyWhen(ready);
    return {};
  },
  async revisit({ ready }) {
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.evaluate(() => location.reload())]);
    await readyWhen(ready);
    return {};
  },
  async follow({ selector, ready }) {
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click(selector)]);
    await readyWhen(ready);
    return {};
  },
  async errors() {
    return { errors: pageErrors };
  },
  async server({ running }) {
    if (!running && server !== null) {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
      server = null;
    } else if (running && server === null) {
      server = await serve(siteDir, port);
    }
    return {};
  },
  async tap({ selector }) {
    await page.tap(selector);
    return {};
  },
  async resize({ viewport }) {
    await page.setViewport(viewport);
    return {};
  },
  async replace({ path, text = null }) {
    if (text === null) replaced.delete(path);
    else replaced.set(path, text);
    return {};
  },
  async data() {
    return { data: await page.evaluate(() => window.__vortanoProbe.data.splice(0)) };
  },
  async stopServiceWorkers() {
    const session = await page.createCDPSession();
    await session.send('ServiceWorker.enable');
    await session.send('ServiceWorker.stopAllWorkers');
    await session.detach();
    return {};
  },
  async installability() {
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    await session.detach();
    return { errors: installabilityErrors.map((e) => e.errorId) };
  },
  async geometry() {
    return page.evaluate(readGeometry);
  },
  async type({ text }) {
    await page.keyboard.type(text);
    return {};
  },
  async press({ key, modifiers = [] }) {
    for (const modifier of modifiers) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
    return {};
  },
  async click({ selector }) {
    await page.click(selector);
    return {};
  },
  async screen() {
    return { ...(await page.evaluate(readScreen)), errors: pageErrors };
  },
  async evaluate({ expression }) {
    return { value: await page.evaluate(expression) };
  },
  async screenshot({ path, selector = null }) {
    const target = selector === null ? page : await page.$(selector);
    await target.screenshot({ path });
    return {};
  },
};

const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  const command = JSON.parse(line);
  if (command.op === 'close') break;
  let answer;
  try {
    answer = await commands[command.op](command);
  } catch (error) {
    answer = { error: String(error.stack ?? error) };
  }
  process.stdout.write(`${JSON.stringify(answer)}\n`);
}
await close();
process.stdout.write('{}\n', () => process.exit(0));
