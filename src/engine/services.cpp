// The platform functions that components call, routed to the running world.
#include <algorithm>
#include <random>
#include <utility>

#include "engine/button_binding.h"
#include "engine/layout.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/application.h"
#include "platform/audio_source.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/display.h"
#include "platform/ui.h"
#include "platform/wall_clock.h"

namespace hj {

namespace {
World* W() { return World::Current(); }
}  // namespace

// Scenes -------------------------------------------------------------------------
namespace Scenes {
void Load(const std::string& name) {
  if (W()) W()->RequestLoad(name);
}
void Load(int buildIndex) {
  if (W()) W()->RequestLoad(buildIndex);
}
Scene Active() { return W() ? W()->activeScene() : Scene{}; }
int Count() { return W() ? static_cast<int>(W()->buildList().size()) : 0; }
SubscriptionId SubscribeSceneLoaded(SceneLoadedHandler handler) {
  return W() ? W()->Subscribe(std::move(handler)) : 0;
}
void UnsubscribeSceneLoaded(SubscriptionId id) {
  if (W()) W()->Unsubscribe(id);
}
}  // namespace Scenes

// Time ---------------------------------------------------------------------------
namespace Time {
float GameSeconds() { return W() ? static_cast<float>(W()->gameSeconds()) : 0.0f; }
float FrameSeconds() { return W() ? static_cast<float>(W()->frameSeconds()) : 0.0f; }
float RealSeconds() { return W() ? static_cast<float>(W()->realSeconds()) : 0.0f; }
float RealFrameSeconds() { return W() ? static_cast<float>(W()->realFrameSeconds()) : 0.0f; }
float FixedStepSeconds() { return static_cast<float>(World::kFixedStep); }
float Scale() { return W() ? W()->timeScale() : 1.0f; }
void SetScale(float s) {
  if (W()) W()->SetTimeScale(s);
}
long long FrameNumber() { return W() ? W()->frameCount() : 0; }
}  // namespace Time

// Wall clock ---------------------------------------------------------------------
namespace WallClock {
double Seconds() { return W() ? W()->device().WallSeconds() : 0.0; }
}  // namespace WallClock

// Random -------------------------------------------------------------------------
namespace Random {
namespace {
std::mt19937& Gen() {
  static std::mt19937 gen(0x5eed);
  return gen;
}
}  // namespace
void Seed(int seed) { Gen().seed(static_cast<std::mt19937::result_type>(seed)); }
int Range(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(Gen()); }
int Range(int minInclusive, int maxExclusive) {
  return maxExclusive <= minInclusive ? minInclusive
                                      : std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Gen());
}
float Range(float a, float b) {
  if (!(a < b)) return a;
  // Closed range: draw over [a, b] by mapping 24 random bits onto it.
  std::uint32_t bits = Gen()() >> 8;
  return a + (b - a) * (static_cast<float>(bits) / static_cast<float>((1u << 24) - 1));
}
}  // namespace Random

// Input --------------------------------------------------------------------------
Key KeyFromName(std::string_view name) {
  static const std::pair<std::string_view, Key> kNames[] = {
      {"Escape", Key::Escape}, {"P", Key::P},       {"Space", Key::Space},
      {"Return", Key::Return}, {"Left", Key::Left}, {"Right", Key::Right},
      {"Up", Key::Up},         {"Down", Key::Down},   {"Tab", Key::Tab},
      {"Shift", Key::Shift}};
  for (const auto& [n, k] : kNames)
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return k;
  return Key::None;
}

std::string_view KeyName(Key k) {
  switch (k) {
    case Key::Escape: return "Escape";
    case Key::P: return "P";
    case Key::Space: return "Space";
    case Key::Return: return "Return";
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
    case Key::Tab: return "Tab";
    case Key::Shift: return "Shift";
    case Key::None: break;
  }
  return "None";
}

namespace Input {
bool KeyWentDown(Key k) { return W() && W()->KeyDown(k); }
bool KeyWentUp(Key k) { return W() && W()->KeyUp(k); }
bool PointerHeld(int button) { return button == 0 && W() && W()->PointerHeld(); }
bool PointerOnButton() { return W() && W()->PointerOnButton(); }
float WheelNotches() { return W() ? W()->wheelNotches() : 0.0f; }
Vector3 PointerPosition() {
  if (!W()) return {};
  auto p = W()->pointer();
  return {p.x, p.y, 0};
}
}  // namespace Input

// Display ------------------------------------------------------------------------
namespace Display {
namespace {
Rect Area() {
  return W() ? SceneArea(W()->device().ScreenWidth(), W()->device().ScreenHeight()) : Rect{0, 0, 800, 480};
}
}  // namespace
int Width() { return static_cast<int>(Area().width); }
int Height() { return static_cast<int>(Area().height); }
int Left() { return static_cast<int>(Area().x); }
int Top() { return static_cast<int>(Area().y); }
int WindowWidth() { return W() ? W()->device().ScreenWidth() : 800; }
int WindowHeight() { return W() ? W()->device().ScreenHeight() : 480; }
float Dpi() { return W() ? W()->device().ScreenDpi() : 0.0f; }
}  // namespace Display

// Application and log --------------------------------------------------------------
namespace App {
void Quit() {
  if (W()) W()->RequestQuit();
}
namespace {
Confirmation& InstalledConfirmation() {
  static Confirmation step;
  return step;
}
// How many confirmed actions are running: an action that passed the step
// and opens an address is not asked a second time.
int confirmedDepth = 0;
}  // namespace

Confirmation SetConfirmation(Confirmation step) { return std::exchange(InstalledConfirmation(), std::move(step)); }

void Confirm(std::function<void()> proceed) {
  if (!proceed) return;
  const Confirmation& step = InstalledConfirmation();
  if (!step || confirmedDepth > 0) {
    proceed();
    return;
  }
  step([p = std::move(proceed)] {
    ++confirmedDepth;
    struct Leave {
      ~Leave() { --confirmedDepth; }
    } leave;
    p();
  });
}

void OpenAddress(const std::string& url) {
  Confirm([url] {
    if (W()) W()->OpenAddress(url);
  });
}
Reachability NetworkReach() {
  if (!W()) return Reachability::Offline;
  bool up = W()->networkOverride ? *W()->networkOverride : W()->device().NetworkReachable();
  return up ? Reachability::LocalNetwork : Reachability::Offline;
}
bool InEditor() { return W() && W()->editor; }
}  // namespace App

namespace Log {
void Write(const std::string& line) {
  if (W()) W()->WriteLog(false, line);
}
void Error(const std::string& line) {
  if (W()) W()->WriteLog(true, line);
}
void Debug(const std::string& line) {
  if (W()) W()->WriteDebug(line);
}
}  // namespace Log

// Resources ------------------------------------------------------------------------
namespace Store {
SpritePtr LoadSprite(const std::string& path) { return W() ? W()->store().LoadSprite(path) : nullptr; }
TexturePtr LoadTexture(const std::string& path) { return W() ? W()->store().LoadTexture(path) : nullptr; }
AudioClipPtr LoadAudioClip(const std::string& path) { return W() ? W()->store().LoadAudioClip(path) : nullptr; }
}  // namespace Store

}  // namespace hj
