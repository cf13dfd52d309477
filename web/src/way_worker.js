// The way where the page is cross-origin isolated: the module runs in a Web
// Worker (program_worker.js), whose reads and polls sleep on Atomics.wait
// over a SharedArrayBuffer that the page fills with keys (shared_keys.js).
// Every key costs the same however long the session, and the page's own
// thread only writes to the widget.
import { KeyWriter, sharedKeyBuffer } from './shared_keys.js';
import { SystemInterface, WayNotStarted } from './wasi_terminal.js';

export const name = 'worker';

export function available() {
  return typeof SharedArrayBuffer === 'function' && globalThis.crossOriginIsolated === true &&
    typeof Worker === 'function';
}

// On the page: the program in a Worker of its own, which ends with it. Once
// the Worker has started, the keys that io.keys holds are handed over, then
// every key pushed to it.
export function run(module, { io, args, env }) {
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
    worker.postMessage({ module, args, env, buffer, way: name });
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
