#include "platform/posix/terminfo_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vortano::platform {
namespace {

namespace fs = std::filesystem;

// The system's own xterm entry, which the damaged copies are made from.
std::string system_xterm_entry() {
  for (const char* database : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::ifstream file(fs::path(database) / "x" / "xterm", std::ios::binary);
    if (file) return {std::istreambuf_iterator<char>(file), {}};
  }
  return {};
}

// What run writes to standard error.
template <typename Run>
std::string standard_error_of(Run run) {
  std::FILE* caught = std::tmpfile();
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(caught), STDERR_FILENO);
  run();
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(caught);
  std::string text;
  for (int c; (c = std::fgetc(caught)) != EOF;) text += static_cast<char>(c);
  std::fclose(caught);
  return text;
}

struct Loaded {
  TerminfoEntry entry;
  std::string errors;
};

// Loads "xterm" from a database of its own that holds only the given entry
// (TERMINFO), standard error caught.
class TerminfoDirectory : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vortano-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "x");
  }
  void TearDown() override {
    unsetenv("TERMINFO");
    if (!root_.empty()) fs::remove_all(root_);
  }

  fs::path entry_file(const std::string& term = "xterm") const {
    fs::create_directories(root_ / term.substr(0, 1));
    return root_ / term.substr(0, 1) / term;
  }

  Loaded load(const std::string& entry, const char* term = "xterm") {
    std::ofstream(entry_file(term), std::ios::binary | std::ios::trunc) << entry;
    return load_as_it_is(term);
  }

  Loaded load_as_it_is(const char* term = "xterm") {
    setenv("TERMINFO", root_.c_str(), 1);
    Loaded loaded;
    loaded.errors = standard_error_of([&] { loaded.entry = load_terminfo_entry(term); });
    return loaded;
  }

  fs::path root_;
};

// The same, with damaged copies of the system's own xterm entry.
class TerminfoDatabase : public TerminfoDirectory {
 protected:
  void SetUp() override {
    healthy_ = system_xterm_entry();
    if (healthy_.empty()) GTEST_SKIP() << "no xterm entry on this system";
    TerminfoDirectory::SetUp();
  }

  std::string healthy_;
};

// The lines, whole, for the type xterm and for a type that only the test's
// database names (where the library would take the system's entry of the
// type in place of one it cannot read).
const std::string damaged_line =
    "vortano: the terminfo entry of TERM=xterm is damaged; the built-in key sequences are used\n";
const std::string not_loaded_line =
    "vortano: the terminfo entry of TERM=xterm cannot be loaded; the built-in key sequences are "
    "used\n";
const char* const own_type = "vortano-test";
const std::string own_type_not_loaded_line =
    "vortano: the terminfo entry of TERM=vortano-test cannot be loaded; the built-in key sequences "
    "are used\n";

bool has_key(const TerminfoEntry& entry, KeyId id) {
  return std::any_of(entry.key_strings.begin(), entry.key_strings.end(),
                     [id](const KeyString& s) { return s.key == Key::of(id); });
}

TEST_F(TerminfoDatabase, HealthyEntryGivesItsKeysSilently) {
  const Loaded loaded = load(healthy_);
  EXPECT_EQ(loaded.errors, "");
  EXPECT_TRUE(has_key(loaded.entry, KeyId::up));
  EXPECT_TRUE(has_key(loaded.entry, KeyId::ctrl_up));  // an extended capability
}

