#pragma once
// The one world every in-process test runs, made by the app's own start-up
// (app/startup.h): a headless device, a resource store, the app's registry,
// optional ad and consent layers, and the ways a test loads scenes, steps
// frames and presses things. Scene text is parsed
// in the support library, so a test that only builds scenes from strings
// sees neither JSON nor SDL.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_device.h"
#include "engine/world.h"
#include "platform/input.h"

namespace hj {
class Startup;
class FakeAdNetwork;
class FakeConsentService;
class OfflineAdNetwork;
class OfflineConsentService;
}  // namespace hj

namespace hj::test {

// The headless device, which also remembers every clip the engine starts
// and, when asked, keeps the wall clock the test sets.
class TestDevice : public HeadlessDevice {
 public:
  using HeadlessDevice::HeadlessDevice;
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
  double WallSeconds() const override { return setClock ? now : HeadlessDevice::WallSeconds(); }
  // The loudness of the channel last given this clip; -1 when none was.
  float VolumeOf(const std::string& clip) const;

  std::vector<std::string> plays;     // store paths in the order they started
  std::map<int, std::string> clipOf;  // channel -> the clip it was last given
  bool setClock = false;              // WallSeconds() is `now`, frames do not move it
  double now = 0;

  // While on, frames follow the world's rests as a window's do: after a
  // rest the next frame comes when it is over and covers it.
  bool followRests = false;
  double BeginFrame() override;
  void RestFor(double seconds) override { rest_ = seconds; }
  // Off: a device that cannot tell how long a clip has left.
  bool tellsSoundEnds = true;
  double SecondsLeft(int channel) const override { return tellsSoundEnds ? HeadlessDevice::SecondsLeft(channel) : 0; }

 private:
  double rest_ = 0;
};

// Which resource store the world reads.
enum class TestStore {
  Generated,  // the build's store (resources/ of the build tree)
  Small,      // a few pictures and clips of known length in a temporary folder
};

// Clip lengths of the small store, in frames of 1/60 s.
inline constexpr int kAlifFrames = 30;  // Sounds/Alphabets/alif: 0.5 s
inline constexpr int kBaFrames = 12;    // Sounds/hijaiyah/ba: 0.2 s

// The ad and consent layers installed for the world's life.
enum class Sdks {
  None,         // nothing installed: the SDK calls find no layer
  Fakes,        // the scriptable fakes, network up
  OfflineNone,  // the desktop's offline layers as "--ads none", network up
  OfflineTest,  // the desktop's offline layers as "--ads test", network up
};

struct WorldOptions {
  int width = 800, height = 480;
  float dpi = 160;
  TestStore store = TestStore::Generated;
  Sdks sdks = Sdks::None;
  // The test sets the wall clock (device().now); frames do not move it.
  bool setClock = false;
};

// A scene whose controller object carries the controller and its audio
// source, followed by the given objects (JSON text, comma separated).
std::string ControllerScene(const std::string& objects = "");
// A scene with no object tagged "GameController".
std::string BareScene();

class TestWorld {
 public:
  explicit TestWorld(const WorldOptions& options = {});
  TestWorld(int width, int height, float dpi = 160) : TestWorld(WorldOptions{width, height, dpi}) {}
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  World& world();
  const World& world() const;
  TestDevice& device() { return device_; }
  // What the app sets up around the world (app/startup.h): its dump, layers.
  Startup& startup() { return *startup_; }

  // Scene files given as JSON text, in build order; `start` is loaded now
  // (its objects are created, they start in the first frame).
  void LoadScenes(const std::vector<std::pair<std::string, std::string>>& namedJson, int start = 0);
  // The app's own build list, then `extra` scenes after it; loads `scene`.
  // False (and a test failure) when no scene has that name.
  bool LoadBundled(const std::string& scene, const std::vector<std::pair<std::string, std::string>>& extra = {});

  void Frames(int n);
  // Frames with the set wall clock moving 1/60 s each.
  void Seconds(double s);
  // Runs the world as a window would for this many seconds of the device's
  // clock, resting whenever it says it may; gives how many frames ran.
  int RunResting(double seconds);
  // Asks for a scene as a component would, then runs the frame that loads
  // it and `framesAfter` more.
  void Go(const std::string& scene, int framesAfter = 0);
  void Go(int buildIndex, int framesAfter = 0);

  // A press in this frame, the release in the next.
  void Tap(float x, float y);
  // Taps the centre of the named object: its interface rectangle, or where
  // the main camera shows it. No object: a test failure and no tap.
  void TapObject(const std::string& name);
  void KeyDown(Key k);
  void KeyUp(Key k);
  // Down in one frame, up in the next.
  void PressKey(Key k);
  void PressBack() { PressKey(Key::Escape); }

  // The live object of that name, active or not; nullptr when none.
  SceneObject* Named(const std::string& name) const;
  // The live objects with this tag.
  std::vector<SceneObject*> Tagged(const std::string& tag) const;
  // The object of that name; a test failure and an exception when none.
  SceneObject& Object(const std::string& name) const;
  template <class T>
  T& Component(const std::string& objectName) const {
    auto* c = Object(objectName).Get<T>();
    if (!c) Fail("no such component on " + objectName);
    return *c;
  }

  std::string SceneName() const;
  int BuildIndex() const;
  // The log, error lines starting "E ".
  std::vector<std::string> LogLines() const;
  bool ErrorLogged() const;

  // The installed layers (as WorldOptions::sdks chose them).
  FakeAdNetwork& fakeAds() const;
  FakeConsentService& fakeConsent() const;
  OfflineAdNetwork& offlineAds() const;
  OfflineConsentService& offlineConsent() const;

 private:
  [[noreturn]] static void Fail(const std::string& what);

  WorldOptions options_;
  std::filesystem::path smallStore_;
  TestDevice device_;
  std::shared_ptr<FakeAdNetwork> fakeAds_;
  std::shared_ptr<FakeConsentService> fakeConsent_;
  std::unique_ptr<Startup> startup_;
};

// The registry with every component of the app, built once.
ComponentRegistry& Registry();

}  // namespace hj::test
