// scripts/startup-figures refuses a wrong command line with one line that
// says what is wrong, and exit code 2, before it builds, starts a server or
// measures anything: a fake cmake on PATH fails the test if it is reached.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

// Runs the script once for each row of a table, through a shell, and checks its exit code and
// captured stderr against that row. The arguments are pasted into the command as shell text, so a
// row carries its own quoting, and the expected words need only appear somewhere in the message.
struct Row {
  const char* name;
  const char* args;
  const char* said;  // in stderr
};

class StartupFigures : public ::testing::TestWithParam<Row> {};

TEST_P(StartupFigures, RefusesAWrongCommandLineInOneLine) {
  const Row& row = GetParam();
  fs::path dir = TempPath("_startup_figures"), bin = dir / "bin";
  fs::create_directories(bin);
  // A fake that is reached writes to stderr and exits with 99, which fits neither the single line
  // nor the code 2 expected below.
  for (const char* tool : {"cmake", "Xvfb", "apt-get", "sudo"}) {
    std::ofstream(bin / tool) << "#!/bin/sh\necho reached " << tool << " >&2\nexit 99\n";
    fs::permissions(bin / tool, fs::perms::owner_all);
  }
  const std::string err = (dir / "err").string();
  // The fakes' folder comes first so they win the lookup, while the rest of PATH still supplies
  // the ordinary tools.
  const std::string cmd = "PATH='" + bin.string() + "':\"$PATH\" '" + HJ_SOURCE_DIR + "/scripts/startup-figures' " +
                          row.args + " >/dev/null 2>'" + err + "'";
  const int status = std::system(cmd.c_str());
  const std::string said = ReadText(err);
  // The wait status holds an exit code only if the shell ended normally, so this comes before
  // WEXITSTATUS.
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(WEXITSTATUS(status), 2) << said;
  EXPECT_NE(said.find(row.said), std::string::npos) << said;
  // Newlines are counted, so a message without its final newline gives 0 and fails too.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

const Row kRows[] = {
    {"unknown option", "--floor --bogus", "unknown argument --bogus"},
    {"runs missing", "-n", "-n needs a value"},
    {"runs followed by an option", "-n --floor", "-n needs a value"},
    {"runs not a number", "-n five", "-n wants a whole number of runs above 0, not 'five'"},
    {"no runs", "-n 0", "not '0'"},
    {"idle not a number", "--floor --idle 5s", "--idle wants seconds above 0, not '5s'"},
    {"idle of nothing", "--idle 0.0", "not '0.0'"},
    {"a size without its height", "--floor --sizes '800x480 1280x'", "not '1280x'"},
    {"still screens without the floor", "--still LearnMenuScene", "--still goes with --floor"},
    {"still screens alone without the floor", "--still-only", "--still-only goes with --floor"},
    {"scenes with the floor", "--floor --scenes HomeScene", "--scenes does not go with --floor"},
    {"a tap among the scenes", "--scenes 'HomeScene HomeScene/LearnTile'", "--scenes takes scene names, not HomeScene/LearnTile"},
};

// GoogleTest wants unique names of letters, digits and underscores: "no runs" becomes "no_runs",
// and names differing only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Cases, StartupFigures, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string n = info.param.name;
  std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n;
});

}  // namespace
}  // namespace hj::test
