// cmake --install into a fresh prefix, then the installed binary, started
// from another folder, finds its scenes and resource store relative to
// itself and draws home.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"

extern char** environ;

namespace hj::test {
namespace {
namespace fs = std::filesystem;

// Runs a program (no shell) in a working folder; returns its exit code, and its stderr in err.
int RunIn(const fs::path& program, std::vector<std::string> args, const fs::path& cwd, std::string& err) {
  std::string errFile = TempPath(".err");
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int code = -1;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  err = ReadText(errFile);
  return code;
}

TEST(Install, TheInstalledBinaryFindsItsDataAndDrawsHome) {
  fs::path prefix = TempPath("_prefix"), elsewhere = TempPath("_elsewhere");
  fs::create_directories(elsewhere);
  std::string err;
  ASSERT_EQ(RunIn(HJ_CMAKE, {"--install", HJ_BUILD_DIR, "--prefix", prefix.string()}, elsewhere, err), 0) << err;
  const fs::path bin = prefix / "bin" / "hijaiyah";
  ASSERT_TRUE(fs::is_regular_file(bin));

  // The installed build list, not the sources': one scene only.
  WriteText((prefix / "share/hijaiyah/scenes/build.json").string(), R"({"scenes": ["HomeScene"]})");
  EXPECT_EQ(RunIn(bin, {"--headless", "--scene", "LearnMenuScene"}, elsewhere, err), 2);
  EXPECT_NE(err.find("no scene named \"LearnMenuScene\""), std::string::npos) << err;

  ASSERT_EQ(RunIn(bin, {"--headless", "--frames", "30", "--screenshot", "home.png", "--dump", "home.json"}, elsewhere, err), 0)
      << err;
  EXPECT_EQ(err, "");
  std::ifstream in(elsewhere / "home.json");
  ASSERT_TRUE(in);
  auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["scene"]["name"], "HomeScene");
  int pictures = 0;
  for (const auto& o : dump["objects"])
    if (o.contains("image") && o["image"]["sprite"].is_string()) ++pictures;
  EXPECT_GE(pictures, 6) << "the home tiles come from the installed store";
  EXPECT_GT(fs::file_size(elsewhere / "home.png"), 20000u);
  std::error_code ec;
  fs::remove_all(prefix, ec);
  fs::remove_all(elsewhere, ec);
}

}  // namespace
}  // namespace hj::test
