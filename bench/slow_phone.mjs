// Visits a page of the site as a slow phone does, in headless chromium over
// the DevTools protocol: a fresh profile for each run, a 390 x 844 touch
// screen, the network held to 1.6 Mbit/s down, 750 kbit/s up and 150 ms of
// latency (the service worker's own fetches too), the page's main thread
// slowed 6 times. Each run is a first visit, then, once the site's service
// worker controls the page, a cached visit in a new tab. Prints one JSON
// line: {first: [ms...], cached: [ms...]}, each the time from the start of
// the navigation until the page is ready: the console's entry screen drawn,
// or the band view's first plot shown.
//
// usage: node slow_phone.mjs NPM_DIR URL console|bands RUNS PROMPT
// (PROMPT: the entry screen's row 6, whose drawing makes the console ready)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [npmDir, url, kind, runsText, lengthPrompt] = process.argv.slice(2);
const puppeteer = createRequire(join(resolve(npmDir), 'package.json'))('puppeteer-core');
const runs = Number(runsText);

const NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const CPU_SLOWDOWN = 6;
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const READY_TIMEOUT_MS = 60000;

// Runs in the page before its scripts: notes when it is ready, in
// milliseconds from the start of the navigation.
function readyMark(kind, prompt) {
  window.__vortanoReadyAt = null;
  const mark = () => {
    window.__vortanoReadyAt ??= performance.now();
  };
  if (kind === 'bands') {
    // The plot drawn (the view counts its draws on the root) and its frame
    // shown; the tables and the CSV come after it. The document has no
    // element yet: the root's attribute is watched from the document down.
    new MutationObserver(() => {
      if (document.documentElement?.dataset.draws) requestAnimationFrame(mark);
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-draws'] });
    return;
  }
  Object.defineProperty(window, 'vortanoTerminal', {
    configurable: true,
    get: () => undefined,
    set(terminal) {
      Object.defineProperty(window, 'vortanoTerminal', { value: terminal, writable: true, configurable: true });
      terminal.onWriteParsed(() => {
        const line = terminal.buffer.active.getLine(5)?.translateToString(true).trimEnd();
        if (line === prompt) mark();
      });
    },
  });
}

async function slowed(session) {
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', NETWORK);
}

async function visit(context) {
  const page = await context.newPage();
  const session = await page.createCDPSession();
  await slowed(session);
  await session.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  await page.setViewport(PHONE);
  await page.evaluateOnNewDocument(readyMark, kind, lengthPrompt);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const handle = await page.waitForFunction(() => window.__vortanoReadyAt, { timeout: READY_TIMEOUT_MS, polling: 50 });
  return { page, ms: await handle.jsonValue() };
}

const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const chromium = process.env.VORTANO_CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profile = mkdtempSync(join(tmpdir(), 'vortano-slow-phone-'));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: [...flags, `--user-data-dir=${profile}`] });
const result = { first: [], cached: [] };
try {
  for (let run = 0; run < runs; run += 1) {
    const context = await browser.createBrowserContext();
    // The service worker's fetches share the phone's slow network.
    context.on('targetcreated', (target) => {
      if (target.type() === 'service_worker') target.createCDPSession().then(slowed).catch(() => {});
    });
    const first = await visit(context);
    result.first.push(first.ms);
    await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: READY_TIMEOUT_MS });
    // The cache filled: the service worker's install has ended.
    await first.page.evaluate(() => navigator.serviceWorker.ready);
    await first.page.close();
    const cached = await visit(context);
    result.cached.push(cached.ms);
    await context.close();
  }
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(JSON.stringify(result));
