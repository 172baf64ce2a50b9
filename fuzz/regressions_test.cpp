// Every kept input of every fuzz target, through the same entry points the
// fuzzers call: the reproducers of what they once found (fuzz/regressions/)
// and the seed corpora (fuzz/corpus/). A crash, a sanitizer report or a
// broken invariant fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "targets.h"

namespace hj::fuzz {
namespace {
namespace fs = std::filesystem;

struct Target {
  const char* name;
  int (*entry)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {{"scene_file", SceneFile}, {"shared_file", SharedFile}, {"replay", Replay},
                           {"picture", Picture},      {"clip", Clip}};

class KeptInputs : public ::testing::TestWithParam<Target> {};

TEST_P(KeptInputs, RunClean) {
  const Target& t = GetParam();
  int files = 0;
  for (const char* kind : {"regressions", "corpus"}) {
    fs::path dir = fs::path(HJ_FUZZ_DIR) / kind / t.name;
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    for (const auto& f : inputs) {
      SCOPED_TRACE(f.string());
      std::ifstream in(f, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(t.entry(bytes.data(), bytes.size()), 0);
      ++files;
    }
  }
  // Every target has its seeds: an empty folder would test nothing.
  EXPECT_GT(files, 0) << t.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, KeptInputs, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hj::fuzz
