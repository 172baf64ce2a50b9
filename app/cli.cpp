#include "cli.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <tuple>
#include <utility>

namespace hj {

const char* UsageText() {
  return "usage: hijaiyah [OPTION]...\n"
         "Opens the app in a window at the scene of build index 0.\n"
         "  --headless              no window, no sound; frames of exactly 1/60 s; one frame unless told\n"
         "  --frames N              end after N frames (a window otherwise runs until it is closed)\n"
         "  --size WxH              window size in points, headless picture in pixels (1280x720, 800x480)\n"
         "  --fullscreen            fill the screen\n"
         "  --scene NAME|FILE.json  start in this scene of the build list, or in a scene file\n"
         "  --category N            the current category at start\n"
         "  --index N               the current item of the category at start\n"
         "  --seed N                seed of the random generator (default 0)\n"
         "  --replay FILE           input events, one a line: FRAME EVENT ARGS (see README.md)\n"
         "  --dump FILE             the app's state as JSON after the last frame\n"
         "  --screenshot FILE       a PNG of the last frame\n"
         "  --debug                 print the engine's log, debug lines included, at the end\n"
         "  --editor                run as inside the editor (development warnings on)\n"
         "  --network on|off        network reachable or not (default: the system says; headless: off)\n"
         "  --resources DIR         the resource store to read (a folder with manifest.tsv)\n"
         "  --overlay DIR           a teacher's own recordings and pictures, in place of the store's\n"
         "  --ads none|test         the offline ad layer: none (default) or test ads and consent form\n"
         "  --version               the app's version\n"
         "  -h, --help              this text\n"
         "Environment: HIJAIYAH_PRESENT=auto|surface|gpu picks how frames reach the window (auto).\n";
}

namespace {
bool ToInt(const char* s, long long lo, long long hi, long long& out) {
  const char* end = s + std::strlen(s);
  auto [p, ec] = std::from_chars(s, end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// The option at argv[i] and the value after it; the first fault it meets
// becomes the one error line.
class OptionReader {
 public:
  OptionReader(int argc, char** argv, int& i, std::string& error)
      : option(argv[i]), argc_(argc), argv_(argv), i_(i), error_(error) {}

  const std::string option;

  bool Fail(std::string line) {
    error_ = std::move(line);
    return false;
  }

  // The next argument, or nothing when the line ends here.
  const char* Value(const char* what) {
    if (i_ + 1 >= argc_) {
      Fail(option + " needs " + what);
      return nullptr;
    }
    return argv_[++i_];
  }

  bool Number(long long lo, long long hi, long long& out) {
    const char* v = Value("a number");
    if (!v) return false;
    if (!ToInt(v, lo, hi, out))
      return Fail(option + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                  ", got \"" + v + "\"");
    return true;
  }

  // A file or folder name, which may not be empty.
  bool Name(const char* what, std::string& out) {
    const char* v = Value(what);
    if (!v) return false;
    if (!*v) return Fail(option + ": the name is empty");
    out = v;
    return true;
  }

  // One of two words.
  bool Word(const char* first, const char* second, std::string& out) {
    const std::string either = std::string(first) + " or " + second;
    const char* v = Value(either.c_str());
    if (!v) return false;
    out = v;
    if (out != first && out != second) return Fail(option + ": expected " + either + ", got \"" + out + "\"");
    return true;
  }

 private:
  int argc_;
  char** argv_;
  int& i_;
  std::string& error_;
};

// At most an 8K screen, upright or on its side: a larger picture takes
// gigabytes and seconds a frame.
bool ReadSize(OptionReader& r, Options& o) {
  const char* v = r.Value("WIDTHxHEIGHT");
  if (!v) return false;
  std::string s = v;
  auto x = s.find('x');
  long long w = 0, h = 0;
  if (x == std::string::npos || !ToInt(s.substr(0, x).c_str(), 16, kMaxSizeSide, w) ||
      !ToInt(s.substr(x + 1).c_str(), 16, kMaxSizeSide, h) || w * h > kMaxSizePixels)
    return r.Fail("--size: expected WIDTHxHEIGHT such as 1280x720 (16 to " + std::to_string(kMaxSizeSide) +
                  " each, at most 7680x4320 in all), got \"" + s + "\"");
  o.width = static_cast<int>(w);
  o.height = static_cast<int>(h);
  o.sizeGiven = true;
  return true;
}

bool ReadOption(OptionReader& r, Options& o) {
  const std::string& a = r.option;
  static const std::pair<const char*, bool Options::*> kSwitches[] = {
      {"--headless", &Options::headless}, {"--fullscreen", &Options::fullscreen}, {"--debug", &Options::debug},
      {"--editor", &Options::editor},     {"--help", &Options::help},             {"-h", &Options::help},
      {"--version", &Options::version}};
  for (const auto& [name, on] : kSwitches)
    if (a == name) {
      o.*on = true;
      return true;
    }
  static const std::pair<const char*, std::optional<int> Options::*> kInts[] = {
      {"--category", &Options::category}, {"--index", &Options::index}, {"--seed", &Options::seed}};
  for (const auto& [name, value] : kInts)
    if (a == name) {
      long long n = 0;
      if (!r.Number(INT_MIN, INT_MAX, n)) return false;
      o.*value = static_cast<int>(n);
      return true;
    }
  static const std::tuple<const char*, const char*, std::string Options::*> kNames[] = {
      {"--replay", "a file name", &Options::replay},   {"--dump", "a file name", &Options::dump},
      {"--screenshot", "a file name", &Options::screenshot}, {"--resources", "a folder", &Options::resources},
      {"--overlay", "a folder", &Options::overlay}};
  for (const auto& [name, what, value] : kNames)
    if (a == name) return r.Name(what, o.*value);

  if (a == "--frames") {
    long long n = 0;
    if (!r.Number(0, 100000000, n)) return false;
    o.frames = n;
    return true;
  }
  if (a == "--size") return ReadSize(r, o);
  if (a == "--scene") {
    const char* v = r.Value("a scene name");
    if (!v) return false;
    o.scene = v;
    return !o.scene.empty() || r.Fail("--scene: the scene name is empty");
  }
  if (a == "--network") {
    std::string s;
    if (!r.Word("on", "off", s)) return false;
    o.network = s == "on";
    return true;
  }
  if (a == "--ads") return r.Word("none", "test", o.ads);
  return r.Fail("unknown option \"" + a + "\" (see --help)");
}
}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    OptionReader r(argc, argv, i, error);
    if (!ReadOption(r, o)) return std::nullopt;
  }
  return o;
}

}  // namespace hj
