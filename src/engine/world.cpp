#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/button_binding.h"
#include "engine/layout.h"
#include "engine/routine_entry.h"
#include "engine/scene_file.h"
#include "platform/audio_source.h"
#include "platform/main_thread.h"
#include "platform/ui.h"

namespace hj {

namespace {
World* gCurrent = nullptr;
}  // namespace

World* World::Current() { return gCurrent; }

World::World(Device& device, std::filesystem::path resourceRoot, ComponentRegistry& registry)
    : device_(device), store_(std::move(resourceRoot), &device.Decoder()), registry_(registry) {
  gCurrent = this;
  store_.SetDebugLog([this](const std::string& line) { WriteDebug(line); });
}

World::~World() {
  // Tear the scene down with every hook, so owners release what they hold.
  loading_ = true;
  std::vector<SceneObject*> roots;
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroyed_) roots.push_back(o.get());
  for (auto* r : roots) DestroyNow(*r);
  ClearRoutines();
  objects_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

void World::SetBuildList(std::vector<SceneFile> scenes) { buildList_ = BuildList(std::move(scenes)); }
void World::SetBuildList(BuildList scenes) { buildList_ = std::move(scenes); }

int World::FindScene(const std::string& name) const { return buildList_.Find(name); }

void World::RequestLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    WriteDebug("scene build index " + std::to_string(buildIndex) + " is not in the build list; ignored");
    return;
  }
  pendingLoad_ = buildIndex;
}

void World::RequestLoad(const std::string& name) {
  int i = FindScene(name);
  if (i < 0) {
    WriteDebug("no scene named \"" + name + "\" in the build list; ignored");
    return;
  }
  pendingLoad_ = i;
}

// Frame ----------------------------------------------------------------------

template <class F>
void World::ForEachLiveComponent(F&& f) {
  // A snapshot: objects made during the pass wait for the next frame.
  std::size_t n = objects_.size();
  for (std::size_t i = 0; i < n && i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    if (o->destroyed_ || !o->activeInTree()) continue;
    std::size_t m = o->components_.size();
    for (std::size_t j = 0; j < m && j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      if (c->destroyed_ || !c->enabled_ || !c->started_ || !c->liveNotified_) continue;
      f(*c);
      if (o->destroyed_ || !o->activeInTree()) break;
    }
  }
}

bool World::StartsReady() const {
  return std::any_of(pendingStart_.begin(), pendingStart_.end(), [](const std::weak_ptr<Component>& w) {
    auto c = w.lock();
    return c && !c->started_ && !c->destroyed_ && c->owner_ && !c->owner_->destroyRequested_ && c->enabled_ &&
           c->owner_->activeInTree();
  });
}

void World::RunStarts() {
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& w : batch) {
      auto c = w.lock();
      if (!c || c->destroyed_ || c->started_ || !c->owner_ || c->owner_->destroyRequested_) continue;
      if (!c->enabled_ || !c->owner_->activeInTree()) {
        pendingStart_.push_back(c);  // starts once it becomes live
        continue;
      }
      c->started_ = true;
      c->OnStart();
    }
    // Components that stay waiting are kept for a later frame.
    if (!StartsReady()) break;
  }
  std::erase_if(pendingStart_, [](const std::weak_ptr<Component>& w) {
    auto c = w.lock();
    return !c || c->started_ || c->destroyed_;
  });
}

void World::Frame() {
  inFrame_ = true;
  double dt = device_.BeginFrame();
  realFrameSeconds_ = dt;
  realSeconds_ += dt;
  frameSeconds_ = dt * timeScale_;
  gameSeconds_ += frameSeconds_;

  RunStarts();
  ProcessInput();
  MainThread::Drain();

  fixedAccumulator_ += frameSeconds_;
  // Guard against a spiral after a long stall: at most 10 steps a frame.
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= kFixedStep && steps < 10) {
    fixedAccumulator_ -= kFixedStep;
    ++steps;
    RunStarts();
    // Inside a fixed step a frame's duration is the step's.
    const double frameDelta = frameSeconds_;
    frameSeconds_ = kFixedStep;
    ForEachLiveComponent([](Component& c) { c.EachFixedStep(); });
    frameSeconds_ = frameDelta;
  }
  if (steps == 10) fixedAccumulator_ = 0;

  RunStarts();
  ForEachLiveComponent([](Component& c) { c.EachFrame(); });
  ResumeRoutines();

  gui_.Begin(pointerHeld_, SceneArea(device_.ScreenWidth(), device_.ScreenHeight()),
             SceneClip(device_.ScreenWidth(), device_.ScreenHeight()));
  ForEachLiveComponent([](Component& c) { c.OnGuiPass(); });
  gui_.End();
  focus_.PassDrawn();

  std::swap(previousDrawList_, drawList_);
  drawList_.commands.clear();
  drawList_.clearColor = previousDrawList_.clearColor;  // kept when no camera sets it
  TakeInsets();
  BuildDrawList(drawList_);
  drawList_.commands.insert(drawList_.commands.end(), gui_.commands().begin(), gui_.commands().end());
  for (const auto& o : LiveOverlays()) o->Draw(drawList_.commands, device_.ScreenWidth(), device_.ScreenHeight());
  focus_.Refresh();
  focus_.Draw(drawList_.commands);
  device_.Render(drawList_);

  FinishFrame();
  ++frameCount_;
  inFrame_ = false;
  rest_ = restAllowed_ ? ComputeRest() : 0;
  device_.RestFor(rest_);
}

void World::FinishFrame() {
  for (auto& d : delayed_)
    if (gameSeconds_ + 1e-6 >= d.at)
      if (auto o = d.obj.lock()) destroyQueue_.push_back(o.get());
  std::erase_if(delayed_, [&](const DelayedDestroy& d) { return gameSeconds_ + 1e-6 >= d.at || d.obj.expired(); });
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (auto* o : queue) DestroyNow(*o);
  if (!queue.empty())
    std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& o) { return o->destroyed_; });
  if (pendingLoad_) {
    int i = *pendingLoad_;
    pendingLoad_.reset();
    DoLoad(i);
  }
}

// Log and addresses ----------------------------------------------------------

void World::KeepLog(LogLine line) {
  if (log_.size() >= kMaxLogLines) {
    log_.pop_front();
    ++droppedLog_;
  }
  log_.push_back(std::move(line));
}

void World::WriteLog(bool error, std::string line) { KeepLog({error, std::move(line)}); }

void World::WriteDebug(std::string line) {
  if (debugLog_) KeepLog({false, "[debug] " + std::move(line)});
}

void World::OpenAddress(const std::string& url) {
  auto scheme = url.substr(0, url.find(':'));
  std::string lower;
  for (char ch : scheme) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  bool web = (lower == "http" || lower == "https") && url.size() > lower.size() + 3 &&
             url.compare(lower.size(), 3, "://") == 0 &&
             url.find_first_of(" \t\r\n\"'`") == std::string::npos;
  if (!web) {
    WriteDebug("not a web address, not opened: " + url);
    return;
  }
  openedAddresses_.push_back(url);
  device_.OpenAddress(url);
}

}  // namespace hj
