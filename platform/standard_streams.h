// The standard streams as every way into the program finds them: set up
// first, before the command line's answers, the sweep or the calculator
// write a byte, so that a write that fails ends each the same way.
#pragma once

namespace vortano::platform {

// A write past the file-size limit (ulimit -f) fails as a write to a full
// disk does, where the host would end the process by SIGXFSZ instead. (A
// closed standard output is the host's to open on the null device, for
// the calculator; to the command line's answers it is a failed write.)
void prepare_standard_streams();

// Whether a reader of standard output that went away ends the program
// quietly, with the status a shell gives a program ended by SIGPIPE: where
// the host has no such signal (Windows, WASI). On POSIX the signal has
// ended the program before the write failed, unless the caller ignored it:
// the failure is then told as any other.
bool reader_gone_ends_quietly();

}  // namespace vortano::platform
