// The band view's Worker: runs the program's sweep to its end, once for each
// request, off the page's own thread, and hands back what it wrote. The
// page sends the compiled module once, then {id, args} for each run.
import { runToEnd } from './wasi_terminal.js';

let module = null;
let runs = Promise.resolve();

onmessage = ({ data }) => {
  if (data.module) {
    module = data.module;
    return;
  }
  // One run at a time, in the order asked.
  runs = runs.then(async () => {
    try {
      const { status, stdout, stderr } = await runToEnd(module, { args: ['vortano', ...data.args] });
      postMessage({ id: data.id, status, stdout, stderr }, [stdout.buffer, stderr.buffer]);
    } catch (error) {
      postMessage({ id: data.id, error: String(error?.message ?? error) });
    }
  });
};
