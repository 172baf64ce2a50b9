#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/build_list.h"
#include "engine/device.h"
#include "engine/gui_pass.h"
#include "engine/keyboard_focus.h"
#include "engine/overlay.h"
#include "engine/resource_store.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scenes.h"
#include "platform/scene_object.h"

namespace hj {

struct ObjectTemplate;
struct SceneFile;

// The running engine: objects of the loaded scene, their components and
// routines, scene loading, time, input, the GUI and the draw list. There is
// one at a time; the platform functions reach it through Current().
class World {
 public:
  World(Device& device, std::filesystem::path resourceRoot, ComponentRegistry& registry);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();

  // The build list: scene files in build order (index 0 is home).
  void SetBuildList(std::vector<SceneFile> scenes);
  void SetBuildList(BuildList scenes);
  BuildList& buildList() { return buildList_; }
  const BuildList& buildList() const { return buildList_; }
  int FindScene(const std::string& name) const;
  // A scene whose file is refused when it is first wanted is not loaded: the
  // scene shown stays, the message goes to the log and to this handler.
  void SetSceneRefusedHandler(std::function<void(const std::string&)> handler) {
    sceneRefused_ = std::move(handler);
  }

  // Loads at once (outside a frame): for start-up and tests.
  void LoadSceneNow(int buildIndex);
  void RequestLoad(int buildIndex);
  void RequestLoad(const std::string& name);

  // Runs one frame: input, touches and clicks, fixed steps, frame hooks,
  // routines, GUI pass, drawing, then deferred destroys and a pending load.
  void Frame();
  // Adds input to the next frame, after what the device reports.
  void QueueInput(const InputEvent& e) { queuedInput_.push_back(e); }

  // Objects.
  SceneObject* CreateObject(const std::string& name);
  SceneObject* Spawn(const ObjectTemplate& t, Vector3 position, Vector3 rotation);
  void Destroy(SceneObject* obj, float delay);
  void MarkSurvivor(SceneObject* obj);
  const std::vector<std::shared_ptr<SceneObject>>& objects() const { return objects_; }
  SceneObject* FindObject(std::string_view name) const;
  SceneObject* FindByTag(std::string_view tag) const;
  // Runs the creation hooks of a component added to a live object.
  void ComponentAdded(SceneObject& obj, Component& c);
  void ObjectActivationChanged(SceneObject& obj, bool active);
  void ComponentEnabledChanged(Component& c, bool enabled);

  // Routines.
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineId id);
  void StopAllRoutines(Component& owner);

  // Scene notifications.
  Scenes::SubscriptionId Subscribe(Scenes::SceneLoadedHandler h);
  void Unsubscribe(Scenes::SubscriptionId id);
  Scene activeScene() const { return activeScene_; }

