// The page: the program's console as an 80 x 25 terminal widget, the program
// run in it, and a new run once it has ended.
import { Terminal } from './xterm.js';
import { KeyQueue, runProgram, suspendingAvailable } from './wasi_terminal.js';

const COLUMNS = 80;
const ROWS = 25;
const FONT = 'vortano-vga';
const FONT_SIZE = 16;
const ENTER = '\r';
const CTRL_T = 0x14;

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

const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const ctrlTButton = document.getElementById('ctrl-t');

const terminal = new Terminal({
  cols: COLUMNS,
  rows: ROWS,
  fontFamily: `${FONT}, monospace`,
  fontSize: FONT_SIZE,
  lineHeight: 1,
  letterSpacing: 0,
  scrollback: 0,
  cursorBlink: true,
  cursorStyle: 'underline',
  theme: { background: PC_PALETTE.black, foreground: PC_PALETTE.white, cursor: PC_PALETTE.white, ...PC_PALETTE },
});
// For tests, and anyone else who wants to read the screen.
window.vortanoTerminal = terminal;

const keys = new KeyQueue();
const encoder = new TextEncoder();
let running = false;

terminal.onData((data) => {
  if (running) keys.push(encoder.encode(data));
  else if (data === ENTER) start();
});
terminal.onBinary((data) => {
  if (running) keys.push(Uint8Array.from(data, (c) => c.charCodeAt(0) & 0xff));
});
terminal.onBell(beep);
ctrlTButton.addEventListener('click', () => {
  if (running) keys.push(Uint8Array.of(CTRL_T));
  terminal.focus();
});
againButton.addEventListener('click', () => start());

// The PC speaker's short beep, once the page may make a sound.
let audio = null;
function beep() {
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

const blockingMode = () => {
  const asked = new URLSearchParams(location.search).get('blocking');
  if (asked === 'replay' || asked === 'suspend') return asked;
  return suspendingAvailable() ? 'suspend' : 'replay';
};

let module = null;

async function start() {
  if (running) return;
  running = true;
  againButton.hidden = true;
  statusLine.textContent = '';
  terminal.reset();
  keys.clear();
  terminal.focus();
  const io = { keys, write: (bytes) => terminal.write(bytes) };
  let ending;
  try {
    const status = await runProgram(module, { io, env: ENVIRONMENT, mode: blockingMode() });
    ending = `Programma terminato (stato ${status}). Invio o «Ricomincia» per ripartire.`;
  } catch (error) {
    ending = `Programma interrotto da un errore: ${error.message}. Invio o «Ricomincia» per ripartire.`;
    console.error(error);
  }
  running = false;
  statusLine.textContent = ending;
  againButton.hidden = false;
}

async function open() {
  const loading = fetch('vortano.wasm').then((response) => {
    if (!response.ok) throw new Error(`vortano.wasm: ${response.status} ${response.statusText}`);
    return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  });
  // The widget measures its cells when it opens: the font first.
  await document.fonts.load(`${FONT_SIZE}px ${FONT}`).catch(() => {});
  terminal.open(document.getElementById('console'));
  try {
    module = await loading;
  } catch (error) {
    statusLine.textContent = `Impossibile caricare il programma: ${error.message}`;
    return;
  }
  start();
}

open();
