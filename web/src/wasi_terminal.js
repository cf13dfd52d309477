// The WASI (preview 1) system interface of the program, over a terminal
// widget: standard input is what the widget sends (its keys, as an xterm
// sends them), standard output and standard error are written to it. Only
// the calls a C++ program on wasi-libc makes are implemented; any other
// import the module names answers ENOSYS.
//
// A read finds the next key typed, and waits for it when there is none yet,
// without freezing the page. How it waits is a way's (ways.js lists them):
// the way gives what fd_read and poll_oneoff do, how those two are handed
// to the module and how the module is started.

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_INVAL = 28;
const ERRNO_NOSYS = 52;
const ERRNO_SPIPE = 70;

const FILETYPE_CHARACTER_DEVICE = 2;
const RIGHTS_FD_READ = 1n << 1n;
const RIGHTS_FD_WRITE = 1n << 6n;
const RIGHTS_POLL_FD_READWRITE = 1n << 27n;

const CLOCK_REALTIME = 0;
const EVENTTYPE_CLOCK = 0;
const EVENTTYPE_FD_READ = 1;
const EVENTTYPE_FD_WRITE = 2;
const SUBCLOCKFLAGS_ABSTIME = 1;
const SUBSCRIPTION_SIZE = 48;
const EVENT_SIZE = 32;

const STDIN = 0;
const STDOUT = 1;
const STDERR = 2;

// The monotonic clock in milliseconds, on one base for the page and its
// Workers (each one's performance.now() starts at its own origin), so that
// a run handed over from the page to a Worker sees its clock go on.
function nowMs() {
  return performance.timeOrigin + performance.now();
}

// proc_exit: the program has ended with this status.
export class ProgramExit extends Error {
  constructor(status) {
    super(`exit status ${status}`);
    this.status = status;
  }
}

// A replayed run had to wait: it is abandoned.
class Abandoned extends Error {}

// A way that could not start (a Worker whose script, or one it imports, did
// not load). The program has not run; the keys are still in io.keys, so the
// next way can run it.
export class WayNotStarted extends Error {}

// The bytes the terminal sends, in the order they came.
export class KeyQueue {
  constructor() {
    this.bytes = new Uint8Array(0);
    this.waiters = [];
    this.onPush = null; // a Worker's run, which takes every key pushed
  }

  get length() {
    return this.bytes.length;
  }

  push(bytes) {
    if (bytes.length === 0) return;
    const joined = new Uint8Array(this.bytes.length + bytes.length);
    joined.set(this.bytes);
    joined.set(bytes, this.bytes.length);
    this.bytes = joined;
    const waiters = this.waiters;
    this.waiters = [];
    for (const wake of waiters) wake();
    this.onPush?.();
  }

  take(most) {
    const taken = this.bytes.slice(0, most);
    this.bytes = this.bytes.slice(taken.length);
    return taken;
  }

  clear() {
    this.bytes = new Uint8Array(0);
  }

  // Resolves after ms milliseconds, or once bytes are there: those already
  // waiting count only when the wait is for input (a poll of the clock
  // alone, the return prompt's pause, waits for its time whatever is
  // typed).
  arrival(ms = Infinity, forInput = true) {
    if (forInput && this.bytes.length > 0) return Promise.resolve();
    return new Promise((resolve) => {
      this.waiters.push(resolve);
      if (Number.isFinite(ms)) setTimeout(resolve, Math.max(0, ms));
    });
  }
}

// The recorded outcomes of a replayed program, in call order.
export class OutcomeLog {
  constructor() {
    this.outcomes = [];
  }
}

// One run of the module: its imports, over the terminal `io` ({write(bytes),
// keys: KeyQueue}).
export class SystemInterface {
  // continues: the log's outcomes are replayed, then the run goes on live,
  // recording nothing more (a replayed run handed over to another way).
  constructor({ io, args = ['vortano'], env = {}, log = null, shown = 0, continues = false }) {
    this.io = io;
    this.args = args;
    this.env = Object.entries(env).map(([name, value]) => `${name}=${value}`);
    this.memory = null;
    // Replay: the log, where this run has got to in it, and how many output
    // bytes the terminal already shows.
    this.log = log;
    this.continues = continues;
    this.position = 0;
    this.monotonic = 0n; // the latest monotonic time handed out
    this.shown = shown;
    this.written = 0;
    this.abandoned = null; // what the abandoned run waits for
    this.exitStatus = null;
  }

  view() {
    return new DataView(this.memory.buffer);
  }

  bytesAt(pointer, length) {
    return new Uint8Array(this.memory.buffer, pointer, length);
  }

  // The strings as WASI hands them over: a table of pointers and the
  // NUL-terminated strings themselves.
  stringsSizes(strings, countPointer, sizePointer) {
    const view = this.view();
    view.setUint32(countPointer, strings.length, true);
    view.setUint32(sizePointer, strings.reduce((size, s) => size + utf8(s).length + 1, 0), true);
    return ERRNO_SUCCESS;
  }