  // Time.
  double gameSeconds() const { return gameSeconds_; }
  double frameSeconds() const { return frameSeconds_; }
  double realSeconds() const { return realSeconds_; }
  double realFrameSeconds() const { return realFrameSeconds_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  long long frameCount() const { return frameCount_; }
  static constexpr double kFixedStep = 0.02;

  // Input, as seen by this frame.
  bool KeyDown(Key k) const;
  bool KeyUp(Key k) const;
  bool KeyHeld(Key k) const;
  bool PointerHeld() const { return pointerHeld_; }
  Vector2 pointer() const { return pointer_; }
  bool PointerOnButton() const { return pointerHeld_ && !pressedButton_.expired(); }
  float wheelNotches() const { return wheel_; }

  // The immediate-mode GUI, its pass run each frame after the routines.
  GuiPass& gui() { return gui_; }
  const GuiPass& gui() const { return gui_; }
  const std::vector<GuiButtonRecord>& lastGuiButtons() const { return gui_.lastButtons(); }
  const std::vector<GuiButtonRecord>& lastGuiButtonsOutOfView() const { return gui_.lastOutOfView(); }

  // Services and records.
  Device& device() { return device_; }
  const Device& device() const { return device_; }
  ResourceStore& store() { return store_; }
  ComponentRegistry& registry() { return registry_; }
  const ComponentRegistry& registry() const { return registry_; }
  struct LogLine {
    bool error;
    std::string text;
  };
  void WriteLog(bool error, std::string line);
  void WriteDebug(std::string line);
  void SetDebugLogging(bool on) { debugLog_ = on; }
  // The most recent lines (at most kMaxLogLines); older ones are counted.
  const std::deque<LogLine>& log() const { return log_; }
  long long droppedLogLines() const { return droppedLog_; }
  static constexpr std::size_t kMaxLogLines = 2000;
  void OpenAddress(const std::string& url);
  const std::vector<std::string>& openedAddresses() const { return openedAddresses_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // A host that cannot end (a web page) takes the request and goes on.
  void ForgetQuitRequest() { quitRequested_ = false; }
  bool editor = false;
  std::optional<bool> networkOverride;

  // Overlays over every scene, in drawing order: the last added is on top
  // and sees input first.
  void AddOverlay(const std::shared_ptr<Overlay>& overlay) { overlays_.push_back(overlay); }
  // The overlays' strips as of the last frame drawn, for a screen of this
  // size (none for another): the interface layout keeps out of them.
  ScreenInsets screenInsets(int screenWidth, int screenHeight) const;

  // The keyboard's focus over the pressable things.
  KeyboardFocus& focus() { return focus_; }
  const KeyboardFocus& focus() const { return focus_; }

  const DrawList& lastDrawList() const { return drawList_; }
  // How long, in real seconds, no frame is needed after the last one unless
  // input comes: 0 while anything moves, waits a frame, plays a clip that
  // ends, or has input or work pending; at most kMaxRest, so what reads the
  // wall clock still gets a frame now and then. The device is told after
  // every frame. Off (always 0) while a script feeds input or frames are
  // counted.
  double restSeconds() const { return rest_; }
  void SetRestAllowed(bool allowed) { restAllowed_ = allowed; }
  static constexpr double kMaxRest = 1.0;
  // Per-frame work of the built-in systems, measured by the benchmarks.
  void BuildDrawList(DrawList& out);

 private:
  friend class KeyboardFocus;
  struct RoutineEntry;
  struct Subscription {
    Scenes::SubscriptionId id;
    Scenes::SceneLoadedHandler handler;
  };
  struct DelayedDestroy {
    std::weak_ptr<SceneObject> obj;
    double at;
  };

  void Register(std::shared_ptr<SceneObject> obj);
  void RunCreation(SceneObject& obj);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void DestroyNow(SceneObject& obj);
  void MarkDestroyRequested(SceneObject& obj);
  void ProcessInput();
  // One event of the frame: to the overlay that takes it, else to the scene.
  void TakeInput(const InputEvent& e, Overlay* covering);
  void TakeSceneInput(const InputEvent& e);
  void DispatchPress(float x, float y);
  void DispatchRelease(float x, float y);
  // The event's overlay, if one takes it; covering is decided per frame.
  Overlay* OverlayFor(const InputEvent& e, Overlay* covering);
  std::vector<std::shared_ptr<Overlay>> LiveOverlays();
  void TakeInsets();
  void RunStarts();
  // Some component waiting for its "on start" is live now; those of
  // disabled components or inactive objects wait for what enables them.
  bool StartsReady() const;
  void ResumeRoutines();
  void ClearRoutines();
  void AfterStep(RoutineEntry& r, const Component& owner);
  void FinishFrame();
  double ComputeRest();
  void DoLoad(int buildIndex);
  template <class F>
  void ForEachLiveComponent(F&& f);

  Device& device_;
  ResourceStore store_;
  ComponentRegistry& registry_;
  BuildList buildList_;
  std::function<void(const std::string&)> sceneRefused_;
  Scene activeScene_;
  std::optional<int> pendingLoad_;
  bool loading_ = false;

  std::vector<std::shared_ptr<SceneObject>> objects_;
  std::vector<std::weak_ptr<Component>> pendingStart_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<DelayedDestroy> delayed_;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  unsigned long long nextRoutineId_ = 1;

  std::vector<Subscription> subscriptions_;
  Scenes::SubscriptionId nextSubscription_ = 1;

  double gameSeconds_ = 0, frameSeconds_ = 0, realSeconds_ = 0, realFrameSeconds_ = 0, fixedAccumulator_ = 0;
  float timeScale_ = 1;
  long long frameCount_ = 0;
  bool inFrame_ = false;

  std::vector<InputEvent> queuedInput_;
  std::vector<InputEvent> frameEvents_;
  std::vector<Key> keysHeld_, keysDown_, keysUp_;
  bool pointerHeld_ = false;
  Vector2 pointer_;
  float wheel_ = 0;  // turned this frame
  std::weak_ptr<Component> pressedButton_;
  std::vector<std::weak_ptr<Overlay>> overlays_;
  std::weak_ptr<Overlay> claimedPress_;  // the overlay whose press awaits its release
  // Taken before each frame's drawing, so a touch meets the layout it saw.
  ScreenInsets insets_;
  int insetsWidth_ = 0, insetsHeight_ = 0;

  GuiPass gui_;

  DrawList drawList_, previousDrawList_;
  double rest_ = 0;
  int stillFrames_ = 0;
  static constexpr int kStillFramesBeforeRest = 3;
  bool restAllowed_ = true;
  std::deque<LogLine> log_;
  long long droppedLog_ = 0;
  void KeepLog(LogLine line);
  bool debugLog_ = false;
  std::vector<std::string> openedAddresses_;
  bool quitRequested_ = false;
  KeyboardFocus focus_{*this};
};

}  // namespace hj
