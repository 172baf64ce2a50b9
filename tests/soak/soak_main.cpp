// hj_soak: the app's whole build list, headless, under a seeded monkey.
//   hj_soak [--seed N] [--frames N] [--rounds N] [--warm-up N] [--round-frames N]
//           [--memory-at A,B,...] [--watchdog SECONDS] [--screen WxH[@DPI]]
//           [--draw-every N] [--progress N] [--scenes build.json] [--resources DIR]
// Exit 0 when the run ends clean, 1 with its problems listed. A crash, a
// sanitizer report or a hang (the watchdog) ends the process on its own.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "soak/soak.h"

namespace {
// Turns the command line into SoakOptions, hands them to RunSoak, prints the report and derives
// the exit status from its problems. The defaults are set first, so each flag overwrites just its
// own field and a repeated flag takes its last value. Bad input leaves through Usage, which
// doesn't return, so Number and the parsing loop carry no error results. Its status 2 keeps a
// mistyped command apart from a run with problems, which gives 1.
[[noreturn]] void Usage(const std::string& why, int code = 2) {
  if (!why.empty()) std::cerr << "hj_soak: " << why << "\n";
  (code == 0 ? std::cout : std::cerr)
            << "usage: hj_soak [--seed N] [--frames N] [--rounds N] [--warm-up N] [--round-frames N]\n"
            << "               [--memory-at A,B,...] [--watchdog SECONDS] [--screen WxH[@DPI]]\n"
            << "               [--draw-every N] [--progress N] [--scenes build.json] [--resources DIR]\n"
            << "  --rounds N: after the monkey, N rounds through every scene (after --warm-up ones,\n"
            << "  2 by default); the heap on coming home, beyond the caches, must not grow from\n"
            << "  round to round. --memory-at reports the peaks after those numbers of loads.\n";
  std::exit(code);
}

long long Number(const std::string& flag, const char* text) {
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  // The first test catches empty text, where strtoll gives 0 and stops at the terminator as if all
  // were read. The second catches leftovers, such as the k of "10k".
  if (!*text || *end || v < 0) Usage(flag + ": expected a whole number, not \"" + text + "\"");
  return v;
}
}  // namespace

int main(int argc, char** argv) {
  hj::soak::SoakOptions o;
  o.buildList = std::string(HJ_SOURCE_SCENES) + "/build.json";
  o.resources = HJ_RESOURCES_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") Usage("", 0);
    // Help is matched before this because it's the one option without a value; a lone --help would
    // be refused here.
    if (i + 1 >= argc) Usage(a + ": needs a value");
    const char* v = argv[++i];
    if (a == "--seed") o.seed = static_cast<std::uint64_t>(Number(a, v));
    else if (a == "--frames") o.frames = Number(a, v);
    else if (a == "--rounds") {
      o.rounds = static_cast<int>(Number(a, v));
      // RoundGrowth fits a line through the rounds after the warm-up and returns 0 for fewer than
      // two, so a single round could never show growth.
      if (o.rounds == 1) Usage(a + ": a growth needs 2 rounds or more (0: none)");
    }
    else if (a == "--warm-up") o.warmUpRounds = static_cast<int>(Number(a, v));
    else if (a == "--round-frames") o.roundStopFrames = static_cast<int>(std::max(1LL, Number(a, v)));
    else if (a == "--watchdog") o.watchdogSeconds = static_cast<double>(Number(a, v));
    else if (a == "--draw-every") o.drawEvery = static_cast<int>(std::max(1LL, Number(a, v)));
    else if (a == "--progress") o.progressEvery = Number(a, v);
    else if (a == "--scenes") o.buildList = v;
    else if (a == "--screen") {
      int w = 0, h = 0, dpi = 160;
      // "800x480" fills two fields and keeps 160 dpi, "800x480@320" fills three, and "800" fills
      // one and is refused.
      if (std::sscanf(v, "%dx%d@%d", &w, &h, &dpi) < 2 || w < 16 || h < 16 || w > 8192 || h > 8192 || dpi < 1)
        Usage(a + ": expected WxH or WxH@DPI, not \"" + v + "\"");
      o.width = w, o.height = h, o.dpi = static_cast<float>(dpi);
    }
    else if (a == "--resources") o.resources = v;
    else if (a == "--memory-at") {
      o.memoryAt.clear();
      std::stringstream s(v);
      std::string part;
      while (std::getline(s, part, ',')) o.memoryAt.push_back(Number(a, part.c_str()));
      // An empty value yields no parts at all and ends here, while the gap in "1,,2" is an empty
      // part that Number refuses.
      if (o.memoryAt.empty()) Usage(a + ": expected load counts");
    } else {
      Usage("unknown option " + a);
    }
  }
  auto report = hj::soak::RunSoak(o, std::cout);
  hj::soak::PrintReport(report, std::cout);
  return report.problems.empty() ? 0 : 1;
}
