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

  // What a desktop finds: the menu entry, the icon in the hicolor theme and
  // the AppStream metadata, named by the app's id, each valid by the tools
  // that read them.
  const std::string id = "studio.hijaiyah.Hijaiyah";
  const fs::path desktop = prefix / "share/applications" / (id + ".desktop");
  const fs::path icon = prefix / "share/icons/hicolor/256x256/apps" / (id + ".png");
  const fs::path metainfo = prefix / "share/metainfo" / (id + ".metainfo.xml");
  ASSERT_TRUE(fs::is_regular_file(desktop));
  ASSERT_TRUE(fs::is_regular_file(icon));
  ASSERT_TRUE(fs::is_regular_file(metainfo));
  const std::string entry = ReadText(desktop.string());
  EXPECT_NE(entry.find("\nExec=hijaiyah\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;
  EXPECT_EQ(RunIn("/usr/bin/desktop-file-validate", {desktop.string()}, elsewhere, err), 0) << err;
  EXPECT_EQ(RunIn("/usr/bin/appstreamcli", {"validate", "--no-net", metainfo.string()}, elsewhere, err), 0) << err;
  // A PNG of the size its folder says.
  {
    std::ifstream png(icon, std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(be32(16), 256);
    EXPECT_EQ(be32(20), 256);
  }
  // The metadata's release is the binary's version.
  const std::string version = RunHijaiyah({"--version"}).out;
  ASSERT_EQ(version.rfind("hijaiyah ", 0), 0u) << version;
  const std::string number = version.substr(9, version.size() - 10);
  EXPECT_NE(ReadText(metainfo.string()).find("release version=\"" + number + "\""), std::string::npos) << number;
  std::error_code ec;
  fs::remove_all(prefix, ec);
  fs::remove_all(elsewhere, ec);
}

}  // namespace
}  // namespace hj::test
