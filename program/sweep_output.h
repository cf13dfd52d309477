// The sweep written out: a table for the reader (text), or every field of
// every row for a program (CSV, JSON). Each row is computed as it is
// written, so that a long sweep needs no memory for its rows; but NEC-2's,
// which are all run, side by side, before a byte is written, and held.
#pragma once

#include "program/output_writer.h"
#include "program/sweep_options.h"

namespace vortano {

void write_sweep(const SweepRequest& request, OutputWriter& output);

}  // namespace vortano