  strings(strings, tablePointer, bufferPointer) {
    const view = this.view();
    let at = bufferPointer;
    strings.forEach((s, i) => {
      const bytes = utf8(s);
      view.setUint32(tablePointer + 4 * i, at, true);
      this.bytesAt(at, bytes.length).set(bytes);
      view.setUint8(at + bytes.length, 0);
      at += bytes.length + 1;
    });
    return ERRNO_SUCCESS;
  }

  // A replayed outcome, or the live one, recorded. `live(context)` returns
  // undefined when the program has to wait: the run is then abandoned, and
  // the next run asks again at the same point with the same context (a
  // poll keeps the deadlines it was first given), once `waitMs(context)`
  // has passed or a key has come.
  outcome(kind, context, live, waitMs = () => Infinity) {
    if (this.abandoned) throw new Abandoned();
    const replayed = this.replayed(kind);
    if (replayed !== null && 'value' in replayed) return replayed.value;
    if (this.log === null) return live(replayed?.context ?? context);
    const outcomes = this.log.outcomes;
    const recorded = outcomes[this.position];
    const asked = recorded !== undefined ? recorded.context : context;
    const value = live(asked);
    if (value === undefined) {
      outcomes[this.position] = { kind, pending: true, context: asked };
      this.abandoned = { ms: waitMs(asked), forInput: kind === 'read' || SystemInterface.readsInput(asked) };
      throw new Abandoned();
    }
    outcomes[this.position] = { kind, value };
    this.position += 1;
    return value;
  }

  // The next recorded outcome, {value}, if the log has one of this kind.
  // Where the run continues past the log, its end makes the run live: then
  // {context} of the call the log's run was waiting in (a poll's
  // deadlines), or null; null too where nothing is replayed.
  replayed(kind) {
    if (this.log === null) return null;
    const recorded = this.log.outcomes[this.position];
    if (recorded !== undefined && recorded.kind !== kind) {
      throw new Error(`replay diverged: ${kind}, not ${recorded.kind}`);
    }
    if (recorded !== undefined && !recorded.pending) {
      this.position += 1;
      return { value: recorded.value };
    }
    if (!this.continues) return null;
    this.log = null;
    return recorded !== undefined ? { context: recorded.context } : null;
  }

  // The keys typed, at most `most` bytes: undefined when there are none
  // (and the run is abandoned where it is replayed).
  takeKeys(most) {
    return this.outcome('read', most, (asked) => (this.io.keys.length > 0 ? this.io.keys.take(asked) : undefined));
  }

  // The events of a poll ready now: undefined when there are none (and the
  // run is abandoned where it is replayed).
  readyNow(subscriptions) {
    return this.outcome(
      'poll',
      subscriptions,
      (asked) => this.readyEvents(asked),
      (asked) => SystemInterface.msToDeadline(asked),
    );
  }

  clockNow(id) {
    if (id === CLOCK_REALTIME) return BigInt(Date.now()) * 1000000n;
    // Never back, even across a hand-over to a Worker whose origin is
    // measured a little differently.
    const time = BigInt(Math.round(nowMs() * 1e6));
    this.monotonic = time > this.monotonic ? time : this.monotonic;
    return this.monotonic;
  }

  // The subscriptions of a poll, with each clock's deadline on the
  // monotonic clock in milliseconds, fixed when the poll is first made.
  readSubscriptions(pointer, count) {
    const view = this.view();
    const now = nowMs();
    const subscriptions = [];
    for (let i = 0; i < count; i += 1) {
      const at = pointer + i * SUBSCRIPTION_SIZE;
      const userdata = view.getBigUint64(at, true);
      const type = view.getUint8(at + 8);
      if (type === EVENTTYPE_CLOCK) {
        const id = view.getUint32(at + 16, true);
        const timeoutMs = Number(view.getBigUint64(at + 24, true)) / 1e6;
        const flags = view.getUint16(at + 40, true);
        let deadline = now + timeoutMs;
        if (flags & SUBCLOCKFLAGS_ABSTIME) {
          deadline = id === CLOCK_REALTIME ? now + (timeoutMs - Date.now()) : timeoutMs;
        }
        subscriptions.push({ userdata, type, deadline });
      } else {
        subscriptions.push({ userdata, type, fd: view.getUint32(at + 16, true) });
      }
    }
    return subscriptions;
  }

