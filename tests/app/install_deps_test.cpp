// scripts/install-deps while another apt holds the package lock: it waits,
// a bounded time, and says so in one line when the lock stays taken. A fake
// apt-get on PATH stands for the package tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

void Script(const fs::path& file, const std::string& body) {
  std::ofstream(file) << "#!/bin/sh\n" << body;
  fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

struct Row {
  const char* name;
  int lockedCalls;  // apt-get calls that find the lock taken
  const char* wait;
  int exitCode;
  const char* said;  // in stderr
};

class InstallDeps : public ::testing::TestWithParam<Row> {};

TEST_P(InstallDeps, WaitsForThePackageLock) {
  const Row& row = GetParam();
  fs::path dir = TempPath("_install_deps"), bin = dir / "bin";
  fs::create_directories(bin);
  // Every package missing; apt-get locked for the first calls; sudo runs as is.
  Script(bin / "dpkg-query", "exit 1\n");
  Script(bin / "sudo", "exec \"$@\"\n");
  Script(bin / "apt-get", "n=$(cat \"" + (dir / "calls").string() + "\" 2>/dev/null || echo 0)\n"
                          "echo $((n + 1)) > \"" + (dir / "calls").string() + "\"\n"
                          "if [ $n -lt " + std::to_string(row.lockedCalls) + " ]; then\n"
                          "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 1' >&2\n"
                          "  exit 100\nfi\nexit 0\n");
  const std::string err = (dir / "err").string();
  const std::string cmd = "PATH='" + bin.string() + "':\"$PATH\" HIJAIYAH_APT_LOCK_WAIT=" + row.wait + " '" +
                          HJ_SOURCE_DIR + "/scripts/install-deps' >/dev/null 2>'" + err + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), row.exitCode) << ReadText(err);
  const std::string said = ReadText(err);
  EXPECT_NE(said.find(row.said), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), row.exitCode ? 1 : 0) << said;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

const Row kRows[] = {
    {"the lock is let go while it waits", 2, "60", 0, ""},
    {"the lock stays taken past the wait", 1000, "3", 1, "the package lock was still held after 3 s"},
};

INSTANTIATE_TEST_SUITE_P(Lock, InstallDeps, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

}  // namespace
}  // namespace hj::test
