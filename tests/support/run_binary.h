#pragma once
#include <map>
#include <string>
#include <vector>

namespace hj::test {

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// Runs the hijaiyah binary with these arguments (no shell), capturing output. The
// environment is the test's, with XDG_DATA_HOME pointing at an empty folder so that no
// per-user overlay of the machine leaks in; env sets (or, with an empty value, clears)
// variables on top.
RunResult RunHijaiyah(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});

struct BoundedResult : RunResult {
  bool timedOut = false;
  long peakKiB = 0;  // the child's peak resident memory
  double seconds = 0;
};
// The same, killed after timeoutSeconds; reports time and peak memory.
BoundedResult RunHijaiyahBounded(const std::vector<std::string>& args, double timeoutSeconds);
// RunHijaiyah with another copy of the binary (one beside scenes of its
// own), killed after timeoutSeconds when that is above 0.
BoundedResult RunHijaiyahAt(const std::string& binary, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env = {}, double timeoutSeconds = 0);
// Runs the binary in a window on a private X server (xvfb-run on PATH, no
// shell, a retry when parallel tests race for a server number), with one
// more environment variable ("NAME=value", or empty). exitCode is
// kNoXServer when no X server could be had.
constexpr int kNoXServer = -100;
RunResult RunHijaiyahInXvfb(const std::vector<std::string>& args, const std::string& extraEnv = "");
// A tag unique to this test process, for naming its temporary folders: the
// process id alone repeats where every process has the same one (a browser
// build's test programs under Node all report 42).
const std::string& ProcessTag();
// A fresh temporary file path with this suffix.
std::string TempPath(const std::string& suffix);
std::string ReadText(const std::string& file);
void WriteText(const std::string& file, const std::string& text);

}  // namespace hj::test
