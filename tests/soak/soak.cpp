#include "soak/soak.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "ads/ads_custom_script.h"
#include "app/startup.h"
#include "backends/headless/headless_device.h"
#include "backends/sdl/canvas.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "core/game_controller.h"
#include "platform/process_state.h"
#include "platform/random.h"
#include "sdk/offline_ad_network.h"
#include "sdk/offline_consent_service.h"
#include "soak/monkey.h"

#if defined(__SANITIZE_ADDRESS__)
#define HJ_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HJ_SOAK_ASAN 1
#endif
#endif
#ifdef HJ_SOAK_ASAN
// From the sanitizer runtime (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace hj::soak {
namespace {
using Clock = std::chrono::steady_clock;

// Bytes the program holds on the heap now. Under AddressSanitizer its own
// count, which leaves out freed blocks held in quarantine.
std::size_t HeapBytes() {
#ifdef HJ_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// VmHWM of /proc/self/status, in bytes.
std::size_t ResidentPeak() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// Draws into pixels every nth frame only; the draw list is built every frame.
class SoakDevice : public HeadlessDevice {
 public:
  SoakDevice(int w, int h, float dpi, int drawEvery) : HeadlessDevice(w, h, dpi), drawEvery_(drawEvery) {}
  void Render(const DrawList& list) override {
    if (++frame_ % drawEvery_ == 0) HeadlessDevice::Render(list);
  }

 private:
  int drawEvery_;
  long long frame_ = 0;
};

// Stops the process when one frame runs longer than its limit.
class Watchdog {
 public:
  Watchdog(double limitSeconds, std::uint64_t seed) : limit_(limitSeconds), seed_(seed), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void FrameStarts(long long frame) {
    frame_.store(frame, std::memory_order_relaxed);
    startNs_.store(Now(), std::memory_order_release);
  }
  void FrameEnds() { startNs_.store(-1, std::memory_order_release); }
  void SetScene(const std::string& s) {
    std::lock_guard<std::mutex> l(m_);
    scene_ = s;
  }

 private:
  static long long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  }
  void Watch() {
    std::unique_lock<std::mutex> l(m_);
    while (!cv_.wait_for(l, std::chrono::milliseconds(200), [this] { return stop_; })) {
      long long start = startNs_.load(std::memory_order_acquire);
      if (start >= 0 && (Now() - start) / 1e9 > limit_) {
        std::fprintf(stderr, "soak: HANG: frame %lld in scene %s has run for more than %.0f s (seed %llu)\n",
                     frame_.load(), scene_.c_str(), limit_, static_cast<unsigned long long>(seed_));
        std::fflush(stderr);
        std::abort();
      }
    }
  }
  double limit_;
  std::uint64_t seed_;
  std::atomic<long long> startNs_{-1}, frame_{0};
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::string scene_;
  std::thread thread_;
};

std::vector<Rect> RectsOf(const nlohmann::json& dump) {
  std::vector<Rect> out;
  auto add = [&](const nlohmann::json& r) {
    if (r.is_array() && r.size() == 4) out.push_back({r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
  };
  if (dump.contains("interstitial") && dump["interstitial"].contains("closeRect")) add(dump["interstitial"]["closeRect"]);
  if (dump.contains("banner") && dump["banner"].contains("rect")) add(dump["banner"]["rect"]);
  if (dump.contains("buttons"))
    for (const auto& b : dump["buttons"]) add(b["rect"]);
  return out;
}
}  // namespace

// The memory rounds' stops: every scene of the build list but home, and the
// letter board with every category, in an order drawn from the seed and then
// kept, each as (build index, category).
std::vector<std::pair<int, int>> RoundStops(const World& world, std::uint64_t seed) {
  std::vector<std::pair<int, int>> stops;
  const int n = static_cast<int>(world.buildList().size());
  const int board = world.FindScene("MainScene");
  for (int i = 1; i < n; ++i)
    if (i != board) stops.push_back({i, i % 12});
  if (board >= 0)
    for (int c = 0; c <= 11; ++c) stops.push_back({board, c});
  std::mt19937_64 order(seed ^ 0x7017ull);
  std::shuffle(stops.begin(), stops.end(), order);
  return stops;
}

// What a round adds to the heap beyond the caches, in bytes: the slope of
// the least-squares line through the rounds after the warm-up.
double RoundGrowth(const std::vector<RoundFigure>& rounds, int warmUp) {
  std::vector<double> y;
  for (std::size_t i = static_cast<std::size_t>(std::max(0, warmUp)); i < rounds.size(); ++i)
    y.push_back(static_cast<double>(rounds[i].homeHeap) - static_cast<double>(std::min(rounds[i].homeHeap, rounds[i].cached)));
  const double n = static_cast<double>(y.size());
  if (y.size() < 2) return 0;
  double mx = (n - 1) / 2, my = 0;
  for (double v : y) my += v / n;
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    sxy += (static_cast<double>(i) - mx) * (y[i] - my);
    sxx += (static_cast<double>(i) - mx) * (static_cast<double>(i) - mx);
  }
  return sxy / sxx;
}

SoakReport RunSoak(const SoakOptions& o, std::ostream& progress) {
  SoakReport report;
  TuneMemory();  // as the app does
  const std::vector<SceneFile> scenes = Startup::ReadBuildList(o.buildList);

  Monkey monkey(o.seed);
  Watchdog watchdog(o.watchdogSeconds, o.seed);
  std::mt19937_64 setup(o.seed ^ 0x5eedull);
  std::set<std::string> errorsSeen;
  std::size_t heapPeak = 0;
  std::size_t nextMemoryPoint = 0;
  const auto runStart = Clock::now();
  const int roundsWanted = o.rounds > 0 ? o.warmUpRounds + o.rounds : 0;
  bool roundsDone = roundsWanted == 0;

  while (report.frames < o.frames || !roundsDone) {
    // One run of the app, as a start from the home screen would give it:
    // fresh process-wide state, network and ad layers drawn from the seed.
    // It ends when the app asks to quit (or the frames run out).
    ProcessState::ResetAll();
    // The memory rounds have a run of their own once the monkey's frames are
    // done, without an ad network: nothing in them then depends on the path.
    const bool forRounds = report.frames >= o.frames;
    const bool testAds = setup() % 2 == 0 && !forRounds;
    SoakDevice device(o.width, o.height, o.dpi, std::max(1, o.drawEvery));
    device.SetNetworkReachable(setup() % 3 != 0 && !forRounds);
    {
      Startup startup(device, o.resources,
                      {testAds ? Startup::Layers::TestAds : Startup::Layers::NoNetwork, false, true});
      World& world = startup.world();
      monkey.overlayTargets = [&] {
        auto r = RectsOf(startup.offlineAds()->Dump(o.width, o.height));
        auto c = RectsOf(startup.offlineConsent()->Dump(o.width, o.height));
        r.insert(r.end(), c.begin(), c.end());
        return r;
      };
      world.SetBuildList(scenes);
      Random::Seed(static_cast<int>(setup() & 0x7fffffff));
      std::string scene;
      std::optional<int> loadedAt;
      world.Subscribe([&](const Scene& s) {
        ++report.loads;
        ++report.scenes[s.name].loads;
        scene = s.name;
        watchdog.SetScene(s.name);
        monkey.SceneLoaded();
        // Taken once the new scene has drawn its first frame: what it holds
        // then, not the moment both scenes' pictures are still drawn.
        loadedAt = s.buildIndex;
      });
      std::size_t logSeen = 0;
      long long droppedSeen = 0;
      std::size_t roundPeak = 0;
      // One frame, with the monkey's input or without any.
      auto frame = [&](bool withMonkey) {
        const auto t0 = Clock::now();
        watchdog.FrameStarts(report.frames);
        const std::string frameScene = scene;
        if (withMonkey) monkey.Step(world);
        world.Frame();
        watchdog.FrameEnds();
        const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
        auto& fig = report.scenes[frameScene];
        ++fig.frames;
        fig.seconds += dt;
        fig.slowest = std::max(fig.slowest, dt);
        ++report.frames;
        if (!withMonkey) roundPeak = std::max(roundPeak, HeapBytes());
        if (loadedAt || report.frames % 30 == 0) {
          const std::size_t now = HeapBytes();
          if (now > heapPeak) {
            heapPeak = now;
            report.peakAt = "frame " + std::to_string(report.frames) + " in " + scene;
          }
          if (loadedAt == 0) report.homeHeap.push_back({report.loads, now});
          if (loadedAt && nextMemoryPoint < o.memoryAt.size() && report.loads >= o.memoryAt[nextMemoryPoint]) {
            report.memory.push_back({report.loads, report.frames, heapPeak, ResidentPeak()});
            ++nextMemoryPoint;
          }
          loadedAt.reset();
        }
        // Error lines of the log, each kind once (the log keeps its recent lines).
        const auto& log = world.log();
        long long dropped = world.droppedLogLines();
        std::size_t from = logSeen > static_cast<std::size_t>(dropped - droppedSeen)
                               ? logSeen - static_cast<std::size_t>(dropped - droppedSeen)
                               : 0;
        for (std::size_t i = from; i < log.size(); ++i)
          if (log[i].error) {
            ++report.errorLines;
            if (errorsSeen.insert(log[i].text).second && report.distinctErrors.size() < 50)
              report.distinctErrors.push_back(log[i].text);
          }
        logSeen = log.size();
        droppedSeen = dropped;
        if (o.progressEvery > 0 && report.frames % o.progressEvery == 0)
          progress << "soak: frame " << report.frames << ", " << report.loads << " loads, " << report.restarts
                   << " restarts, heap peak " << heapPeak / 1024 << " KiB, resident peak "
                   << ResidentPeak() / 1024 << " KiB" << std::endl;
      };
      watchdog.FrameStarts(report.frames);
      world.LoadSceneNow(0);
      watchdog.FrameEnds();
      if (report.restarts == 0) monkey.PlanTour(world);
      while (report.frames < o.frames && !world.quitRequested()) frame(true);

      if (forRounds) {
        // The same round again and again, with the same random draws and the
        // promotion panels at the same picture, so that once the caches are
        // full each round ends home holding what the last one did: what
        // grows from round to round is held and never given back.
        const auto stops = RoundStops(world, o.seed);
        const int roundSeed = static_cast<int>(setup() & 0x7fffffff);
        for (int r = 0; r < roundsWanted && !world.quitRequested(); ++r) {
          Random::Seed(roundSeed);
          AdsCustomScript::ResetSharedState();
          roundPeak = 0;
          for (auto [index, category] : stops) {
            GameController::SetCategory(category);
            GameController::SetIndex(0);
            Scenes::Load(index);
            for (int f = 0; f < o.roundStopFrames; ++f) frame(false);
          }
          GameController::SetCategory(0);
          GameController::SetIndex(0);
          Scenes::Load(0);
          for (int f = 0; f < o.homeFrames; ++f) frame(false);
          report.rounds.push_back({HeapBytes(), device.canvas().cachedPictureBytes() + world.store().keptBytes(), roundPeak});
        }
        if (world.quitRequested())
          report.problems.push_back("the app asked to quit during a memory round, with no input");
        roundsDone = true;
      }
      if (world.quitRequested()) ++report.restarts;
      watchdog.FrameStarts(report.frames);
      monkey.overlayTargets = nullptr;
    }  // the world and its scene go, with every hook, and then the layers
    watchdog.FrameEnds();
    monkey.Forget();
  }
  ProcessState::ResetAll();
  report.seconds = std::chrono::duration<double>(Clock::now() - runStart).count();
  report.gestures = monkey.gestures();
  report.jumps = monkey.jumps();

  // The app writes error lines only for what should not happen: each is a problem.
  for (const auto& e : report.distinctErrors) report.problems.push_back("error line in the log: " + e);
  if (o.rounds > 0 && static_cast<int>(report.rounds.size()) == roundsWanted) {
    report.roundGrowth = RoundGrowth(report.rounds, o.warmUpRounds);
    if (report.roundGrowth > static_cast<double>(o.roundGrowthLimit))
      report.problems.push_back("the heap beyond the caches grew by " + std::to_string(static_cast<long long>(report.roundGrowth / 1024)) +
                                " KiB a round over " + std::to_string(o.rounds) + " rounds after " +
                                std::to_string(o.warmUpRounds) + " to warm up (at most " +
                                std::to_string(o.roundGrowthLimit / 1024) + " KiB a round)");
  }
  return report;
}

void PrintReport(const SoakReport& r, std::ostream& out) {
  out << "soak: " << r.frames << " frames in " << r.seconds << " s, " << r.loads << " scene loads, " << r.restarts
      << " restarts, " << r.gestures << " gestures, " << r.jumps << " jumps\n";
  for (const auto& m : r.memory)
    out << "soak: after " << m.loads << " loads (frame " << m.frame << "): heap peak " << m.heapPeak / 1024
        << " KiB, resident peak " << m.residentPeak / 1024 << " KiB\n";
  for (const auto& [name, f] : r.scenes)
    if (f.frames > 0)
      out << "soak: " << name << ": " << f.loads << " loads, " << f.frames << " frames, mean "
          << 1000 * f.seconds / static_cast<double>(f.frames) << " ms, slowest " << 1000 * f.slowest << " ms\n";
  for (std::size_t i = 0; i < r.rounds.size(); ++i)
    out << "soak: round " << i + 1 << ": heap on coming home " << r.rounds[i].homeHeap / 1024 << " KiB, "
        << (r.rounds[i].homeHeap - std::min(r.rounds[i].homeHeap, r.rounds[i].cached)) / 1024 << " KiB beyond the caches, peak in the round "
        << r.rounds[i].heapPeak / 1024 << " KiB\n";
  if (!r.rounds.empty()) out << "soak: the heap beyond the caches grew by " << r.roundGrowth / 1024 << " KiB a round\n";
  out << "soak: heap peak reached at " << r.peakAt << "\n";
  if (!r.homeHeap.empty()) {
    out << "soak: heap on arriving home (load: KiB):";
    const std::size_t step = std::max<std::size_t>(1, r.homeHeap.size() / 12);
    for (std::size_t i = 0; i < r.homeHeap.size(); i += step)
      out << " " << r.homeHeap[i].first << ": " << r.homeHeap[i].second / 1024;
    out << "\n";
  }
  out << "soak: " << r.errorLines << " error lines in the log";
  out << (r.distinctErrors.empty() ? "\n" : ", of these kinds:\n");
  for (const auto& e : r.distinctErrors) out << "soak:   " << e << "\n";
  for (const auto& p : r.problems) out << "soak: PROBLEM: " << p << "\n";
}

}  // namespace hj::soak
