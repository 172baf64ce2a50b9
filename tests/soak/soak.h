#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace hj::soak {

struct SoakOptions {
  std::uint64_t seed = 1;
  long long frames = 1000000;
  // A frame that takes longer than this is a hang: the run stops with a message.
  double watchdogSeconds = 20;
  std::string buildList;  // scenes/build.json
  std::string resources;  // the generated store
  // Scene-load counts at which the heap and resident peaks so far are
  // reported (they follow the monkey's path, so they are not compared).
  std::vector<long long> memoryAt;
  // After the monkey's frames, in its world: rounds through every scene,
  // the same each time (warm-up rounds first, to fill the caches), and the
  // heap on coming home after each. It must not grow from round to round.
  int rounds = 0, warmUpRounds = 2;
  int roundStopFrames = 20;  // frames at each stop of a round
  int homeFrames = 180;  // frames at home before the heap is taken
  // What the heap beyond the caches may gain a round, after the warm-up. A
  // round loads every scene, the board once a category (35 loads), so a leak
  // of 2 KiB a load shows; what drifts with no leak is a few KiB a round.
  std::size_t roundGrowthLimit = 64u << 10;
  // The screen of every run; its size decides the size of what is drawn,
  // so memory is compared at one size.
  int width = 800, height = 480;
  float dpi = 160;
  // Draw every nth frame into pixels (every frame builds its draw list).
  int drawEvery = 1;
  long long progressEvery = 0;  // frames between progress lines; 0: none
};

struct MemoryPoint {
  long long loads = 0, frame = 0;
  std::size_t heapPeak = 0;  // bytes the program held at most so far
  std::size_t residentPeak = 0;  // the process's peak resident size
};

struct RoundFigure {
  std::size_t homeHeap = 0;  // bytes held at the end of the round, home
  std::size_t cached = 0;    // of these, the device's picture copies and the store's kept pictures and samples
  std::size_t heapPeak = 0;  // the most held during the round
};

struct SceneFigures {
  long long frames = 0, loads = 0;
  double seconds = 0, slowest = 0;
};

struct SoakReport {
  // Where the heap peak was reached: the frame and the scenes then.
  std::string peakAt;
  // The heap just after each load of the home scene: a leak shows here as a
  // rise from visit to visit.
  std::vector<std::pair<long long, std::size_t>> homeHeap;  // (load, bytes)
  long long frames = 0, loads = 0, restarts = 0, gestures = 0, jumps = 0, errorLines = 0;
  double seconds = 0;
  std::vector<MemoryPoint> memory;
  std::vector<RoundFigure> rounds;  // warm-up rounds first
  double roundGrowth = 0;           // bytes a round, beyond the caches, after the warm-up
  std::map<std::string, SceneFigures> scenes;
  std::vector<std::string> distinctErrors;  // error lines of the log, each once
  std::vector<std::string> problems;        // what fails the run
};

// Runs the app's build list headless under a seeded monkey. A crash or a
// sanitizer report ends the process itself; a hang is caught by the
// watchdog; an error line in the log and memory growth are listed as problems.
SoakReport RunSoak(const SoakOptions& options, std::ostream& progress);
void PrintReport(const SoakReport& report, std::ostream& out);

}  // namespace hj::soak
