// Hostile surroundings of a run, through the real binary: outputs into a
// full device, past the file size limit, into a named pipe, over an input,
// under a signal; closed standard descriptors; folders that cannot be looked
// at. An output is whole or not there (the old file untouched, no temporary
// file left), a refusal is one line and exit code 2, and nothing hangs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"

extern char** environ;

namespace hj::test {
namespace {
namespace fs = std::filesystem;

struct Launch {
  std::vector<std::string> args;                // after the binary
  std::vector<std::string> wrapper;             // a program that runs the binary (xvfb-run ...), or none
  std::map<std::string, std::string> env;       // set, or with an empty value removed
  std::vector<int> closed;                      // standard descriptors closed in the child
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool asNobody = false;                        // when the tests run as root: an ordinary user
  int signal = 0;                               // sent once signalWhen(pid) holds
  std::function<bool(pid_t)> signalWhen;
};

Launch Cmd(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
  Launch l;
  l.args = std::move(args);
  l.env = std::move(env);
  return l;
}

struct Outcome {
  int exitCode = -1;
  bool timedOut = false;
  std::string err;
};

// Whether the process has a handler of its own for this signal (its SigCgt mask).
bool Catches(pid_t pid, int signal) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

Outcome Start(const fs::path& dir, const Launch& l, double timeoutSeconds = 60) {
  std::vector<std::string> argv = l.wrapper;
  argv.push_back(HJ_BINARY);
  argv.insert(argv.end(), l.args.begin(), l.args.end());
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    if (auto eq = kv.find('='); eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  fs::create_directories(dir / "data");
  vars["XDG_DATA_HOME"] = (dir / "data").string();
  for (const auto& [k, v] : l.env) {
    if (v.empty())
      vars.erase(k);
    else
      vars[k] = v;
  }
  std::vector<std::string> envText;
  for (const auto& [k, v] : vars) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string errFile = (dir / "stderr.txt").string();
  const bool nobody = l.asNobody && ::geteuid() == 0;

  pid_t pid = ::fork();
  if (pid == 0) {
    int devNull = ::open("/dev/null", O_RDWR);
    int errFd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(devNull, 0);
    ::dup2(devNull, 1);
    ::dup2(errFd, 2);
    ::close(devNull);
    ::close(errFd);
    for (int fd : l.closed) ::close(fd);
    struct rlimit limit {l.fileSizeLimit, l.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Past the limit a write fails instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    if (nobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
    if (l.wrapper.empty())
      ::execve(HJ_BINARY, args.data(), envp.data());
    else
      ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  Outcome o;
  const auto start = std::chrono::steady_clock::now();
  bool signalled = false;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (l.signal && !signalled && l.signalWhen(pid)) {
      ::kill(pid, l.signal);
      signalled = true;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(timeoutSeconds)) {
      o.timedOut = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.err = ReadText(errFile);
  return o;
}

std::string Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

std::vector<std::string> TempFilesIn(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec))
    if (d->path().filename().string().rfind(".hijaiyah-output-", 0) == 0) out.push_back(d->path().string());
  return out;
}

// A scene whose dump is tens of megabytes: writing it takes a while.
std::string BigScene(const fs::path& dir) {
  std::string scene = R"({"objects": [)";
  for (int i = 0; i < 40; ++i)
    scene += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i) + std::string(1 << 20, 'x') + R"("})";
  return Write(dir / "Big.json", scene + "]}");
}

bool WholeJson(const fs::path& file) {
  std::ifstream in(file);
  return in && !nlohmann::json::parse(in, nullptr, false).is_discarded();
}

struct Row {
  const char* name;
  std::function<Launch(const fs::path& dir)> setup;
  int exitCode;
  // A part of stderr's one line; nullptr: nothing said at all; "": not looked at.
  const char* message;
  std::function<void(const fs::path& dir)> check = nullptr;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

void OldDumpKept(const fs::path& dir) {
  EXPECT_EQ(ReadText((dir / "dump.json").string()), "the old dump");
}

const Row kRows[] = {
    {"a dump into a full device", [](auto&) { return Cmd({"--headless", "--dump", "/dev/full"}); }, 2,
     "--dump: /dev/full: cannot be written (No space left on device)"},
    {"a screenshot into a full device", [](auto&) { return Cmd({"--headless", "--screenshot", "/dev/full"}); }, 2,
     "--screenshot: /dev/full: cannot be written (No space left on device)"},
    {"a dump past the file size limit leaves the old one",
     [](const fs::path& d) {
       Write(d / "dump.json", "the old dump");
       Launch l = Cmd({"--headless", "--dump", (d / "dump.json").string()});
       l.fileSizeLimit = 4096;
       return l;
     },
     2, "cannot be written (File too large)", OldDumpKept},
    {"a screenshot past the file size limit leaves the old one",
     [](const fs::path& d) {
       Write(d / "shot.png", "the old picture");
       Launch l = Cmd({"--headless", "--screenshot", (d / "shot.png").string()});
       l.fileSizeLimit = 2000;  // stderr too is held to it
       return l;
     },
     2, "cannot be written (File too large)",
     [](const fs::path& d) { EXPECT_EQ(ReadText((d / "shot.png").string()), "the old picture"); }},
    {"SIGTERM while a large dump is written",
     [](const fs::path& d) {
       Write(d / "dump.json", "the old dump");
       Launch l = Cmd({"--headless", "--scene", BigScene(d), "--dump", (d / "dump.json").string()});
       l.signal = SIGTERM;
       l.signalWhen = [d](pid_t) { return !TempFilesIn(d).empty(); };
       return l;
     },
     0, nullptr, [](const fs::path& d) { EXPECT_TRUE(WholeJson(d / "dump.json")); }},
    {"a named pipe whose reader comes late",
     [](const fs::path& d) {
       ::mkfifo((d / "pipe").c_str(), 0600);
       return Cmd({"--headless", "--dump", (d / "pipe").string()});
     },
     0, nullptr, nullptr /* the reader is started by the test */},
    {"--dump naming the --replay file",
     [](const fs::path& d) {
       auto r = Write(d / "w.txt", "0 tap 1 1\n");
       return Cmd({"--headless", "--replay", r, "--dump", r});
     },
     2, "--dump: ", [](const fs::path& d) { EXPECT_EQ(ReadText((d / "w.txt").string()), "0 tap 1 1\n"); }},
    {"--screenshot naming the --scene file by another path",
     [](const fs::path& d) {
       auto s = Write(d / "Mine.json", R"({"objects": []})");
       return Cmd({"--headless", "--scene", s, "--screenshot", (d / "sub/../Mine.json").string()});
     },
     2, "is the --scene file", [](const fs::path& d) { EXPECT_EQ(ReadText((d / "Mine.json").string()), R"({"objects": []})"); }},
    {"--dump and --screenshot on one path",
     [](const fs::path& d) {
       return Cmd({"--headless", "--dump", (d / "out").string(), "--screenshot", (d / "./out").string()});
     },
     2, "is the --screenshot file", [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "out")); }},
    {"a dump through a link",
     [](const fs::path& d) {
       Write(d / "real.json", "the old dump");
       fs::create_symlink("real.json", d / "dump.json");
       return Cmd({"--headless", "--dump", (d / "dump.json").string()});
     },
     0, nullptr,
     [](const fs::path& d) {
       EXPECT_TRUE(fs::is_symlink(d / "dump.json")) << "the link stays";
       EXPECT_TRUE(WholeJson(d / "real.json"));
     }},
    {"a newline in an output name",
     [](const fs::path& d) { return Cmd({"--headless", "--dump", (d / "no\nsuch/dump.json").string()}); }, 2,
     "no\\nsuch/dump.json"},
    {"stdin, stdout and stderr closed",
     [](const fs::path& d) {
       Launch l = Cmd({"--headless", "--frames", "5", "--debug", "--dump", (d / "dump.json").string()});
       l.closed = {0, 1, 2};
       return l;
     },
     0, nullptr, [](const fs::path& d) { EXPECT_TRUE(WholeJson(d / "dump.json")); }},
    {"a window with stderr closed",
     [](const fs::path& d) {
       Launch l = Cmd({"--frames", "20", "--debug", "--size", "320x200", "--dump", (d / "dump.json").string()});
       // Only the app's stderr is closed, not the X server's.
       l.wrapper = {"xvfb-run", "-a", "-s", "-screen 0 640x480x24", "sh", "-c", "exec \"$0\" \"$@\" 2>&-"};
       return l;
     },
     0, "", [](const fs::path& d) { EXPECT_TRUE(WholeJson(d / "dump.json")); }},
    {"XDG_DATA_HOME through a symlink loop",
     [](const fs::path& d) {
       fs::create_symlink(d / "loop", d / "loop");
       return Cmd({"--headless", "--dump", (d / "dump.json").string()}, {{"XDG_DATA_HOME", (d / "loop").string()}});
     },
     0, "overlay folder: ", [](const fs::path& d) { EXPECT_TRUE(WholeJson(d / "dump.json")); }},
    {"XDG_DATA_HOME with a 300-byte name",
     [](const fs::path& d) {
       return Cmd({"--headless", "--dump", (d / "dump.json").string()},
                  {{"XDG_DATA_HOME", (d / std::string(300, 'x')).string()}});
     },
     0, "File name too long", [](const fs::path& d) { EXPECT_TRUE(WholeJson(d / "dump.json")); }},
    {"--overlay through a symlink loop",
     [](const fs::path& d) {
       fs::create_symlink(d / "loop", d / "loop");
       return Cmd({"--headless", "--overlay", (d / "loop/mine").string(), "--dump", (d / "dump.json").string()});
     },
     0, "--overlay: ", [](const fs::path& d) { EXPECT_TRUE(WholeJson(d / "dump.json")); }},
    {"a home the user cannot enter",
     [](const fs::path& d) {
       fs::create_directories(d / "home/.local/share/hijaiyah/overlay");
       fs::permissions(d / "home", fs::perms::owner_all);
       if (::geteuid() != 0) fs::permissions(d / "home", fs::perms::none);
       fs::permissions(d, fs::perms::all);
       Launch l = Cmd({"--headless", "--dump", (d / "dump.json").string()},
                      {{"HOME", (d / "home").string()}, {"XDG_DATA_HOME", ""}});
       l.asNobody = true;
       return l;
     },
     0, "Permission denied", [](const fs::path& d) { EXPECT_TRUE(WholeJson(d / "dump.json")); }},
};

class HostileOutput : public ::testing::TestWithParam<Row> {};

TEST_P(HostileOutput, IsWholeOrRefusedInOneLine) {
  const Row& row = GetParam();
  fs::path dir = fs::path(TempPath("_hostile_out"));
  fs::create_directories(dir);
  Launch l = row.setup(dir);
  if (!l.wrapper.empty() && ::access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no xvfb-run";
  std::string piped;
  std::thread reader;
  if (fs::is_fifo(dir / "pipe"))
    reader = std::thread([&] {
      // Late: the run is well under way, or over, before anyone reads.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      piped = ReadText((dir / "pipe").string());
    });
  Outcome o = Start(dir, l);
  for (int attempt = 0; !l.wrapper.empty() && attempt < 3 && o.err.find("Xvfb failed") != std::string::npos; ++attempt)
    o = Start(dir, l);
  if (reader.joinable()) reader.join();
  ASSERT_FALSE(o.timedOut) << row.name;
  EXPECT_EQ(o.exitCode, row.exitCode) << row.name << "\n" << o.err;
  if (row.exitCode == 2) {
    EXPECT_NE(o.err.find(row.message), std::string::npos) << row.name << ": " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << row.name << ": " << o.err;
  } else if (!row.message) {
    EXPECT_EQ(o.err, "") << row.name;
  } else if (*row.message) {
    EXPECT_NE(o.err.find(row.message), std::string::npos) << row.name << ": " << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << row.name << ": " << o.err;
  }
  if (fs::is_fifo(dir / "pipe")) {
    EXPECT_FALSE(nlohmann::json::parse(piped, nullptr, false).is_discarded()) << piped.size();
  }
  if (row.check) row.check(dir);
  EXPECT_EQ(TempFilesIn(dir), std::vector<std::string>{}) << row.name;
  std::error_code ec;
  fs::permissions(dir / "home", fs::perms::owner_all, ec);
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Surroundings, HostileOutput, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

// Each quit signal ends a long run as closing its window does: the loop
// stops and the outputs are written whole.
class QuitSignal : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignal, EndsTheRunWithItsOutputs) {
  fs::path dir = fs::path(TempPath("_quit_signal"));
  fs::create_directories(dir);
  Launch l = Cmd({"--headless", "--frames", "100000000", "--dump", (dir / "dump.json").string()});
  l.signal = GetParam();
  l.signalWhen = [s = GetParam()](pid_t pid) { return Catches(pid, s); };
  Outcome o = Start(dir, l);
  ASSERT_FALSE(o.timedOut);
  EXPECT_EQ(o.exitCode, 0) << o.err;
  std::ifstream in(dir / "dump.json");
  auto dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_LT(dump["frame"].get<long long>(), 100000000);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace hj::test