  // The events ready now, or undefined when none is.
  readyEvents(subscriptions) {
    const now = nowMs();
    const events = [];
    for (const s of subscriptions) {
      if (s.type === EVENTTYPE_FD_READ) {
        if (s.fd !== STDIN) events.push({ userdata: s.userdata, type: s.type, error: ERRNO_BADF, nbytes: 0 });
        else if (this.io.keys.length > 0) events.push({ userdata: s.userdata, type: s.type, error: 0, nbytes: this.io.keys.length });
      } else if (s.type === EVENTTYPE_FD_WRITE) {
        const ok = s.fd === STDOUT || s.fd === STDERR;
        events.push({ userdata: s.userdata, type: s.type, error: ok ? 0 : ERRNO_BADF, nbytes: ok ? 65536 : 0 });
      }
    }
    if (events.length === 0) {
      for (const s of subscriptions) {
        if (s.type === EVENTTYPE_CLOCK && s.deadline <= now) {
          events.push({ userdata: s.userdata, type: s.type, error: 0, nbytes: 0 });
        }
      }
    }
    return events.length > 0 ? events : undefined;
  }

  static msToDeadline(subscriptions) {
    const deadlines = subscriptions.filter((s) => s.type === EVENTTYPE_CLOCK).map((s) => s.deadline);
    return deadlines.length > 0 ? Math.min(...deadlines) - nowMs() : Infinity;
  }

  writeEvents(events, pointer, countPointer) {
    const view = this.view();
    events.forEach((event, i) => {
      const at = pointer + i * EVENT_SIZE;
      this.bytesAt(at, EVENT_SIZE).fill(0);
      view.setBigUint64(at, event.userdata, true);
      view.setUint16(at + 8, event.error, true);
      view.setUint8(at + 10, event.type);
      view.setBigUint64(at + 16, BigInt(event.nbytes), true);
    });
    view.setUint32(countPointer, events.length, true);
    return ERRNO_SUCCESS;
  }

  // The iovecs of a read or a write: [pointer, length] pairs.
  iovecs(pointer, count) {
    const view = this.view();
    const vectors = [];
    for (let i = 0; i < count; i += 1) {
      vectors.push([view.getUint32(pointer + 8 * i, true), view.getUint32(pointer + 8 * i + 4, true)]);
    }
    return vectors;
  }

  scatter(bytes, iovecsPointer, count, readPointer) {
    let at = 0;
    for (const [pointer, length] of this.iovecs(iovecsPointer, count)) {
      const piece = bytes.subarray(at, at + length);
      this.bytesAt(pointer, piece.length).set(piece);
      at += piece.length;
    }
    this.view().setUint32(readPointer, at, true);
    return ERRNO_SUCCESS;
  }

  // Output is the same on every replay of the same outcomes: what the
  // terminal already shows is not written again.
  output(bytes, fd) {
    const start = this.written;
    this.written += bytes.length;
    if (this.written <= this.shown) return;
    this.io.write(bytes.slice(Math.max(0, this.shown - start)), fd);
    this.shown = this.written;
  }

  static readsInput(subscriptions) {
    return Array.isArray(subscriptions) && subscriptions.some((s) => s.type === EVENTTYPE_FD_READ && s.fd === STDIN);
  }

