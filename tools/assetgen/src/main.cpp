// assetgen: builds the resource store (pictures, voices, sounds, interface art) from the
// spelling table, and draws the contact sheets for checking it by eye.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "art.h"
#include "card.h"
#include "fonts.h"
#include "hash.h"
#include "manifest.h"
#include "plan.h"
#include "pool.h"
#include "sheets.h"
#include "lookalike.h"
#include "tracing.h"
#include "sound.h"
#include "speech.h"
#include "spelling.h"
#include "text_render.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

constexpr const char* kUsage =
    "usage: assetgen --data DIR --out DIR [--jobs N] [--quiet]\n"
    "       assetgen --data DIR --store DIR --sheets DIR\n";

struct Options {
  std::string data;
  std::string out;
  std::string store;
  std::string sheets;
  int jobs = 0;
  bool quiet = false;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "assetgen: " << problem << '\n' << kUsage;
  std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(a + " needs a value");
      return argv[++i];
    };
    if (a == "--data") {
      o.data = value();
    } else if (a == "--out") {
      o.out = value();
    } else if (a == "--store") {
      o.store = value();
    } else if (a == "--sheets") {
      o.sheets = value();
    } else if (a == "--jobs") {
      std::string v = value();
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1 || n > 256) Usage("--jobs takes a number from 1 to 256, not " + v);
      o.jobs = static_cast<int>(n);
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      Usage("unknown option " + a);
    }
  }
  if (o.data.empty()) Usage("--data is required");
  if (o.sheets.empty() == o.out.empty()) Usage("give either --out or --sheets");
  if (!o.sheets.empty() && o.store.empty()) Usage("--sheets needs --store");
  return o;
}

// Heavier outputs first, so the last worker to finish is not left with a background.
int Cost(const Output& o) {
  if (o.recipe == "synth:music") return 100;
  if (o.width * o.height >= 1000000) return 90;
  if (o.kind == OutputKind::Sound) return 10;
  return 5;
}

class Progress {
 public:
  explicit Progress(bool quiet) : quiet_(quiet), tty_(isatty(STDOUT_FILENO)) {}
  void Update(int done, int total) {
    if (quiet_ || total == 0) return;
    int tenth = done * 10 / total;
    if (tty_) {
      if (done == last_) return;
      std::printf("\rassetgen: %d/%d files (%d%%)", done, total, done * 100 / total);
      if (done == total) std::printf("\n");
      std::fflush(stdout);
    } else if (tenth != lastTenth_) {
      std::printf("assetgen: %d/%d files (%d%%)\n", done, total, done * 100 / total);
      std::fflush(stdout);
      lastTenth_ = tenth;
    }
    last_ = done;
  }

 private:
  bool quiet_, tty_;
  int last_ = -1, lastTenth_ = -1;
};

