// The page: the program's console as an 80 x 25 terminal widget sized to the
// window, the keys a phone's keyboard lacks, the program run in it, and a new
// run once it has ended.
import { Terminal } from './xterm.js';
import { KeyQueue, WayNotStarted } from './wasi_terminal.js';
import { WAYS, bestWay, wayNamed } from './ways.js';
import { fitScreen } from './screen_fit.js';
import { loadModule } from './module_load.js';
import { chooseLanguage, keepChoice, setLanguage, storedChoice, storedLanguage, texts } from './page_texts.js';

const COLUMNS = 80;
const ROWS = 25;
const FONT = 'vortano-vga';
const ENTER = '\r';

// The 16 colours of the PC's text display, in the order of the terminal's
// palette (black, red, green, yellow, blue, magenta, cyan, white, then the
// bright ones). The program sends the exact colours as 24-bit colours; the
// palette is what anything else (the terminal's default colours) uses.
const PC_PALETTE = {
  black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
  blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
  brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
  brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
};

// What the program reads of its terminal: the widget is handed over as its
// standard input and output, already raw.
const ENVIRONMENT = {
  TERM: 'xterm-256color',
  COLORTERM: 'truecolor',
  COLUMNS: String(COLUMNS),
  LINES: String(ROWS),
  VORTANO_TERMINAL: '1',
};

// The on-screen keys, by their names in the key table, and the bytes the
// widget sends for the same keys of a keyboard.
const CSI = '\x1b[';
const SS3 = '\x1bO';
const cursorKey = (final) => (terminal.modes.applicationCursorKeysMode ? SS3 : CSI) + final;
const KEY_BYTES = {
  Enter: () => ENTER,
  Esc: () => '\x1b',
  Backspace: () => '\x7f',
  Del: () => `${CSI}3~`,
  Left: () => cursorKey('D'),
  Right: () => cursorKey('C'),
  Home: () => cursorKey('H'),
  End: () => cursorKey('F'),
  Ins: () => `${CSI}2~`,
  Tab: () => '\t',
  'Ctrl+T': () => '\x14',
  'Ctrl+C': () => '\x03',
};

const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const keysPanel = document.getElementById('keys');
const hint = document.getElementById('hint');
const lettersButton = document.getElementById('letters');
const HINT_SEEN = 'vortano.hint-seen';
const screenReaderSwitch = document.getElementById('screen-reader');
const SCREEN_READER = 'vortano.screen-reader';

const touchDevice = () => navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;

const terminal = new Terminal({
  cols: COLUMNS,
  rows: ROWS,
  fontFamily: `${FONT}, monospace`,
  fontSize: 16,
  lineHeight: 1,
  letterSpacing: 0,
  scrollback: 0,
  cursorBlink: true,
  cursorStyle: 'underline',
  theme: { background: PC_PALETTE.black, foreground: PC_PALETTE.white, cursor: PC_PALETTE.white, ...PC_PALETTE },
  // The widget's rows as text a screen reader reads, and what is printed
  // announced, at the switch.
  screenReaderMode: storedChoice(SCREEN_READER, 'off') === 'on',
});
// For tests, and anyone else who wants to read the screen.
window.vortanoTerminal = terminal;

const keys = new KeyQueue();
const encoder = new TextEncoder();
let running = false;
let ending = null;

terminal.onData((data) => {
  if (running) keys.push(encoder.encode(data));
  else if (data === ENTER) start();
});
terminal.onBinary((data) => {
  if (running) keys.push(Uint8Array.from(data, (c) => c.charCodeAt(0) & 0xff));
});
terminal.onBell(beep);

for (const button of keysPanel.querySelectorAll('button[data-key], button[data-text]')) {
  // The focus stays where it was: on the widget, with the phone's keyboard
  // open, or elsewhere, with it closed.
  button.addEventListener('mousedown', (event) => event.preventDefault());
  const bytes = button.dataset.key ? KEY_BYTES[button.dataset.key] : () => button.dataset.text;
  button.addEventListener('click', () => terminal.input(bytes(), false));
}
lettersButton.addEventListener('mousedown', (event) => event.preventDefault());
lettersButton.addEventListener('click', () => showLetters(lettersButton.getAttribute('aria-pressed') !== 'true'));
againButton.addEventListener('mousedown', (event) => event.preventDefault());
againButton.addEventListener('click', () => start());
screenReaderSwitch.replaceChildren(...texts({ key: 'screenReader' }));
const showScreenReader = () => screenReaderSwitch.setAttribute('aria-checked', String(terminal.options.screenReaderMode));
showScreenReader();
screenReaderSwitch.addEventListener('click', () => {
  terminal.options.screenReaderMode = !terminal.options.screenReaderMode;
  keepChoice(SCREEN_READER, terminal.options.screenReaderMode ? 'on' : 'off');
  showScreenReader();
});
document.getElementById('language').addEventListener('click', () => {
  chooseLanguage(document.documentElement.dataset.language === 'it' ? 'en' : 'it');
  showStatus();
});

// The PC speaker's short beep, once the page may make a sound. A burst of
// bells (a paste into a full entry) makes one beep.
let audio = null;
let lastBeep = 0;
function beep() {
  const now = performance.now();
  if (now - lastBeep < 150) return;
  lastBeep = now;
  try {
    audio ??= new AudioContext();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.15);
  } catch {
    // No sound where the browser allows none.
  }
}

// The way reads wait for keys (ways.js): the best this load allows, or the
// one the address asks for.
const askedWay = () => wayNamed(new URLSearchParams(location.search).get('blocking'));

