// The way where the page is cross-origin isolated: the module runs in a Web
// Worker (program_worker.js), whose reads and polls sleep on Atomics.wait
// over a ring of bytes in a SharedArrayBuffer that the page fills with keys.
// Every key costs the same however long the session, and the page's own
// thread only writes to the widget. The ring is here with the way, so that
// neither the page nor the Worker waits for one more module to load before
// it starts.
import { SystemInterface, WayNotStarted } from './wasi_terminal.js';

// The keys typed on the page go to the Worker through the ring. The page
// writes, the Worker reads and blocks with Atomics.wait while the ring is
// empty; a paste larger than the ring waits on the page's side and goes in
// as the Worker makes room.
const CAPACITY = 1 << 16;
const WRITTEN = 0; // bytes written so far (wrapping)
const READ = 1; // bytes read so far (wrapping)
const WANTED = 2; // 1 when the page holds bytes that did not fit
const CONTROL_BYTES = 16;

function sharedKeyBuffer() {
  return new SharedArrayBuffer(CONTROL_BYTES + CAPACITY);
}

class Ring {
  constructor(buffer) {
    this.control = new Int32Array(buffer, 0, CONTROL_BYTES / 4);
    this.data = new Uint8Array(buffer, CONTROL_BYTES, CAPACITY);
  }

  get length() {
    return (Atomics.load(this.control, WRITTEN) - Atomics.load(this.control, READ)) | 0;
  }
}

// The page's side. `push` never blocks.
class KeyWriter extends Ring {
  constructor(buffer) {
    super(buffer);
    this.pending = [];
  }

  push(bytes) {
    if (bytes.length > 0) this.pending.push(bytes);
    this.flush();
  }

  // Moves what fits of the pending bytes into the ring; called again when
  // the Worker says it has made room.
  flush() {
    let written = Atomics.load(this.control, WRITTEN);
    let room = CAPACITY - this.length;
    while (this.pending.length > 0 && room > 0) {
      const bytes = this.pending[0];
      const count = Math.min(room, bytes.length);
      for (let i = 0; i < count; ) {
        const at = (written + i) & (CAPACITY - 1);
        const piece = Math.min(count - i, CAPACITY - at);
        this.data.set(bytes.subarray(i, i + piece), at);
        i += piece;
      }
      written = (written + count) | 0;
      room -= count;
      if (count === bytes.length) this.pending.shift();
      else this.pending[0] = bytes.subarray(count);
    }
    Atomics.store(this.control, WANTED, this.pending.length > 0 ? 1 : 0);
    Atomics.store(this.control, WRITTEN, written);
    Atomics.notify(this.control, WRITTEN);
  }
}

// The Worker's side: the same calls as the page's KeyQueue, plus `block`.
export class KeyReader extends Ring {
  // `wantsRoom` is called when the page has bytes waiting for room.
  constructor(buffer, wantsRoom) {
    super(buffer);
    this.wantsRoom = wantsRoom;
  }

  take(most) {
    const read = Atomics.load(this.control, READ);
    const count = Math.min(most, this.length);
    const taken = new Uint8Array(count);
    for (let i = 0; i < count; ) {
      const at = (read + i) & (CAPACITY - 1);
      const piece = Math.min(count - i, CAPACITY - at);
      taken.set(this.data.subarray(at, at + piece), i);
      i += piece;
    }
    Atomics.store(this.control, READ, (read + count) | 0);
    if (Atomics.exchange(this.control, WANTED, 0) === 1) this.wantsRoom();
    return taken;
  }

  // Sleeps until a key comes or ms milliseconds have passed. Keys already
  // waiting end it only when the sleep is for input, not for a time alone.
  block(ms, forInput = true) {
    const written = Atomics.load(this.control, WRITTEN);
    if (forInput && ((written - Atomics.load(this.control, READ)) | 0) > 0) return;
    Atomics.wait(this.control, WRITTEN, written, Number.isFinite(ms) ? Math.max(0, ms) : undefined);
  }
}

export const name = 'worker';

export function available() {
  return typeof SharedArrayBuffer === 'function' && globalThis.crossOriginIsolated === true &&
    typeof Worker === 'function';
}

// On the page: the program in a Worker of its own, which ends with it. Once
// the Worker has started, the keys that io.keys holds are handed over, then
// every key pushed to it.
// options.log and options.shown: a replayed run to go on from.
export function run(module, { io, args, env, log = null, shown = 0 }) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('program_worker.js', import.meta.url), { type: 'module' });
    const buffer = sharedKeyBuffer();
    const writer = new KeyWriter(buffer);
    let started = false;
    const forward = () => writer.push(io.keys.take(io.keys.length));
    const finish = (settle) => {
      io.keys.onPush = null;
      worker.terminate();
      settle();
    };
    worker.onmessage = ({ data }) => {
      if (data.started) {
        started = true;
        forward();
        io.keys.onPush = forward;
      } else if (data.output) io.write(data.output);
      else if (data.room) writer.flush();
      else if ('status' in data) finish(() => resolve(data.status));
      else if (data.error) finish(() => reject(new Error(data.error)));
    };
    worker.onerror = (event) => {
      event.preventDefault(); // handled here, not an uncaught error of the page
      const message = event.message || 'the Worker failed';
      finish(() => reject(started ? new Error(message) : new WayNotStarted(message)));
    };
    worker.postMessage({ module, args, env, buffer, log: log && { outcomes: log.outcomes }, shown });
  });
}

// In the Worker, where io.keys is a KeyReader: reads and polls sleep until
// a key comes or their time is up.
export function read(system, capacity) {
  while (system.io.keys.length === 0) sleep(system, Infinity, true);
  return system.takeKeys(capacity);
}

export function poll(system, subscriptions) {
  const forInput = SystemInterface.readsInput(subscriptions);
  let events;
  while (!(events = system.readyEvents(subscriptions))) {
    sleep(system, SystemInterface.msToDeadline(subscriptions), forInput);
  }
  return events;
}

// Output is handed on before the program sleeps.
function sleep(system, ms, forInput) {
  system.io.flush?.();
  system.io.keys.block(ms, forInput);
}

export function waits(call) {
  return call;
}

export function start(instance) {
  return instance.exports._start();
}
