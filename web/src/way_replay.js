// The way for browsers with neither a cross-origin isolated page nor
// JavaScript Promise Integration. The program is deterministic: all that
// can differ between two runs comes in through the reads, the polls, the
// clocks and the random bytes. Each outcome is recorded. When the program
// has to wait, the run is abandoned; once the key has come (or the wait's
// time is up), a new instance runs from the start with the recorded
// outcomes, its output written only past what the terminal already shows,
// and goes on live from there. Binaryen's Asyncify, the usual way, cannot
// unwind through the program's WebAssembly exception handlers.
import { OutcomeLog, SystemInterface, endOf, runInstance } from './wasi_terminal.js';

export const name = 'replay';

export function available() {
  return true;
}

export async function run(module, options) {
  const log = new OutcomeLog();
  let shown = 0;
  for (;;) {
    const system = new SystemInterface({ ...options, log, shown });
    const thrown = await runInstance(module, system, { read, poll, waits, start });
    if (!system.abandoned) return endOf(system, thrown);
    shown = system.shown;
    await options.io.keys.arrival(system.abandoned.ms, system.abandoned.forInput);
  }
}

export function read(system, capacity) {
  return system.takeKeys(capacity);
}

export function poll(system, subscriptions) {
  return system.readyNow(subscriptions);
}

export function waits(call) {
  return call;
}

export function start(instance) {
  return instance.exports._start();
}
