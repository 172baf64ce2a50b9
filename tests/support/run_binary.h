#pragma once
#include <string>
#include <vector>

namespace hj::test {

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// Runs the hijaiyah binary with these arguments (no shell), capturing output.
RunResult RunHijaiyah(const std::vector<std::string>& args);

struct BoundedResult : RunResult {
  bool timedOut = false;
  long peakKiB = 0;  // the child's peak resident memory
  double seconds = 0;
};
// The same, killed after timeoutSeconds; reports time and peak memory.
BoundedResult RunHijaiyahBounded(const std::vector<std::string>& args, double timeoutSeconds);
// A tag unique to this test process, for naming its temporary folders: the
// process id alone repeats where every process has the same one (a browser
// build's test programs under Node all report 42).
const std::string& ProcessTag();
// A fresh temporary file path with this suffix.
std::string TempPath(const std::string& suffix);
std::string ReadText(const std::string& file);
void WriteText(const std::string& file, const std::string& text);

}  // namespace hj::test
