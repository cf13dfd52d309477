// The way for browsers with neither a cross-origin isolated page nor
// JavaScript Promise Integration. The program is deterministic: all that
// can differ between two runs comes in through the reads, the polls, the
// clocks and the random bytes. Each outcome is recorded. When the program
// has to wait, the run is abandoned; once the key has come (or the wait's
// time is up), a new instance runs from the start with the recorded
// outcomes, its output written only past what the terminal already shows,
// and goes on live from there. Binaryen's Asyncify, the usual way, cannot
// unwind through the program's WebAssembly exception handlers. Each replay
// costs more than the one before, so once a better way is there (the
// service worker has taken the page over) the run is handed to it, which
// replays the log once and goes on live.
import { OutcomeLog, SystemInterface, WayNotStarted, endOf, runInstance } from './wasi_terminal.js';

export const name = 'replay';

export function available() {
  return true;
}

export async function run(module, { handOver = () => null, ...options }) {
  const log = new OutcomeLog();
  let shown = 0;
  for (;;) {
    const system = new SystemInterface({ ...options, log, shown });
    const thrown = await runInstance(module, system, { read, poll, waits, start });
    if (!system.abandoned) return endOf(system, thrown);
    shown = system.shown;
    await options.io.keys.arrival(system.abandoned.ms, system.abandoned.forInput);
    const better = handOver();
    if (better === null) continue;
    try {
      return await better.run(module, { ...options, log, shown });
    } catch (error) {
      if (!(error instanceof WayNotStarted)) throw error;
      console.warn(`vortano: the ${better.name} way did not take the run over:`, error.message);
      handOver = () => null;
    }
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
