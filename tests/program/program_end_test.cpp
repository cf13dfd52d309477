/*
 * Runs whole programs on an in-memory screen, keyboard and operating system and checks how each
 * one ends. ProgramRun wires these into a ProgramContext, performs the start-up steps and then
 * passes a test's function to run_program as the program's body. The body returns, breaks off with
 * end_on_break or throws, often by way of fail_at, and the test then reads the exit status, the
 * screen rows, the redirected bytes and the counters. WatchedKeyboard notes the state at the
 * moment of the final wait, before the end of the run changes it. Two tests call
 * report_start_up_failure and fatal_stop directly, without a ProgramRun.
 */
#include "program/program_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>

#include "platform/output_failure.h"
#include "runtime/code_location.h"
#include "runtime/float_environment.h"
#include "runtime/run_error.h"
#include "tests/support/memory_display.h"
#include "tests/support/memory_keyboard.h"
#include "tests/support/memory_os.h"

namespace vortano {

// Stands in until the floating-point environment is linked in; its own
// definition takes over then.

namespace {

using platform::MemoryDisplay;
using platform::MemoryKeyboard;
using platform::MemoryOs;

constexpr std::string_view return_prompt = "Premere un tasto per tornare al sistema";

// Records what the user could see when the program started to wait for the
// key of the return prompt.
class WatchedKeyboard final : public platform::Keyboard {
 public:
  WatchedKeyboard(MemoryKeyboard& keys, const MemoryDisplay& display, const MemoryOs& os)
      : keys_(keys), display_(display), os_(os) {}

  bool key_waiting() override { return keys_.key_waiting(); }
  platform::KeyWait wait_key() override {
    // The readings are taken before the key is fetched. Once wait_key returns, the run goes on to
    // its end and moves the cursor below the prompt, and the state the user saw is gone.
    ++waits;
    updates_at_wait = display_.updates();
    flushes_at_wait = os_.flushes();
    pauses_at_wait = os_.pauses();
    cursor_at_wait = {display_.cursor_row(), display_.cursor_column()};
    return keys_.wait_key();
  }
  void discard_waiting() override { keys_.discard_waiting(); }

  int waits = 0;
  int updates_at_wait = 0;
  int flushes_at_wait = 0;
  int pauses_at_wait = 0;
  // Where the display's cursor stands, hidden or not: a display too small
  // for the whole screen shows the rows that hold it.
  std::pair<int, int> cursor_at_wait;

 private:
  MemoryKeyboard& keys_;
  const MemoryDisplay& display_;
  const MemoryOs& os_;
};

// One run of the program on the in-memory host, the standard streams being
// the console or redirected as given.
struct ProgramRun {
  ProgramRun(bool stdin_is_console, bool stdout_is_console)
      : os(stdin_is_console, stdout_is_console) {
    // The start-up steps come first; the tests below see their work as break checking switched off
    // and the redirection of both streams recorded.
    run_start_up_steps(context);
    console.prepare_console();
  }

  int operator()(const std::function<void()>& body) { return run_program(context, body); }

