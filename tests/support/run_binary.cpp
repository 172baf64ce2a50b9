#include "support/run_binary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace hj::test {

const std::string& ProcessTag() {
  static const std::string tag = [] {
    std::random_device entropy;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(entropy()));
    return std::to_string(::getpid()) + "_" + hex;
  }();
  return tag;
}

std::string TempPath(const std::string& suffix) {
  static std::atomic<int> n{0};
  auto dir = std::filesystem::temp_directory_path() / ("hj_test_" + ProcessTag());
  std::filesystem::create_directories(dir);
  return (dir / (std::to_string(n++) + suffix)).string();
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

namespace {
// Runs binary with args and this environment, its output in files; killed
// after timeoutSeconds when that is above 0.
BoundedResult Spawn(const std::string& binary, const std::vector<std::string>& args, char* const* envp,
                    double timeoutSeconds) {
  std::string outFile = TempPath(".out"), errFile = TempPath(".err");
  std::vector<std::string> all{binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  BoundedResult r;
  pid_t pid;
  auto start = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), envp) == 0) {
    int status = 0;
    struct rusage usage {};
    while (true) {
      if (timeoutSeconds <= 0) {
        wait4(pid, &status, 0, &usage);
        break;
      }
      pid_t done = wait4(pid, &status, WNOHANG, &usage);
      if (done == pid) break;
      r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (r.seconds > timeoutSeconds) {
        r.timedOut = true;
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.peakKiB = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = ReadText(outFile);
  r.err = ReadText(errFile);
  return r;
}
}  // namespace

RunResult RunHijaiyah(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  return RunHijaiyahAt(HJ_BINARY, args, env);
}

BoundedResult RunHijaiyahAt(const std::string& binary, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env, double timeoutSeconds) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  std::string emptyData = TempPath(".data");
  std::filesystem::create_directories(emptyData);
  vars["XDG_DATA_HOME"] = emptyData;
  for (const auto& [k, v] : env) {
    if (v.empty()) {
      vars.erase(k);
    } else {
      vars[k] = v;
    }
  }
  std::vector<std::string> strings;
  for (const auto& [k, v] : vars) strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& kv : strings) envp.push_back(kv.data());
  envp.push_back(nullptr);
  return Spawn(binary, args, envp.data(), timeoutSeconds);
}

BoundedResult RunHijaiyahBounded(const std::vector<std::string>& args, double timeoutSeconds) {
  return Spawn(HJ_BINARY, args, environ, timeoutSeconds);
}

namespace {
RunResult RunInXvfbOnce(const std::vector<std::string>& args, const std::string& extraEnv) {
  std::vector<std::string> all = {"xvfb-run", "-a", "-s", "-screen 0 2560x1600x24", HJ_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.push_back(*e);
  if (!extraEnv.empty()) envText.push_back(extraEnv);
  std::vector<char*> env;
  for (auto& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  std::string errFile = TempPath(".err");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  RunResult r;
  r.exitCode = 127;
  pid_t pid;
  if (posix_spawnp(&pid, "xvfb-run", &fa, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.err = ReadText(errFile);
  return r;
}
}  // namespace

RunResult RunHijaiyahInXvfb(const std::vector<std::string>& args, const std::string& extraEnv) {
  RunResult r;
  for (int attempt = 0; attempt < 4; ++attempt) {
    r = RunInXvfbOnce(args, extraEnv);
    if (r.exitCode == 0 || r.err.find("Xvfb failed to start") == std::string::npos) break;
    usleep(200000 * (attempt + 1) + 50000 * (getpid() % 4));
  }
  if (r.exitCode != 0 && (r.exitCode == 127 || r.err.find("no display") != std::string::npos ||
                          r.err.find("xvfb-run") != std::string::npos))
    r.exitCode = kNoXServer;
  return r;
}

}  // namespace hj::test
