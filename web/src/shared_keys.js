// The keys typed on the page, handed to the program's Worker through a ring
// of bytes in a SharedArrayBuffer. The page writes, the Worker reads and
// blocks with Atomics.wait while the ring is empty; a paste larger than the
// ring waits on the page's side and goes in as the Worker makes room.

const CAPACITY = 1 << 16;
const WRITTEN = 0; // bytes written so far (wrapping)
const READ = 1; // bytes read so far (wrapping)
const WANTED = 2; // 1 when the page holds bytes that did not fit
const CONTROL_BYTES = 16;

export function sharedKeyBuffer() {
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
export class KeyWriter extends Ring {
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
