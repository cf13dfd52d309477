#!/usr/bin/env -S node --no-warnings --single-threaded-gc
// Runs the program's WebAssembly module ($VORTANO_MODULE) under node's own
// WASI, on this process's standard streams, and ends with its exit status:
// the golden runs call it as they call the native program. Node is started
// with --single-threaded-gc (here and by every caller): with its concurrent
// marking, node 20 itself dies by SIGSEGV now and then at the end of a long
// run whose output goes to a pipe (a sweep of 300,000 bands, about one run
// in four), inside its own code, after the module's last write.
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const path = process.env.VORTANO_MODULE;
if (!path) {
  process.stderr.write('run_wasi.mjs: VORTANO_MODULE names the module\n');
  process.exit(2);
}
// The arguments after the script's own name are the program's; or those of
// the JSON list in the file $VORTANO_ARGUMENTS names, for more than a
// command line holds.
const listed = process.env.VORTANO_ARGUMENTS;
const args = listed ? JSON.parse(readFileSync(listed, 'utf8')) : process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: ['vortano', ...args],
  env: {},
  returnOnExit: true,
});
const module = await WebAssembly.compile(readFileSync(path));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
