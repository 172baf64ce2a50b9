#include "app.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#if !defined(__EMSCRIPTEN__)
#include <future>
#endif

#include "app/startup.h"
#include "core/game_controller.h"
#include "engine/device.h"
#include "engine/saved_data.h"
#include "engine/world.h"
#include "launch.h"
#include "platform/random.h"
#include "quit_signals.h"

namespace hj {

void TuneMemory() {
#if defined(__GLIBC__)
  // glibc raises its threshold for mapping a block of its own after each
  // large block is freed, and then serves pictures from the heap, which
  // grows in pieces it cannot give back. A fixed threshold keeps every
  // block of 128 KiB and more (a 180 x 180 picture) mapped on its own.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

namespace {
// The launch read, and the device opened. A window's display starts while
// the launch is read on a thread of its own: neither needs the other, and
// a launch refused (a broken scene file) still stops the run before any
// window shows.
std::unique_ptr<Device> Open(const Options& o, std::ostream& errStream, ErrorLines& err,
                             std::optional<Launch>& launch, int& exitCode) {
  exitCode = 2;
#if !defined(__EMSCRIPTEN__)
  if (!o.headless) {
    std::ostringstream said;
    auto reading = std::async(std::launch::async, [&o, &said] {
      ErrorLines lines(said);
      return PrepareLaunch(o, lines);
    });
    DisplayStart display(o);
    launch = reading.get();
    errStream << said.str();
    if (!launch) return nullptr;
    exitCode = 0;
    return OpenDevice(o, err, exitCode);
  }
#endif
  (void)errStream;
  launch = PrepareLaunch(o, err);
  if (!launch) return nullptr;
  exitCode = 0;
  return OpenDevice(o, err, exitCode);
}
}  // namespace

int RunApp(const Options& o, std::ostream& errStream) {
  TuneMemory();
  ErrorLines err(errStream);
  std::optional<Launch> launch;
  int exitCode = 0;
  std::unique_ptr<Device> device = Open(o, errStream, err, launch, exitCode);
  if (!device) return exitCode;
  Startup startup(*device, launch->resources,
                  {o.ads == "test" ? Startup::Layers::TestAds : Startup::Layers::NoNetwork, false, o.debug});
  World& world = startup.world();
  world.store().SetOverlays(std::move(launch->overlays));
  world.editor = o.editor;
  if (o.network) world.networkOverride = o.network;
  // What the app keeps between runs (the progress page's stars) lives in the user's
  // data folder; without one, in memory for this run only.
  if (auto data = UserDataDir(); !data.empty()) SetDataKeeper(std::make_unique<FolderKeeper>(data));
  Random::Seed(o.seed.value_or(0));
  if (o.category) GameController::SetCategory(*o.category);
  if (o.index) GameController::SetIndex(*o.index);

  ReplayPlayer replay(std::move(launch->replay));
  // A window runs until it is closed; a headless run until its replay ends.
  const long long frames = o.frames.value_or(o.headless ? std::max<long long>(1, replay.lastFrame() + 1)
                                                        : std::numeric_limits<long long>::max());
  Snapshots snapshots;  // a script's steps of a long walk through the app, in the dump
  // A scene file refused is said once, the run goes on where it is, and it
  // ends with code 2.
  std::set<std::string> refused;
  auto sayRefused = [&](const std::string& why) {
    if (refused.insert(why).second) err << "hijaiyah: " << why << "\n";
  };
  world.SetSceneRefusedHandler(sayRefused);
  startup.Start(std::move(launch->scenes), launch->start);
  bool checked = false;
  auto checkScenes = [&] {
    if (checked) return;
    checked = true;
    for (const auto& why : startup.CheckScenes()) sayRefused(why);
  };
  for (long long f = 0; f < frames && !world.quitRequested() && !QuitSignalled(); ++f) {
    // A script's input comes by frame number, and a counted run counts
    // frames: neither may rest between them.
    world.SetRestAllowed(!o.frames && f > replay.lastFrame());
    replay.Feed(world, f);
    world.Frame();
    // Every other scene of the list is checked once home is shown.
    checkScenes();
    if (!o.dump.empty() && replay.SnapshotAfter(f)) snapshots.Take(startup, f);
  }
  checkScenes();
  if (int code = WriteOutputs(o, startup, snapshots, err)) return code;
  if (o.debug)
    for (const auto& l : world.log()) (l.error ? errStream : std::cout) << l.text << "\n";
  return refused.empty() ? 0 : 2;
}

}  // namespace hj