  std::string row(int number) const {
    std::string text = display.row_text(number);
    // For a blank row find_last_not_of returns npos; adding 1 wraps it to 0, so the whole row is
    // erased and an empty string comes back.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // Output as it stands after the calculator's lines; each ends the line.
  void print_lines(std::initializer_list<std::string_view> lines) {
    // Each call starts again at the top left, so a second call writes over the first one's rows.
    // Character 13 ends a line, and the cursor is left on the row below the last one, where the
    // text of an error report then begins.
    console.set_cursor(1, 1);
    for (std::string_view line : lines) {
      for (char c : line) console.put_char(static_cast<std::uint8_t>(c));
      console.put_char(13);
    }
  }

  // Members are built in this order whatever the constructor lists: display, os and keys must
  // stand before the keyboard and the console that refer to them, and those before the context.
  MemoryDisplay display;
  MemoryOs os;
  MemoryKeyboard keys;
  WatchedKeyboard keyboard{keys, display, os};
  Console console{display, os};
  ProgramContext context{console, keyboard, os};
};

[[noreturn]] void fail_at(std::uint16_t step, int operations, int number) {
  // The trace is made the running one before the step is entered, so that the step is noted in it.
  // It goes away when the error leaves this function, so the error's place has to be taken from it
  // before then.
  CodeTrace trace;
  const RunningCodeTrace running(trace);
  enter_code_step(step);
  // Each operation moves the reported address on by 3: step 0x00F0 with two operations is reported
  // as 00F6.
  for (int i = 0; i < operations; ++i) next_code_operation();
  raise_run_error(static_cast<ErrorNumber>(number));
}

TEST(ErrorReport, RedirectedOutputGetsTheExactReport) {
  struct Case {
    int number;
    std::uint16_t step;
    int operations;
    std::string_view bytes;
  };
  // A report is a line end, the message, the place and another line end. Number 99 gets a general
  // text in place of a message of its own, and the addresses are printed as four hex digits,
  // padded with zeros as in 0007.
  const Case cases[] = {
      {5, 0x0100, 0,
       "\r\nChiamata di funzione non lecita nel modulo VORTM2   all'indirizzo 1A2F:0100\r\n"},
      {6, 0x0A00, 1, "\r\nOverflow nel modulo VORTM2   all'indirizzo 1A2F:0A03\r\n"},
      {11, 0x00F0, 2, "\r\nDivisione per zero nel modulo VORTM2   all'indirizzo 1A2F:00F6\r\n"},
      {62, 0xBEEF, 0,
       "\r\nInput oltre la fine del file nel modulo VORTM2   all'indirizzo 1A2F:BEEF\r\n"},
      {99, 0x0007, 0,
       "\r\nErrore non visualizzabile nel modulo VORTM2   all'indirizzo 1A2F:0007\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ProgramRun run(false, false);
    EXPECT_EQ(run([&] { fail_at(c.step, c.operations, c.number); }), 0);
    EXPECT_EQ(run.os.stdout_bytes(), c.bytes);
  }
}

TEST(ErrorReport, TheLocationTellsFailuresApart) {
  auto report = [](std::uint16_t step, int operations) {
    ProgramRun run(false, false);
    run([&] { fail_at(step, operations, 11); });
    return run.os.stdout_bytes();
  };
  EXPECT_EQ(report(0x0200, 1), report(0x0200, 1));
  EXPECT_NE(report(0x0200, 1), report(0x0200, 2));
  EXPECT_NE(report(0x0200, 1), report(0x0300, 1));
}

TEST(ErrorReport, HighCodesDropTheInPieceAndTheLocation) {
  struct Case {
    std::uint16_t code;
    std::string_view bytes;
  };
  // The codes sit on both sides of each edge. Up to 0x93FF the report is whole; from 0x9400 the "
  // nel " before "modulo" is gone; from 0x9800 the place is gone too, and 0x9800 and 0x9802 give
  // the texts that report_start_up_failure gives for 0 and 2.
  const Case cases[] = {
      {0x9007, "\r\nSpazio stack esaurito nel modulo VORTM2   all'indirizzo 1A2F:0040\r\n"},
      {0x93FF, "\r\nErrore non visualizzabile nel modulo VORTM2   all'indirizzo 1A2F:0040\r\n"},
      {0x9400, "\r\nErrore non visualizzabilemodulo VORTM2   all'indirizzo 1A2F:0040\r\n"},
      {0x97FF, "\r\nErrore non visualizzabilemodulo VORTM2   all'indirizzo 1A2F:0040\r\n"},
      {0x9800, "\r\nE' necessaria una versione DOS 2.10 o successiva\r\n"},
      {0x9802, "\r\nMemoria esaurita\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ProgramRun run(false, false);
    EXPECT_EQ(run([&] { throw RunError(c.code, CodeLocation{code_segment, 0x40}); }), 0);
    EXPECT_EQ(run.os.stdout_bytes(), c.bytes);
  }
}

TEST(ErrorReport, ReturnPromptOnlyWhenBothStreamsAreTheConsole) {
  struct Case {
    bool stdin_is_console;
    bool stdout_is_console;
    bool prompt;
  };
  const Case cases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stdin_is_console << c.stdout_is_console);
    ProgramRun run(c.stdin_is_console, c.stdout_is_console);
    // The pause separates keys typed ahead from those typed during the wait. At the prompt "ab" is
    // dropped, 'k' ends the wait and 'z' is left over, which is the 1 expected from remaining().
    run.keys.type("ab");
    run.keys.pause();
    run.keys.type("kz");
    EXPECT_EQ(run([] { fail_at(0x10, 0, 11); }), 0);
    if (c.prompt) {
      // Keys typed before the wait are dropped; one key then ends it.
      EXPECT_EQ(run.keys.discards(), 1);
      EXPECT_EQ(run.keyboard.waits, 1);
      EXPECT_EQ(run.keys.remaining(), 1u);
      EXPECT_EQ(run.keyboard.pauses_at_wait, 1);
      EXPECT_GT(run.keyboard.updates_at_wait, 0);
      EXPECT_GT(run.keyboard.flushes_at_wait, 0);
    } else {
      EXPECT_EQ(run.os.pauses(), 0);
      EXPECT_EQ(run.keys.discards(), 0);
      EXPECT_EQ(run.keyboard.waits, 0);
    }
    EXPECT_EQ(run.os.stdout_bytes().find(return_prompt), std::string::npos);
  }
}

TEST(ErrorReport, OnTheScreenBelowThePrintedLinesThenThePrompt) {
  ProgramRun run(true, true);
  // Two lines leave the cursor on row 3. The report's opening line end keeps that row blank and
  // puts the text on row 4, and the prompt follows on row 6 after another blank row.
  run.print_lines({"Resistenza di radiazione", "Resistenza di perdita"});
  run.keys.type("k");
  EXPECT_EQ(run([] { fail_at(0x0120, 1, 11); }), 0);

  EXPECT_EQ(run.row(1), "Resistenza di radiazione");
  EXPECT_EQ(run.row(2), "Resistenza di perdita");
  EXPECT_EQ(run.row(3), "");
  EXPECT_EQ(run.row(4), "Divisione per zero nel modulo VORTM2   all'indirizzo 1A2F:0123");
  EXPECT_EQ(run.row(5), "");
  EXPECT_EQ(run.row(6), return_prompt);
  EXPECT_EQ(run.os.stdout_bytes(), "");
  // The prompt has 39 characters, so the cursor waits in column 40 of its row.
  EXPECT_EQ(run.keyboard.cursor_at_wait, (std::pair{6, 40}));
  // The cursor comes back under the prompt.
  EXPECT_TRUE(run.display.cursor_restored());
  EXPECT_EQ(run.display.cursor_row(), 7);
  EXPECT_EQ(run.display.cursor_column(), 1);
}

TEST(ErrorReport, EndOfInputEndsTheReturnPromptsWait) {
  ProgramRun run(true, true);
  // No key was typed, so the wait meets the end of input. The run must still finish and turn break
  // checking back on rather than wait forever.
  EXPECT_EQ(run([] { fail_at(0x10, 0, 5); }), 0);
  EXPECT_EQ(run.keyboard.waits, 1);
  EXPECT_TRUE(run.os.break_checking());
}

TEST(ErrorReport, HighCodesOnTheConsoleEndWithoutPromptOrRestore) {
  struct Case {
    std::uint16_t code;
    bool prompt_and_restore;
  };
  // 0x97FF is the last code that still gets the prompt and the restored cursor; 0x9800 is the
  // first that does not.
  const Case cases[] = {{0x97FF, true}, {0x9800, false}, {0x9802, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ProgramRun run(true, true);
    run.print_lines({"riga"});
    run.keys.type("k");
    EXPECT_EQ(run([&] { throw RunError(c.code, CodeLocation{}); }), 0);
    EXPECT_EQ(run.keyboard.waits, c.prompt_and_restore ? 1 : 0);
    EXPECT_EQ(run.display.cursor_restored(), c.prompt_and_restore);
    EXPECT_TRUE(run.os.break_checking());
  }
}

TEST(ErrorReport, ExhaustedMemoryIsTheStartUpFailure) {
  ProgramRun run(false, false);
  EXPECT_EQ(run([] { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(run.os.stdout_bytes(), "\r\nMemoria esaurita\r\n");
}

TEST(ProgramEnd, RestoreConsoleOnlyWhenTheConsoleWasUsed) {
  // Both runs fail alike and differ in print_lines alone. The report goes to the redirected output
  // and does not count as use of the console, so without those lines the cursor is not restored.
  for (bool used : {false, true}) {
    SCOPED_TRACE(used);
    ProgramRun run(false, false);
    if (used) run.print_lines({"riga"});
    run([] { fail_at(0x10, 0, 6); });
    EXPECT_EQ(run.display.cursor_restored(), used);
  }
}

TEST(ProgramEnd, NormalEndWritesNothingAndLeavesTheScreen) {
  ProgramRun run(true, true);
  run.print_lines({"Efficienza"});
  run.keys.type("k");
  EXPECT_EQ(run([] {}), 0);
  EXPECT_EQ(run.row(1), "Efficienza");
  EXPECT_EQ(run.row(2), "");
  EXPECT_EQ(run.os.stdout_bytes(), "");
  EXPECT_EQ(run.keyboard.waits, 0);
  EXPECT_TRUE(run.display.cursor_restored());
  EXPECT_EQ(run.display.cursor_row(), 2);
}

TEST(ProgramEnd, BreakTextFollowsTheEntryAndThePromptTheNextLine) {
  ProgramRun run(true, true);
  run.console.set_cursor(5, 1);
  for (char c : std::string_view("? s")) run.console.put_char(static_cast<std::uint8_t>(c));
  // 'x' is typed ahead and dropped with the break; 'k', after the pause, ends the prompt's wait,
  // so nothing remains.
  run.keys.type("x");
  run.keys.pause();
  run.keys.type("k");
  EXPECT_EQ(run([] { end_on_break(); }), 0);

  EXPECT_EQ(run.row(5), "? s*Interruzione*");
  EXPECT_EQ(run.row(6), return_prompt);
  EXPECT_EQ(run.keyboard.waits, 1);
  EXPECT_EQ(run.keys.remaining(), 0u);
  EXPECT_EQ(run.display.cursor_row(), 7);
  EXPECT_TRUE(run.os.break_checking());
}

TEST(ProgramEnd, BreakTextGoesToRedirectedOutput) {
  ProgramRun run(true, false);
  run.keys.type("k");
  EXPECT_EQ(run([] { end_on_break(); }), 0);
  EXPECT_EQ(run.os.stdout_bytes(), "*Interruzione*");
  EXPECT_EQ(run.keyboard.waits, 0);
  // Keys typed ahead of the break go with it.
  EXPECT_EQ(run.keys.remaining(), 0u);
}

TEST(ProgramEnd, EveryEndFlushesAndRestoresBreakChecking) {
  const std::function<void()> ends[] = {
      [] {},
      [] { end_on_break(); },
      [] { fail_at(0x10, 0, 11); },
      [] { throw std::bad_alloc(); },
      [] { throw RunError(0x9800, CodeLocation{}); },
  };
  for (bool console : {false, true}) {
    for (const auto& end : ends) {
      ProgramRun run(console, console);
      // Checked before the end as well, so that the check after it shows a change and not the
      // starting state.
      EXPECT_FALSE(run.os.break_checking());
      run(end);
      EXPECT_TRUE(run.os.break_checking());
      EXPECT_GT(run.os.flushes(), 0);
    }
  }
}

// A write to standard output that fails ends the run at once, wherever it
// was; a reader that went away ends it quietly where no SIGPIPE ends it
// (the in-memory host is one such), and as any other failure where the
// parent had SIGPIPE ignored.
struct OutputFailureCase {
  platform::OutputFailure failure;
  bool broken_pipe_signal_ignored;
  int status;
  std::string_view stderr_bytes;
};
// An ordinary failure gives status 1 and the reason on standard error. A reader gone away gives
// 141, which is 128 plus 13, the number of SIGPIPE, and no message; with that signal ignored it is
// handled like the first.
const OutputFailureCase output_failure_cases[] = {
    {{false, "No space left on device"},
     false,
     1,
     "vortano: cannot write to standard output: No space left on device\n"},
    {{true, "Broken pipe"}, false, 141, ""},
    {{true, "Broken pipe"}, true, 1, "vortano: cannot write to standard output: Broken pipe\n"},
};

TEST(ProgramEnd, AFailedWriteEndsTheRunThereAndLeavesTheConsole) {
  for (const OutputFailureCase& c : output_failure_cases) {
    for (bool at_report : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << c.failure.reason << c.broken_pipe_signal_ignored << at_report);
      ProgramRun run(true, false);
      if (c.broken_pipe_signal_ignored) run.os.ignore_broken_pipe_signal();
      bool went_on = false;
      const int status = run([&] {
        run.print_lines({"Lunghezza"});
        run.console.show_output_now();
        // Armed after the first line has been flushed, so that line gets out and the next flush
        // fails. That flush comes with the report when at_report is set, otherwise with the second
        // line, and `went_on` must stay false in both.
        run.os.fail_next_flush(c.failure);
        if (at_report) fail_at(0x10, 0, 11);
        run.print_lines({"Diametro"});
        run.console.show_output_now();
        went_on = true;
      });
      EXPECT_EQ(status, c.status);
      EXPECT_FALSE(went_on);
      EXPECT_EQ(run.os.stderr_bytes(), c.stderr_bytes);
      EXPECT_EQ(run.os.broken_pipe_ends(), c.failure.reader_gone ? 1 : 0);
      // What was written before stays.
      EXPECT_EQ(run.os.stdout_bytes().substr(0, 11), "Lunghezza\r\n");
      EXPECT_TRUE(run.display.cursor_restored());
      EXPECT_TRUE(run.os.break_checking());
      EXPECT_EQ(run.keyboard.waits, 0);
    }
  }
}

TEST(ProgramEnd, AFailedWriteOfAStartUpFailureOrAFatalStop) {
  for (const OutputFailureCase& c : output_failure_cases) {
    for (bool stop : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.failure.reason << c.broken_pipe_signal_ignored << stop);
      MemoryOs os(true, false);
      if (c.broken_pipe_signal_ignored) os.ignore_broken_pipe_signal();
      // There is no ProgramRun here to do the start-up steps, so break checking is turned off by
      // hand; otherwise the last check might hold from the outset.
      os.save_and_disable_break_checking();
      os.fail_next_flush(c.failure);
      // The failed write decides the status: without it a start-up failure ends with 0 and a fatal
      // stop with 255.
      EXPECT_EQ(stop ? fatal_stop(os, 2) : report_start_up_failure(os, 2), c.status);
      EXPECT_EQ(os.stderr_bytes(), c.stderr_bytes);
      EXPECT_TRUE(os.break_checking());
    }
  }
}

TEST(ProgramEnd, StartUpStepsRecordTheRedirection) {
  for (bool in : {false, true}) {
    for (bool out : {false, true}) {
      ProgramRun run(in, out);
      EXPECT_EQ(run.console.console_input_redirected(), !in);
      EXPECT_EQ(run.console.console_output_redirected(), !out);
    }
  }
}

TEST(ProgramEnd, StartUpFailuresAndFatalStops) {
  struct Case {
    std::function<int(platform::OsServices&)> end;
    int status;
    std::string_view bytes;
  };
  const Case cases[] = {
      {[](auto& os) { return report_start_up_failure(os, 2); }, 0, "\r\nMemoria esaurita\r\n"},
      {[](auto& os) { return report_start_up_failure(os, 0); }, 0,
       "\r\nE' necessaria una versione DOS 2.10 o successiva\r\n"},
      {[](auto& os) { return fatal_stop(os, 2); }, 255,
       "\r\nerrore durante l'esecuzione R6002\r\n- virgola mobile non caricata\r\n"},
  };
  for (bool stdout_is_console : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.bytes);
      MemoryOs os(true, stdout_is_console);
      os.save_and_disable_break_checking();
      EXPECT_EQ(c.end(os), c.status);
      // The text goes to standard output even when that is the console, whereas a run's error
      // report then goes to the screen and leaves standard output empty.
      EXPECT_EQ(os.stdout_bytes(), c.bytes);
      EXPECT_EQ(os.pauses(), 0);
      EXPECT_GT(os.flushes(), 0);
      EXPECT_TRUE(os.break_checking());
    }
  }
}

}  // namespace
}  // namespace vortano
