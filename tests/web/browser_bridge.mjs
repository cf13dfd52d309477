// Drives the page in Debian's chromium, headless, for the browser tests:
// serves the site on a loopback port, and answers one JSON command per line
// on standard input with one JSON line on standard output.
//
// usage: node browser_bridge.mjs SITE_DIR NPM_DIR
// The browser is $VORTANO_CHROMIUM, or chromium on the PATH; puppeteer-core
// comes from NPM_DIR (make web installs it there) and downloads nothing.
//
// Commands ({"op": ...}):
//   open {query, mark: {row, text}}  load the page; `mark` is a row's text
//                                    whose first appearance is timed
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
function serve(root) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(root) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

function chromiumPath() {
  if (process.env.VORTANO_CHROMIUM) return process.env.VORTANO_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on the PATH (tools/install-deps web installs it; VORTANO_CHROMIUM names another)');
  }
}

// Runs in the page before its own scripts: once the page sets
// window.vortanoTerminal, follows what the screen cannot show (the cursor's
// shape and visibility, set by DECSCUSR and DECTCEM, and the bells), and
// the time at which the marked row first reads its text.
function probe(mark) {
  const state = { styles: [], visible: true, bells: 0, markedAt: null };
  window.__vortanoProbe = state;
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

const server = await serve(siteDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'vortano-chromium-'));
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--user-data-dir=${profile}`, '--window-size=900,600'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args: flags, defaultViewport: { width: 900, height: 600 } });
let page = null;
let pageErrors = [];

// A new page for each load, so that nothing of one test's page stays.
async function newPage(mark) {
  if (page !== null) await page.close();
  page = await browser.newPage();
  pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') pageErrors.push(message.text());
  });
  await page.evaluateOnNewDocument(probe, mark);
}

async function close() {
  await browser.close();
  server.closeAllConnections();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

const commands = {
  async open({ query = '', mark = null }) {
    await newPage(mark);
    await page.goto(url + query, { waitUntil: 'load' });
    await page.waitForFunction(() => window.vortanoTerminal !== undefined, { timeout: 10000 });
    return {};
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
