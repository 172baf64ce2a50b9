#include "cli.h"

#include <charconv>
#include <climits>
#include <cstring>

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
}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = a + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    auto intValue = [&](long long lo, long long hi, long long& out) -> bool {
      const char* v = value("a number");
      if (!v) return false;
      if (!ToInt(v, lo, hi, out)) {
        error = a + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ", got \"" + v + "\"";
        return false;
      }
      return true;
    };
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!intValue(0, 100000000, n)) return std::nullopt;
      o.frames = n;
    } else if (a == "--size") {
      const char* v = value("WIDTHxHEIGHT");
      if (!v) return std::nullopt;
      std::string s = v;
      auto x = s.find('x');
      long long w = 0, h = 0;
      // At most an 8K screen, upright or on its side: a larger picture takes
      // gigabytes and seconds a frame.
      if (x == std::string::npos || !ToInt(s.substr(0, x).c_str(), 16, kMaxSizeSide, w) ||
          !ToInt(s.substr(x + 1).c_str(), 16, kMaxSizeSide, h) || w * h > kMaxSizePixels) {
        error = "--size: expected WIDTHxHEIGHT such as 1280x720 (16 to " + std::to_string(kMaxSizeSide) +
                " each, at most 7680x4320 in all), got \"" + s + "\"";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
      o.sizeGiven = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--scene") {
      const char* v = value("a scene name");
      if (!v) return std::nullopt;
      o.scene = v;
      if (o.scene.empty()) {
        error = "--scene: the scene name is empty";
        return std::nullopt;
      }
    } else if (a == "--category" || a == "--index" || a == "--seed") {
      if (!intValue(INT_MIN, INT_MAX, n)) return std::nullopt;
      (a == "--category" ? o.category : a == "--index" ? o.index : o.seed) = static_cast<int>(n);
    } else if (a == "--overlay") {
      const char* v = value("a folder");
      if (!v) return std::nullopt;
      if (!*v) {
        error = a + ": the name is empty";
        return std::nullopt;
      }
      o.overlay = v;
    } else if (a == "--replay" || a == "--dump" || a == "--screenshot" || a == "--resources") {
      const char* v = value(a == "--resources" ? "a folder" : "a file name");
      if (!v) return std::nullopt;
      if (!*v) {
        error = a + ": the name is empty";
        return std::nullopt;
      }
      (a == "--replay" ? o.replay : a == "--dump" ? o.dump : a == "--screenshot" ? o.screenshot : o.resources) = v;
    } else if (a == "--debug") {
      o.debug = true;
    } else if (a == "--editor") {
      o.editor = true;
    } else if (a == "--network") {
      const char* v = value("on or off");
      if (!v) return std::nullopt;
      std::string s = v;
      if (s != "on" && s != "off") {
        error = "--network: expected on or off, got \"" + s + "\"";
        return std::nullopt;
      }
      o.network = s == "on";
    } else if (a == "--ads") {
      const char* v = value("none or test");
      if (!v) return std::nullopt;
      std::string s = v;
      if (s != "none" && s != "test") {
        error = "--ads: expected none or test, got \"" + s + "\"";
        return std::nullopt;
      }
      o.ads = s;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace hj