  // way: {read(system, capacity), poll(system, subscriptions)}, each
  // giving its result or a promise of it, and waits(call), the import of a
  // call that may wait as the module is given it.
  imports(module, way) {
    const calls = {
      args_sizes_get: (count, size) => this.stringsSizes(this.args, count, size),
      args_get: (table, buffer) => this.strings(this.args, table, buffer),
      environ_sizes_get: (count, size) => this.stringsSizes(this.env, count, size),
      environ_get: (table, buffer) => this.strings(this.env, table, buffer),

      clock_res_get: (id, pointer) => {
        this.view().setBigUint64(pointer, 1000n, true);
        return ERRNO_SUCCESS;
      },
      clock_time_get: (id, precision, pointer) => {
        const time = this.outcome('clock', id, (clock) => this.clockNow(clock));
        if (id !== CLOCK_REALTIME && time > this.monotonic) this.monotonic = time;
        this.view().setBigUint64(pointer, time, true);
        return ERRNO_SUCCESS;
      },
      random_get: (pointer, length) => {
        const bytes = this.outcome('random', length, (size) => crypto.getRandomValues(new Uint8Array(size)));
        this.bytesAt(pointer, length).set(bytes);
        return ERRNO_SUCCESS;
      },

      fd_fdstat_get: (fd, pointer) => {
        if (fd > STDERR) return ERRNO_BADF;
        const view = this.view();
        this.bytesAt(pointer, 24).fill(0);
        view.setUint8(pointer, FILETYPE_CHARACTER_DEVICE);
        const rights = (fd === STDIN ? RIGHTS_FD_READ : RIGHTS_FD_WRITE) | RIGHTS_POLL_FD_READWRITE;
        view.setBigUint64(pointer + 8, rights, true);
        return ERRNO_SUCCESS;
      },
      fd_fdstat_set_flags: (fd) => (fd > STDERR ? ERRNO_BADF : ERRNO_SUCCESS),
      fd_prestat_get: () => ERRNO_BADF,
      fd_prestat_dir_name: () => ERRNO_BADF,
      fd_close: (fd) => (fd > STDERR ? ERRNO_BADF : ERRNO_SUCCESS),
      fd_seek: (fd) => (fd > STDERR ? ERRNO_BADF : ERRNO_SPIPE),
      fd_sync: (fd) => (fd > STDERR ? ERRNO_BADF : ERRNO_SUCCESS),

      fd_write: (fd, iovecsPointer, count, writtenPointer) => {
        if (fd !== STDOUT && fd !== STDERR) return ERRNO_BADF;
        let total = 0;
        for (const [pointer, length] of this.iovecs(iovecsPointer, count)) {
          if (!this.abandoned && this.exitStatus === null) this.output(this.bytesAt(pointer, length).slice(), fd);
          total += length;
        }
        this.view().setUint32(writtenPointer, total, true);
        return ERRNO_SUCCESS;
      },

      fd_read: way.waits((fd, iovecsPointer, count, readPointer) => {
        if (fd !== STDIN) return ERRNO_BADF;
        const capacity = this.iovecs(iovecsPointer, count).reduce((sum, [, length]) => sum + length, 0);
        // Replayed outcomes come first, whatever the way.
        const replayed = this.replayed('read');
        if (replayed !== null && 'value' in replayed) return this.scatter(replayed.value, iovecsPointer, count, readPointer);
        return then(way.read(this, capacity), (bytes) => this.scatter(bytes, iovecsPointer, count, readPointer));
      }),

      poll_oneoff: way.waits((subscriptionsPointer, eventsPointer, count, countPointer) => {
        if (count === 0) return ERRNO_INVAL;
        const replayed = this.replayed('poll');
        if (replayed !== null && 'value' in replayed) return this.writeEvents(replayed.value, eventsPointer, countPointer);
        const subscriptions = replayed?.context ?? this.readSubscriptions(subscriptionsPointer, count);
        const events = way.poll(this, subscriptions);
        return then(events, (ready) => this.writeEvents(ready, eventsPointer, countPointer));
      }),

      sched_yield: () => ERRNO_SUCCESS,
      proc_exit: (status) => {
        if (this.exitStatus === null && !this.abandoned) this.exitStatus = status;
        throw new ProgramExit(status);
      },
    };
    const wasi = {};
    for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
      if (from !== 'wasi_snapshot_preview1' || kind !== 'function') continue;
      wasi[name] = calls[name] ?? (() => ERRNO_NOSYS);
    }
    return { wasi_snapshot_preview1: wasi };
  }
}

function utf8(text) {
  return new TextEncoder().encode(text);
}

// f of a value, or of a promise's once it is there.
function then(value, f) {
  return value instanceof Promise ? value.then(f) : f(value);
}

// The exit status of a run that has ended: by proc_exit, or by _start
// returning. Whatever else was thrown after proc_exit (a cleanup that
// trapped on the way out) does not change the status.
export function endOf(system, error) {
  if (system.exitStatus !== null) return system.exitStatus;
  if (error === undefined) return 0;
  throw error;
}

// One instance of the module run until _start ends, its reads and polls
// waiting the way's ({read, poll, waits, start(instance)}): resolves with
// what _start threw, undefined where it returned.
export async function runInstance(module, system, way) {
  const instance = await WebAssembly.instantiate(module, system.imports(module, way));
  system.memory = instance.exports.memory;
  try {
    await way.start(instance);
  } catch (error) {
    return error;
  }
  return undefined;
}

// The program run once to its end: resolves with its exit status.
// Given the log of a replayed run (options.log, options.shown), replays it
// first and goes on from where it had got to.
export async function runToExit(module, options, way) {
  const system = new SystemInterface({ ...options, continues: true });
  return endOf(system, await runInstance(module, system, way));
}

// A run with no input, as from a shell with standard input at its end:
// every read finds its end, a poll has what is ready at once.
const NO_INPUT = {
  read: () => new Uint8Array(0),
  poll: (system, subscriptions) => system.readyEvents(subscriptions),
  waits: (call) => call,
  start: (instance) => instance.exports._start(),
};

function joined(pieces) {
  const bytes = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

// One run from start to end with no input: resolves with {status, stdout,
// stderr}, the two streams as bytes.
export async function runToEnd(module, { args, env = {} }) {
  const streams = { [STDOUT]: [], [STDERR]: [] };
  const io = { keys: new KeyQueue(), write: (bytes, fd) => streams[fd].push(bytes) };
  const status = await runToExit(module, { io, args, env }, NO_INPUT);
  return { status, stdout: joined(streams[STDOUT]), stderr: joined(streams[STDERR]) };
}
