// The way where the browser has JavaScript Promise Integration
// (WebAssembly.Suspending and WebAssembly.promising): a read or a poll that
// has to wait suspends the module's stack, which the key (or the poll's
// time) resumes.
import { SystemInterface, runToExit } from './wasi_terminal.js';

export const name = 'suspend';

export function available() {
  return typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
}

export function run(module, options) {
  return runToExit(module, options, { read, poll, waits, start });
}

export function read(system, capacity) {
  const keys = system.io.keys;
  if (keys.length > 0) return system.takeKeys(capacity);
  return (async () => {
    while (keys.length === 0) await keys.arrival();
    return system.takeKeys(capacity);
  })();
}

export function poll(system, subscriptions) {
  const ready = system.readyEvents(subscriptions);
  if (ready) return ready;
  return (async () => {
    let events;
    while (!(events = system.readyEvents(subscriptions))) {
      await system.io.keys.arrival(SystemInterface.msToDeadline(subscriptions), SystemInterface.readsInput(subscriptions));
    }
    return events;
  })();
}

export function waits(call) {
  return new WebAssembly.Suspending(call);
}

export function start(instance) {
  return WebAssembly.promising(instance.exports._start)();
}
