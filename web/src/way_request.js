// The way where the page is not cross-origin isolated but the site's service
// worker controls it (a plain static host, a browser without JavaScript
// Promise Integration): the module runs in a Worker (program_worker.js)
// whose reads and polls sleep in a synchronous request for the keys after
// those it has. The service worker holds each such request and asks the
// page, which answers once a key has come or the wait's time is up. Every
// key costs the same however long the session. All that the run depends on
// lives in the page and the Worker, none in the service worker, which the
// browser may stop and start again between two requests: a request names
// the keys it wants by their offset, and the page keeps what it sent until
// a later request shows it arrived.
import { SystemInterface, WayNotStarted } from './wasi_terminal.js';

// The address the Worker asks, under the service worker's scope.
const KEYS_PATH = 'vortano-keys';
// The channel on which the service worker asks the page and the page answers.
const CHANNEL = 'vortano-keys';
// The longest a request waits: a wait for a key is made of such requests, so
// that no request outlives what the browser allows a service worker's answer.
const LONGEST_WAIT_MS = 10000;
// Requests in a row that went unanswered before the run gives up.
const MOST_FAILURES = 3;

export const name = 'request';

export function available() {
  return typeof Worker === 'function' && typeof BroadcastChannel === 'function' &&
    typeof navigator === 'object' && navigator.serviceWorker?.controller != null;
}

function joined(first, second) {
  if (first.length === 0) return second;
  const bytes = new Uint8Array(first.length + second.length);
  bytes.set(first);
  bytes.set(second, first.length);
  return bytes;
}

// The Worker's side: the same calls as the page's KeyQueue, plus `block`.
export class RequestKeys {
  constructor(address, run) {
    this.address = address;
    this.run = run;
    this.bytes = new Uint8Array(0);
    this.received = 0;
    this.failures = 0;
  }

  get length() {
    return this.bytes.length;
  }

  take(most) {
    const taken = this.bytes.slice(0, most);
    this.bytes = this.bytes.slice(taken.length);
    return taken;
  }

  // One request for the keys after those received, which waits at most ms
  // for one (or ms whatever comes, where the wait is not for input): true
  // when the page answered.
  ask(ms, forInput) {
    const query = new URLSearchParams({ run: this.run, from: this.received, wait: Math.round(ms), input: forInput ? 1 : 0 });
    const request = new XMLHttpRequest();
    request.open('GET', `${this.address}?${query}`, false);
    request.responseType = 'arraybuffer';
    try {
      request.send();
    } catch {
      return false;
    }
    if (request.status !== 200 || request.getResponseHeader('X-Vortano-Keys') === null) return false;
    const bytes = new Uint8Array(request.response);
    this.bytes = joined(this.bytes, bytes);
    this.received += bytes.length;
    return true;
  }

  // Sleeps until a key comes or ms milliseconds have passed (at most one
  // request's longest wait). Keys already here end it only when the sleep is
  // for input.
  block(ms, forInput = true) {
    if (forInput && this.length > 0) return;
    const wait = Number.isFinite(ms) ? Math.min(Math.max(0, ms), LONGEST_WAIT_MS) : LONGEST_WAIT_MS;
    if (this.ask(wait, forInput)) this.failures = 0;
    else if (++this.failures >= MOST_FAILURES) throw new Error('the service worker no longer answers for the keys');
  }
}

// On the page: the program in a Worker of its own, which ends with it. The
// keys io.keys holds, and every key pushed to it, go to the Worker as it
// asks for them. options.log and options.shown: a replayed run to go on
// from.
export function run(module, { io, args, env, log = null, shown = 0 }) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('program_worker.js', import.meta.url), { type: 'module' });
    const run = crypto.randomUUID();
    const channel = new BroadcastChannel(CHANNEL);
    // The keys sent and not yet known to have arrived, from offset sentAt.
    let sent = new Uint8Array(0);
    let sentAt = 0;
    let started = false;
    let finished = false;
    channel.onmessage = async ({ data }) => {
      if (data?.run !== run || finished) return;
      const from = Number(data.from);
      if (from > sentAt) {
        sent = sent.slice(Math.min(sent.length, from - sentAt));
        sentAt = from;
      }
      if (sent.length === 0 || data.input !== '1') await io.keys.arrival(Number(data.wait), data.input === '1');
      if (finished) return;
      sent = joined(sent, io.keys.take(io.keys.length));
      channel.postMessage({ answer: data.ask, bytes: sent.slice(Math.max(0, from - sentAt)) });
    };
    const finish = (settle) => {
      finished = true;
      channel.close();
      worker.terminate();
      settle();
    };
    worker.onmessage = ({ data }) => {
      if (data.started) started = true;
      else if (data.output) io.write(data.output);
      else if ('status' in data) finish(() => resolve(data.status));
      else if (data.notStarted) finish(() => reject(new WayNotStarted(data.notStarted)));
      else if (data.error) finish(() => reject(new Error(data.error)));
    };
    worker.onerror = (event) => {
      event.preventDefault(); // handled here, not an uncaught error of the page
      const message = event.message || 'the Worker failed';
      finish(() => reject(started ? new Error(message) : new WayNotStarted(message)));
    };
    const keys = { address: new URL(KEYS_PATH, import.meta.url).href, run };
    worker.postMessage({ module, args, env, keys, log: log && { outcomes: log.outcomes }, shown });
  });
}

// In the Worker, where io.keys is a RequestKeys: reads and polls sleep until
// a key comes or their time is up.
export function read(system, capacity) {
  while (system.io.keys.length === 0) sleep(system, Infinity, true);
  return system.takeKeys(capacity);
}

// A poll for input asks the page once before it answers, so that a key
// typed since the last request is seen even by a poll that does not wait.
export function poll(system, subscriptions) {
  const forInput = SystemInterface.readsInput(subscriptions);
  if (forInput && system.io.keys.length === 0) sleep(system, SystemInterface.msToDeadline(subscriptions), true);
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
