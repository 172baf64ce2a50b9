#include "app.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <iostream>
#include <limits>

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

int RunApp(const Options& o, std::ostream& errStream) {
  TuneMemory();
  ErrorLines err(errStream);
  std::optional<Launch> launch = PrepareLaunch(o, err);
  if (!launch) return 2;
  int exitCode = 0;
  std::unique_ptr<Device> device = OpenDevice(o, err, exitCode);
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
  startup.Start(std::move(launch->scenes), launch->start);
  for (long long f = 0; f < frames && !world.quitRequested() && !QuitSignalled(); ++f) {
    // A script's input comes by frame number, and a counted run counts
    // frames: neither may rest between them.
    world.SetRestAllowed(!o.frames && f > replay.lastFrame());
    replay.Feed(world, f);
    world.Frame();
    if (!o.dump.empty() && replay.SnapshotAfter(f)) snapshots.Take(startup, f);
  }
  if (int code = WriteOutputs(o, startup, snapshots, err)) return code;
  if (o.debug)
    for (const auto& l : world.log()) (l.error ? errStream : std::cout) << l.text << "\n";
  return 0;
}

}  // namespace hj