// Seeded damage of every kind: random bytes anywhere, random bytes in the
// extended names at the end, and the file cut short. None may crash the
// program. A damaged entry the library would stumble over gives the empty
// entry (the built-in sequences and the default traits) and one line.
TEST_F(TerminfoDatabase, DamagedEntriesNeverCrashAndFallBackWithOneLine) {
  struct Damage {
    const char* what;
    int cases;
    void (*apply)(std::string& entry, std::mt19937& random);
  };
  const Damage damages[] = {
      {"20 random bytes", 30,
       [](std::string& entry, std::mt19937& random) {
         for (int i = 0; i < 20; ++i) {
           entry[random() % entry.size()] = static_cast<char>(random());
         }
       }},
      {"8 random bytes in the last quarter", 10,
       [](std::string& entry, std::mt19937& random) {
         const std::size_t quarter = entry.size() / 4;
         for (int i = 0; i < 8; ++i) {
           entry[entry.size() - 1 - random() % quarter] = static_cast<char>(random());
         }
       }},
      {"cut short", 10,
       [](std::string& entry, std::mt19937& random) { entry.resize(random() % entry.size()); }},
  };
  for (const Damage& damage : damages) {
    for (int seed = 1; seed <= damage.cases; ++seed) {
      SCOPED_TRACE(std::string(damage.what) + ", seed " + std::to_string(seed));
      std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
      std::string entry = healthy_;
      damage.apply(entry, random);
      const Loaded loaded = load(entry);
      if (loaded.errors.empty()) continue;  // damage the library never reads
      EXPECT_TRUE(loaded.errors == damaged_line || loaded.errors == not_loaded_line)
          << loaded.errors;
      EXPECT_TRUE(loaded.entry.key_strings.empty());
      EXPECT_FALSE(loaded.entry.back_colour_erase);
    }
  }
}

// An entry of one key (Up), written as the terminfo compiler writes it:
// 88 string capabilities, Up the last, its string at up_offset in a
// table of 4 bytes.
std::string one_key_entry(std::uint16_t up_offset) {
  const std::string names = "xterm|one key";
  std::string entry;
  const auto put_short = [&entry](unsigned value) {
    entry += static_cast<char>(value & 0xff);
    entry += static_cast<char>(value >> 8);
  };
  for (const unsigned value : {0432u, unsigned(names.size() + 1), 0u, 0u, 88u, 4u}) {
    put_short(value);
  }
  entry += names;
  entry += '\0';
  for (int i = 0; i < 87; ++i) put_short(0xffff);  // absent
  put_short(up_offset);
  entry += std::string("\x1bOA\0", 4);
  return entry;
}

// Every way an entry can fail gives the same empty entry and its own whole
// line: the library complaining of the entry, or not finishing with it,
// says "is damaged"; a file the library cannot read as an entry, "cannot
// be loaded".
TEST_F(TerminfoDirectory, EachFailingEntryGivesItsOwnLine) {
  const Loaded healthy = load(one_key_entry(0));
  EXPECT_EQ(healthy.errors, "");
  EXPECT_TRUE(has_key(healthy.entry, KeyId::up));

  struct Case {
    const char* what;
    const char* term;
    std::string entry;
    const std::string& line;
  };
  const Case cases[] = {
      {"a string that runs past its table", "xterm", one_key_entry(4), damaged_line},
      {"no entry at all", own_type, "vortano: not a terminfo entry\n", own_type_not_loaded_line},
      {"an empty file", own_type, "", own_type_not_loaded_line},
      {"the header alone", own_type, one_key_entry(0).substr(0, 12), own_type_not_loaded_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded loaded = load(c.entry, c.term);
    EXPECT_EQ(loaded.errors, c.line);
    EXPECT_TRUE(loaded.entry.key_strings.empty());
  }
}

// A library that never finishes reading (here a FIFO nobody writes, which
// its open waits on) is given up after a while.
TEST_F(TerminfoDirectory, AnEntryNeverReadIsDamaged) {
  ASSERT_EQ(mkfifo(entry_file().c_str(), 0600), 0);
  const Loaded loaded = load_as_it_is();
  EXPECT_EQ(loaded.errors, damaged_line);
  EXPECT_TRUE(loaded.entry.key_strings.empty());
}

TEST(TerminfoEntry, UnknownTypeFallsBackWithOneLine) {
  TerminfoEntry entry;
  const std::string errors =
      standard_error_of([&] { entry = load_terminfo_entry("no-such-terminal\x1b[2J"); });
  EXPECT_EQ(errors,
            "vortano: the terminfo entry of TERM=no-such-terminal?[2J cannot be loaded; the "
            "built-in key sequences are used\n");
  EXPECT_TRUE(entry.key_strings.empty());
}

}  // namespace
}  // namespace vortano::platform
