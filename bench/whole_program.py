#!/usr/bin/env python3
"""Whole-program measurements of a vortano build, each against its goal.

usage: whole_program.py BUILD_DIR [--soft SOFT_BUILD_DIR]

Every figure is a ratio to something measured in the same run, or a count
that does not depend on the machine's load:
  1. batch throughput: a redirected run of 100,000 repeat passes against cat
     moving the very same output bytes through the same kind of pipe, and
     beside it the passes' arithmetic alone (bench/pass_arithmetic: their x87
     instruction sequences), the floor under the batch;
  2. instructions per repeat pass, counted by callgrind;
  3. bytes sent to a pseudo-terminal for the worked example against the
     visible characters on its screens, and bytes per echoed keystroke;
  4. start-up time against /bin/true, and the maximum resident memory;
  5. with --soft, a build of the software arithmetic: the same batch, which
     must print the same bytes, against BUILD_DIR's;
  6. the sweep of 3.5 to 29.7 MHz in steps of 0.001 (26,201 rows, CSV)
     against the redirected batch of the same 26,201 passes, in CPU time.
"""

import argparse
import filecmp
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ENTRIES = ["3", "22", "14.2", "100", "1"]
CRLF = "\r\n"


def session_input(passes):
    """The five entries, then "s" and a frequency for each repeat pass, then "n"."""
    lines = list(ENTRIES)
    for i in range(passes):
        lines.append("s")
        lines.append("%.1f" % (14.0 + (i % 20) / 10))
    lines.append("n")
    return (CRLF.join(lines) + CRLF).encode()


def write_file(directory, name, data):
    path = os.path.join(directory, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def spawn(argv, stdin_fd, stdout_fd):
    actions = [
        (os.POSIX_SPAWN_DUP2, stdin_fd, 0),
        (os.POSIX_SPAWN_DUP2, stdout_fd, 1),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
    ]
    return os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)


# 1. Batch throughput ---------------------------------------------------------


def timed_through_pipe(argv, stdin_path):
    """Seconds from the spawn until `cat` on the other end of a pipe has read
    every byte into /dev/null and both have ended."""
    with open(stdin_path, "rb") as source, open(os.devnull, "wb") as sink:
        read_end, write_end = os.pipe()
        start = time.perf_counter()
        reader = spawn(["cat"], read_end, sink.fileno())
        writer = spawn(argv, source.fileno(), write_end)
        os.close(read_end)
        os.close(write_end)
        _, writer_status = os.waitpid(writer, 0)
        _, reader_status = os.waitpid(reader, 0)
        seconds = time.perf_counter() - start
    assert writer_status == 0 and reader_status == 0
    return seconds


def batch_throughput(exe, work, rounds=7):
    input_path = write_file(work, "batch.in", session_input(100_000))
    output_path = os.path.join(work, "batch.out")
    with open(input_path, "rb") as source, open(output_path, "wb") as sink:
        subprocess.run([exe], stdin=source, stdout=sink, check=True)
    size = os.path.getsize(output_path)
    ours, cats = [], []
    for _ in range(rounds):
        ours.append(timed_through_pipe([exe], input_path))
        cats.append(timed_through_pipe(["cat"], output_path))
    return statistics.median(ours), statistics.median(cats), min(ours) / min(cats), size


def soft_batch(exe, soft_exe, work, rounds=3):
    """Seconds for the batch through each build, alternating; the outputs
    must be the same bytes."""
    input_path = os.path.join(work, "batch.in")
    outputs = []
    for program in (exe, soft_exe):
        outputs.append(os.path.join(work, os.path.basename(os.path.dirname(program)) + ".out"))
        with open(input_path, "rb") as source, open(outputs[-1], "wb") as sink:
            subprocess.run([program], stdin=source, stdout=sink, check=True)
    same = filecmp.cmp(outputs[0], outputs[1], shallow=False)
    ours, softs = [], []
    for _ in range(rounds):
        ours.append(timed_through_pipe([exe], input_path))
        softs.append(timed_through_pipe([soft_exe], input_path))
    return statistics.median(ours), statistics.median(softs), same


def pass_arithmetic(build):
    """Seconds of the 100,000 passes' x87 arithmetic alone, or None where the
    build has no x87 unit."""
    tool = os.path.join(build, "bench", "pass_arithmetic")
    if not os.path.exists(tool):
        return None
    return float(subprocess.run([tool], capture_output=True, text=True,
                                check=True).stdout.split()[0])


# 6. The sweep ------------------------------------------------------------------

SWEEP_ROWS = 26_201
SWEEP = ["--sweep", "--length", "3", "--conductor", "22", "--power", "100", "--from", "3.5",
         "--to", "29.7", "--step", "0.001", "--format", "csv"]


