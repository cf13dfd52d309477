#include "platform/terminfo_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// Loads "xterm" from a database that holds only the given entry, standard
// error caught.
class TerminfoDatabase : public testing::Test {
 protected:
  void SetUp() override {
    healthy_ = system_xterm_entry();
    if (healthy_.empty()) GTEST_SKIP() << "no xterm entry on this system";
    char pattern[] = "/tmp/vortano-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "x");
  }
  void TearDown() override {
    unsetenv("TERMINFO");
    if (!root_.empty()) fs::remove_all(root_);
  }

  Loaded load(const std::string& entry) {
    std::ofstream(root_ / "x" / "xterm", std::ios::binary | std::ios::trunc) << entry;
    setenv("TERMINFO", root_.c_str(), 1);
    Loaded loaded;
    loaded.errors = standard_error_of([&] { loaded.entry = load_terminfo_entry("xterm"); });
    return loaded;
  }

  std::string healthy_;
  fs::path root_;
};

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
  const std::string fallback = "vortano: the terminfo entry of TERM=xterm ";
  for (const Damage& damage : damages) {
    for (int seed = 1; seed <= damage.cases; ++seed) {
      SCOPED_TRACE(std::string(damage.what) + ", seed " + std::to_string(seed));
      std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
      std::string entry = healthy_;
      damage.apply(entry, random);
      const Loaded loaded = load(entry);
      if (loaded.errors.empty()) continue;  // damage the library never reads
      EXPECT_EQ(loaded.errors.rfind(fallback, 0), 0u) << loaded.errors;
      EXPECT_EQ(std::count(loaded.errors.begin(), loaded.errors.end(), '\n'), 1);
      EXPECT_EQ(loaded.errors.back(), '\n');
      EXPECT_TRUE(loaded.entry.key_strings.empty());
      EXPECT_FALSE(loaded.entry.back_colour_erase);
    }
  }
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
