// The program's Worker: runs the module the Worker's way (way_worker.js),
// whose reads sleep until the page has put a key in the shared ring, and
// sends its output to the page, held back until it sleeps or a few
// milliseconds have gone by, so that a burst of small writes reaches the
// widget as one. It imports that way alone, not the list of ways: three
// more modules to load would delay every start.
import { runToExit } from './wasi_terminal.js';
import * as worker from './way_worker.js';

const HOLD_MS = 16;
const HOLD_BYTES = 1 << 16;

let held = [];
let heldBytes = 0;
let heldSince = 0;

function flush() {
  if (held.length === 0) return;
  const output = new Uint8Array(heldBytes);
  let at = 0;
  for (const piece of held) {
    output.set(piece, at);
    at += piece.length;
  }
  held = [];
  heldBytes = 0;
  postMessage({ output }, [output.buffer]);
}

function write(bytes) {
  if (held.length === 0) heldSince = performance.now();
  held.push(bytes);
  heldBytes += bytes.length;
  if (heldBytes >= HOLD_BYTES || performance.now() - heldSince >= HOLD_MS) flush();
}

onmessage = async ({ data: { module, args, env, buffer } }) => {
  // The page hands the keys over once it knows the Worker runs.
  postMessage({ started: true });
  const keys = new worker.KeyReader(buffer, () => postMessage({ room: true }));
  try {
    const status = await runToExit(module, { io: { keys, write, flush }, args, env }, worker);
    flush();
    postMessage({ status });
  } catch (error) {
    flush();
    postMessage({ error: String(error?.message ?? error) });
  }
};