def cpu_seconds(argv, stdin_path):
    """User and system time of one run, its output to /dev/null."""
    with open(stdin_path, "rb") as source, open(os.devnull, "wb") as sink:
        pid = spawn(argv, source.fileno(), sink.fileno())
        _, status, usage = os.wait4(pid, 0)
    assert status == 0, "%s ended with status %d" % (argv[0], status)
    return usage.ru_utime + usage.ru_stime


def sweep_against_batch(exe, work, rounds=7):
    """CPU seconds of the sweep and of the batch of the same passes, the
    medians of alternating runs."""
    lines = ENTRIES[:2] + ["3.5"] + ENTRIES[3:]
    for i in range(1, SWEEP_ROWS):
        lines += ["s", ("%.3f" % (3.5 + i / 1000)).rstrip("0").rstrip(".")]
    lines.append("n")
    batch_path = write_file(work, "sweep-batch.in", (CRLF.join(lines) + CRLF).encode())
    empty_path = write_file(work, "empty.in", b"")
    sweeps, batches = [], []
    for _ in range(rounds):
        sweeps.append(cpu_seconds([exe] + SWEEP, empty_path))
        batches.append(cpu_seconds([exe], batch_path))
    return statistics.median(sweeps), statistics.median(batches)


# 2. Instructions per repeat pass ---------------------------------------------


def callgrind_total(driver, work, passes):
    input_path = write_file(work, "passes-%d.in" % passes, session_input(passes))
    profile = os.path.join(work, "callgrind-%d.out" % passes)
    with open(input_path, "rb") as source:
        subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile, driver],
            stdin=source, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(profile) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1]), profile
    raise RuntimeError("no total in " + profile)


def top_functions(profile, count=15):
    text = subprocess.run(["callgrind_annotate", profile], capture_output=True, text=True,
                          check=True).stdout
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if "file:function" in line) + 2
    rows = []
    for line in lines[start:]:
        if not line.strip():
            break
        # Shorter names: no "???:" for files without line tables, no object file.
        rows.append(re.sub(r" \[[^\]]*\]$", "", line).replace("???:", ""))
        if len(rows) == count:
            break
    return rows


def instructions_per_pass(driver, work):
    few, _ = callgrind_total(driver, work, 200)
    many, profile = callgrind_total(driver, work, 1200)
    return (many - few) / 1000, top_functions(profile)


# 3. Terminal rendering -------------------------------------------------------


def terminal_session(tool, exe):
    """The worked example typed key by key on a pseudo-terminal (the bench's
    terminal_session, which reads the bytes with the tests' terminal): the
    bytes sent, the visible characters of its three screens (the entry
    screen as the last entry is typed, the first results screen as the
    repeat frequency is typed below it, the second results screen at the
    end), the glyphs that changed a cell, the bytes of each echo, the exit
    status."""
    lines = subprocess.run([tool, exe], capture_output=True, text=True,
                           check=True).stdout.splitlines()
    figures = {}
    faults = []
    for line in lines:
        name, _, value = line.partition(" ")
        if name == "fault":
            faults.append(value)
        else:
            figures[name] = [int(v) for v in value.split()]
    if faults:
        print("note: the terminal met", faults, file=sys.stderr)
    return (figures["bytes"][0], figures["screens"], figures["changed"][0], figures["echoes"],
            figures["status"][0])


# 4. Start-up -----------------------------------------------------------------


def measured_run(helper, argv):
    """Seconds, peak memory in KiB, the helper's own peak and the exit status."""
    fields = subprocess.run([helper, os.devnull, os.devnull] + argv, capture_output=True,
                            text=True, check=True).stdout.split()
    nanoseconds, rss, helper_rss, status = map(int, fields)
    return nanoseconds / 1e9, rss, helper_rss, status


def start_up(exe, helper, repetitions=300):
    """A redirected run on an empty input: the entry screen, then error 62."""
    ours, trues, resident, floor = [], [], 0, 0
    for _ in range(repetitions):
        seconds, rss, helper_rss, status = measured_run(helper, [exe])
        assert status == 0, "the start-up run ended with status %d" % status
        ours.append(seconds)
        resident, floor = max(resident, rss), max(floor, helper_rss)
        seconds, _, _, _ = measured_run(helper, ["/bin/true"])
        trues.append(seconds)
    return statistics.median(ours), statistics.median(trues), resident, floor


# The table -------------------------------------------------------------------


def cpu_model():
    """The processor's name, for the figures depend on the machine; on x86
    with its family and model, since a virtual machine's name may be only
    the product line's."""
    fields = {}
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                name, _, value = line.partition(":")
                fields.setdefault(name.strip(), value.strip())
    except OSError:
        pass
    name = (fields.get("model name") or fields.get("Model") or fields.get("cpu model") or
            platform.processor() or platform.machine() or "unknown processor")
    if "cpu family" in fields and "model" in fields:
        name += " (family %s, model %s)" % (fields["cpu family"], fields["model"])
    return name


