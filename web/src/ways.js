// The ways the program's reads wait for keys, best first. The page takes
// the first its load allows, or the one the address names
// (?blocking=NAME); <html data-blocking> tells which one runs. Each way's
// module exports the same functions:
//   name                     as in the address
//   available()              whether this load can take it
//   run(module, options)     runs the program until it ends, {io, args,
//                            env, log, shown, handOver}; resolves with its
//                            exit status. log and shown: a replayed run's
//                            outcomes and output, which the run replays
//                            before it goes on; handOver(): a better way
//                            this load allows now, or null, to which a
//                            replaying way hands its run
//   read(system, capacity)   what fd_read does: the keys typed, or a
//                            promise of them
//   poll(system, subs)       what poll_oneoff does: the events ready, or a
//                            promise of them
//   waits(call)              those two calls as the module is given them
//   start(instance)          calls the module's _start
import * as worker from './way_worker.js';
import * as suspend from './way_suspend.js';
import * as request from './way_request.js';
import * as replay from './way_replay.js';

export const WAYS = [worker, suspend, request, replay];

// The way of that name, or null.
export function wayNamed(name) {
  return WAYS.find((way) => way.name === name) ?? null;
}

// The best way after `after` (from the first when none) that this load
// allows; the last one always can.
export function bestWay(after = null) {
  return WAYS.slice(WAYS.indexOf(after) + 1).find((way) => way.available());
}