// The program run that way; a way the page chose that could not start (a
// Worker whose script did not load) gives way to the next one rather than
// leaving the screen blank.
async function runInSomeWay(options) {
  const asked = askedWay();
  let way = asked ?? bestWay();
  for (;;) {
    document.documentElement.dataset.blocking = way.name;
    try {
      return await way.run(module, { ...options, handOver: asked === null ? handOverFrom(way) : () => null });
    } catch (error) {
      if (!(error instanceof WayNotStarted) || asked !== null) throw error;
      console.warn(`vortano: the ${way.name} way did not start:`, error.message);
    }
    way = bestWay(way);
  }
}

// A way that has come within this load's reach since the run started (the
// request way, once the service worker has taken the page over), better
// than `way`, for a run that `way` would otherwise start over and over.
function handOverFrom(way) {
  return () => {
    const better = bestWay();
    if (WAYS.indexOf(better) >= WAYS.indexOf(way)) return null;
    return {
      name: better.name,
      run: async (program, options) => {
        document.documentElement.dataset.blocking = better.name;
        try {
          return await better.run(program, options);
        } catch (error) {
          if (error instanceof WayNotStarted) document.documentElement.dataset.blocking = way.name;
          throw error;
        }
      },
    };
  };
}

function showStatus(message = ending) {
  ending = message;
  statusLine.replaceChildren(...(message ? texts(message) : []));
}

function refit() {
  const touch = touchDevice();
  keysPanel.classList.toggle('touch', touch);
  fitScreen({ terminal, touch, keys: keysPanel });
}

let module = null;

async function start() {
  if (running) return;
  running = true;
  againButton.hidden = true;
  showStatus(null);
  terminal.reset();
  keys.clear();
  if (!touchDevice()) terminal.focus();
  let message;
  try {
    const io = { keys, write: (bytes) => terminal.write(bytes) };
    const status = await runInSomeWay({ io, env: ENVIRONMENT });
    message = status === 0 ? { key: 'ended' } : { key: 'endedWithStatus', status };
  } catch (error) {
    message = { key: 'failed', error: error.message };
    console.error(error);
  }
  running = false;
  showStatus(message);
  againButton.hidden = false;
}

// The service worker keeps the site for offline use and serves it with the
// headers of cross-origin isolation, which the Worker's shared memory needs.
// It is registered once the program has started, so that what it fetches
// never competes with what the start needs. Nothing waits for it: a load it
// does not serve (the first visit, or one while it installs) runs the
// program the next way, and a later load, which it serves, is isolated. A
// reload to take the isolation at once would lose what was typed, and could
// come back from the back/forward cache as the page that had asked for it.
function keepForOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('vortano: no service worker:', error));
}

// The font, or after a short wait none yet: the program does not wait for
// a slow network. A font that comes later has the widget measure its cells
// again.
const FONT_WAIT_MS = 1000;
const fontLoaded = () => document.fonts.load(`16px ${FONT}`).then((faces) => faces.length > 0, () => false);

function remeasureWhenLoaded(font) {
  font.then((loaded) => {
    if (!loaded) return;
    const family = terminal.options.fontFamily;
    terminal.options.fontFamily = 'monospace';
    terminal.options.fontFamily = family;
    refit();
  });
}

// A phone's keyboard: the digits and the point, since the entries are
// numbers, or at the abc key the letters (for a hexadecimal entry, say). The
// keyboard shown is told of the change when the widget takes the focus
// again, and the key opens it.
function showLetters(letters) {
  const textarea = terminal.textarea;
  textarea.setAttribute('inputmode', letters ? 'text' : 'decimal');
  lettersButton.setAttribute('aria-pressed', String(letters));
  lettersButton.textContent = letters ? '123' : 'abc';
  if (document.activeElement === textarea) textarea.blur();
  textarea.focus();
}

function showHint() {
  if (!touchDevice() || localStorage.getItem(HINT_SEEN)) return;
  hint.hidden = false;
  terminal.textarea.addEventListener('focus', () => {
    hint.hidden = true;
    localStorage.setItem(HINT_SEEN, '1');
  }, { once: true });
}

async function open() {
  setLanguage(storedLanguage());
  showStatus({ key: 'loading' });
  const loading = loadModule();
  // The widget measures its cells when it opens: the font first.
  const font = fontLoaded();
  const inTime = await Promise.race([font, new Promise((done) => setTimeout(() => done(null), FONT_WAIT_MS))]);
  if (inTime === null) remeasureWhenLoaded(font);
  terminal.open(document.getElementById('console'));
  // A phone's keyboard: the digits and the point, Enter as Enter, and no
  // corrections of what is typed.
  const textarea = terminal.textarea;
  textarea.setAttribute('inputmode', 'decimal');
  textarea.setAttribute('enterkeyhint', 'enter');
  textarea.setAttribute('autocorrect', 'off');
  textarea.setAttribute('autocapitalize', 'off');
  textarea.setAttribute('autocomplete', 'off');
  textarea.setAttribute('spellcheck', 'false');
  showHint();
  refit();
  window.addEventListener('resize', () => requestAnimationFrame(refit));
  // A status or a title line that takes more lines leaves the screen less
  // room.
  const lines = new ResizeObserver(() => requestAnimationFrame(refit));
  for (const line of document.querySelectorAll('.top, .bar')) lines.observe(line);
  try {
    module = await loading;
  } catch (error) {
    showStatus({ key: 'loadFailed', error: error.message });
    return;
  }
  start();
  keepForOffline();
}

open();