def row(name, value, goal_text, met):
    print("%-58s %14s  %-12s %s" % (name, value, goal_text, "met" if met else "MISSED"))


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("build")
    parser.add_argument("--soft")
    args = parser.parse_args()
    build = args.build
    exe = os.path.abspath(os.path.join(build, "vortano"))
    driver = os.path.abspath(os.path.join(build, "bench", "vortano_for_valgrind"))
    helper = os.path.abspath(os.path.join(build, "bench", "measure_run"))
    session = os.path.abspath(os.path.join(build, "bench", "terminal_session"))
    missed = 0
    with tempfile.TemporaryDirectory(prefix="vortano-bench-") as work:
        ours, cat, best_ratio, size = batch_throughput(exe, work)
        arithmetic = pass_arithmetic(build)
        soft = None
        if args.soft:
            soft = soft_batch(exe, os.path.abspath(os.path.join(args.soft, "vortano")), work)
        sweep_cpu, sweep_batch_cpu = sweep_against_batch(exe, work)
        terminal_bytes, screens, changed, echoes, status = terminal_session(session, exe)
        started, true, resident, floor = start_up(exe, helper)
        counted = None
        if shutil.which("valgrind") and os.path.exists(driver):
            counted, top = instructions_per_pass(driver, work)

    print()
    print("Whole program (median of alternating runs; ratios taken in this run)")
    print("on %s, %d logical processors" % (cpu_model(), os.cpu_count() or 0))
    print("%-58s %14s  %-12s %s" % ("figure", "measured", "goal", ""))
    batch_detail = "  (medians %.3f s against %.3f s; the fastest runs %.2f x)" % (
        ours, cat, best_ratio)
    if arithmetic is not None:
        batch_detail += ("\n  (the passes' x87 arithmetic alone: %.3f s, %.2f x cat, %.0f %% of the"
                         " batch)" % (arithmetic, arithmetic / cat, 100 * arithmetic / ours))
    figures = [
        ("batch: 100,000 repeat passes, %.1f MB, against cat" % (size / 1e6),
         "%.2f x" % (ours / cat), "<= 5 x", ours / cat <= 5, batch_detail),
    ]
    if soft is not None:
        x87_seconds, soft_seconds, same = soft
        figures.append(("batch, software arithmetic: against this build", "%.1f x" % (
            soft_seconds / x87_seconds), "<= 2.5 x", soft_seconds / x87_seconds <= 2.5 and same,
            "  (medians %.3f s against %.3f s; %s)" % (
                soft_seconds, x87_seconds, "the same bytes" if same else "OTHER BYTES")))
    figures.append(("sweep: 26,201 rows (CSV) against as many passes, CPU time",
                    "%.2f x" % (sweep_cpu / sweep_batch_cpu), "< 1 x", sweep_cpu < sweep_batch_cpu,
                    "  (medians %.3f s against %.3f s)" % (sweep_cpu, sweep_batch_cpu)))
    if counted is not None:
        figures.append(("instructions per repeat pass (callgrind)", "%.0f" % counted,
                        "<= 40,000", counted <= 40_000, ""))
    per_key = sum(echoes) / len(echoes)
    figures += [
        ("terminal: bytes for the worked example / visible characters",
         "%.3f" % (terminal_bytes / sum(screens)), "<= 1.3",
         terminal_bytes / sum(screens) <= 1.3,
         "  (%d bytes; %s visible characters on the three screens; %d cells changed to one)"
         % (terminal_bytes, " + ".join(map(str, screens)), changed)),
        ("terminal: bytes per echoed keystroke", "%.2f" % per_key, "<= 12", per_key <= 12,
         "  (%d keystrokes: %s)" % (len(echoes), " ".join(map(str, echoes)))),
        ("start-up: redirected run to the entry screen, against /bin/true",
         "%.2f x" % (started / true), "<= 3 x", started / true <= 3,
         "  (%.0f us against %.0f us)" % (started * 1e6, true * 1e6)),
        ("start-up: maximum resident memory", "%.0f KiB" % resident, "<= 4096 KiB",
         resident <= 4096, "  (measured from a process of %d KiB)" % floor),
    ]
    for name, value, goal, met, detail in figures:
        row(name, value, goal, met)
        if detail:
            print(detail)
        missed += 0 if met else 1
    if status != 0:
        print("the terminal session ended with status %d" % status)
    if counted is None:
        print("instructions per repeat pass: not counted (valgrind or %s missing)" % driver)
    else:
        print()
        print("callgrind, 1,200 repeat passes, the functions that execute the most instructions:")
        for line in top:
            print("  " + line)
    print()
    print("%d of %d goals met" % (len(figures) - missed, len(figures)))


if __name__ == "__main__":
    main()