// A stored file name the manifest may ask us to delete: plainly inside the store.
bool IsSafeStorePath(const std::string& p) {
  fs::path path(p);
  if (path.empty() || path.is_absolute()) return false;
  for (const auto& part : path) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

int Build(const Options& options) {
  auto started = std::chrono::steady_clock::now();
  auto spelling = LoadSpelling(options.data + "/spelling.tsv");
  Fonts fonts = FindFonts();
  Voice voice = Voice::Open();
  if (voice.SampleRate() != kSampleRate) {
    throw std::runtime_error("espeak-ng speaks at " + std::to_string(voice.SampleRate()) + " Hz, expected " +
                             std::to_string(kSampleRate));
  }
  auto plan = BuildPlan(spelling);
  AddTracingOutputs(plan, spelling, LoadStrokeGuides(options.data + "/strokes.tsv", spelling));
  AddLookAlikeOutputs(plan, spelling);

  // The generator is an input of everything it makes: a changed tool redoes the store.
  std::string generator = HashFile("/proc/self/exe");
  std::vector<std::string> inputs(plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const auto& o = plan[i];
    Hasher h;
    h.Add(generator).Add(o.InputsKey());
    if (o.kind == OutputKind::Picture) h.Add(fonts.identity);
    if (o.recipe == "speech") h.Add(voice.Identity());
    inputs[i] = h.Hex();
  }

  fs::create_directories(options.out);
  const std::string manifestFile = options.out + "/manifest.tsv";
  auto previous = ReadManifest(manifestFile);
  std::vector<int> todo;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    auto it = previous.find(plan[i].File());
    bool fresh = it != previous.end() && it->second.inputs == inputs[i] && fs::exists(options.out + "/" + plan[i].File());
    if (!fresh) todo.push_back(static_cast<int>(i));
  }
  std::stable_sort(todo.begin(), todo.end(), [&](int a, int b) { return Cost(plan[a]) > Cost(plan[b]); });

  int workers = options.jobs > 0 ? options.jobs : AvailableCpus();
  if (!options.quiet) {
    std::printf("assetgen: %zu files in the store, %zu to make, %d workers\n", plan.size(), todo.size(),
                std::min<int>(workers, std::max<int>(1, static_cast<int>(todo.size()))));
    std::fflush(stdout);
  }

  // Each worker process builds its own renderer on first use; the voice it inherits. What
  // each clip says comes back to this process for the manifest.
  std::unique_ptr<TextRenderer> renderer;
  SharedTexts phonemes(static_cast<int>(todo.size()), 4096);
  auto work = [&](int k) {
    const Output& o = plan[static_cast<std::size_t>(todo[static_cast<std::size_t>(k)])];
    std::string file = options.out + "/" + o.File();
    if (o.kind == OutputKind::Picture) {
      if (!renderer) renderer = std::make_unique<TextRenderer>(fonts);
      if (o.recipe == "card") {
        RenderCard(*renderer, o, file);
      } else if (!RenderTracing(*renderer, o, file) && !RenderLookAlike(*renderer, o, file)) {
        RenderArt(*renderer, o, file);
      }
      return;
    }
    std::vector<float> samples;
    if (o.recipe == "speech") {
      Reading reading = SpeakAsTaught(voice, o.speech);
      phonemes.Set(k, reading.phonemes + '\t' + PhoneLengths(reading, voice.SampleRate()));
      samples = TrimAndLevel(reading.samples, kSampleRate);
    } else {
      samples = Synthesize(o.recipe.substr(6), kSampleRate);
    }
    double seconds = double(samples.size()) / kSampleRate;
    bool music = o.recipe == "synth:music";
    if (seconds < kMinClipSeconds || (!music && seconds > kMaxClipSeconds)) {
      throw std::runtime_error(o.File() + " lasts " + std::to_string(seconds) + " s, outside " +
                               std::to_string(kMinClipSeconds) + " to " + std::to_string(kMaxClipSeconds) + " s");
    }
    WriteWav(file, samples, kSampleRate);
  };
  Progress progress(options.quiet);
  if (!todo.empty()) {
    RunInWorkers(static_cast<int>(todo.size()), workers, work,
                 [&](int done, int total) { progress.Update(done, total); });
  }

  // Files an earlier run made that the plan no longer holds.
  std::set<std::string> current;
  for (const auto& o : plan) current.insert(o.File());
  int removed = 0;
  for (const auto& [file, entry] : previous) {
    if (current.count(file) || !IsSafeStorePath(file)) continue;
    std::error_code ec;
    if (fs::remove(options.out + "/" + file, ec)) ++removed;
  }

  std::map<std::size_t, std::string> said;  // plan index: the phonemes of a clip made now
  for (std::size_t k = 0; k < todo.size(); ++k) said[static_cast<std::size_t>(todo[k])] = phonemes.Get(static_cast<int>(k));
  std::vector<ManifestEntry> entries;
  entries.reserve(plan.size());
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const auto& o = plan[i];
    std::string listing, lengths;
    if (o.recipe == "speech") {
      auto made = said.find(i);
      if (made != said.end()) {
        auto tab = made->second.find('\t');
        listing = made->second.substr(0, tab);
        lengths = tab == std::string::npos ? "" : made->second.substr(tab + 1);
      } else {
        listing = previous.at(o.File()).phonemes;
        lengths = previous.at(o.File()).lengths;
      }
    }
    entries.push_back({o.File(), o.kind == OutputKind::Picture ? "picture" : "sound", o.text,
                       o.recipe == "speech" ? o.speech : "", listing, inputs[i], lengths});
  }
  WriteManifest(manifestFile, entries);

  if (!options.quiet) {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: store ready in %s: %zu made, %zu unchanged, %d removed, %.1f s\n", options.out.c_str(),
                todo.size(), plan.size() - todo.size(), removed, seconds);
  }
  return 0;
}

int Sheets(const Options& options) {
  auto spelling = LoadSpelling(options.data + "/spelling.tsv");
  auto plan = BuildPlan(spelling);
  AddTracingOutputs(plan, spelling, LoadStrokeGuides(options.data + "/strokes.tsv", spelling));
  AddLookAlikeOutputs(plan, spelling);
  Fonts fonts = FindFonts();
  TextRenderer text(fonts);
  for (const auto& file : WriteSheets(text, plan, options.store, options.sheets)) std::printf("assetgen: wrote %s\n", file.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseArgs(argc, argv);
  try {
    return options.sheets.empty() ? Build(options) : Sheets(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
  }
  return 1;
}
