// The program's Worker: runs the module the Worker's way (way_worker.js),
// whose reads sleep until the page has put a key in the shared ring, or the
// request way (way_request.js), whose reads sleep in a request that the
// service worker answers with the keys, and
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

// The page names the way by what it hands over: the ring of keys (the
// Worker's way), or the address to ask for them (the request way, loaded
// only then). A log is a replayed run to go on from.
onmessage = async ({ data: { module, args, env, buffer, keys: asking, log, shown } }) => {
  let way = worker;
  let keys;
  if (asking) {
    way = await import('./way_request.js');
    keys = new way.RequestKeys(asking.address, asking.run);
    // Nothing has run yet: a request that no service worker answers leaves
    // the page to run the program another way.
    if (!keys.ask(0, true)) {
      postMessage({ notStarted: 'no service worker answers for the keys' });
      return;
    }
    postMessage({ started: true });
  } else {
    // The page hands the keys over once it knows the Worker runs.
    postMessage({ started: true });
    keys = new worker.KeyReader(buffer, () => postMessage({ room: true }));
  }
  try {
    const status = await runToExit(module, { io: { keys, write, flush }, args, env, log, shown }, way);
    flush();
    postMessage({ status });
  } catch (error) {
    flush();
    postMessage({ error: String(error?.message ?? error) });
  }
};
