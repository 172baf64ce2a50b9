// The platform functions that components call, routed to the running world.
#include <algorithm>
#include <random>

#include "engine/button_binding.h"
#include "engine/world.h"
#include "platform/application.h"
#include "platform/audio_source.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace hj {

namespace {
World* W() { return World::Current(); }
}  // namespace

// Scenes -------------------------------------------------------------------------
namespace SceneManager {
void LoadScene(const std::string& name) {
  if (W()) W()->RequestLoad(name);
}
void LoadScene(int buildIndex) {
  if (W()) W()->RequestLoad(buildIndex);
}
Scene GetActiveScene() { return W() ? W()->activeScene() : Scene{}; }
int sceneCountInBuildSettings() { return W() ? static_cast<int>(W()->buildList().size()) : 0; }
bool HasScene(const std::string& name) { return W() && W()->FindScene(name) >= 0; }
SubscriptionId SubscribeSceneLoaded(SceneLoadedHandler handler) {
  return W() ? W()->Subscribe(std::move(handler)) : 0;
}
void UnsubscribeSceneLoaded(SubscriptionId id) {
  if (W()) W()->Unsubscribe(id);
}
}  // namespace SceneManager

// Time ---------------------------------------------------------------------------
namespace Time {
float time() { return W() ? static_cast<float>(W()->time()) : 0.0f; }
float deltaTime() { return W() ? static_cast<float>(W()->deltaTime()) : 0.0f; }
float realtimeSinceStartup() { return W() ? static_cast<float>(W()->unscaledTime()) : 0.0f; }
float unscaledDeltaTime() { return W() ? static_cast<float>(W()->unscaledDeltaTime()) : 0.0f; }
float fixedDeltaTime() { return static_cast<float>(World::kFixedStep); }
float timeScale() { return W() ? W()->timeScale() : 1.0f; }
void SetTimeScale(float s) {
  if (W()) W()->SetTimeScale(s);
}
long long frameCount() { return W() ? W()->frameCount() : 0; }
}  // namespace Time

// Random -------------------------------------------------------------------------
namespace Random {
namespace {
std::mt19937& Gen() {
  static std::mt19937 gen(0x5eed);
  return gen;
}
}  // namespace
void InitState(int seed) { Gen().seed(static_cast<std::mt19937::result_type>(seed)); }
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
KeyCode KeyCodeFromName(std::string_view name) {
  static const std::pair<std::string_view, KeyCode> kNames[] = {
      {"Escape", KeyCode::Escape}, {"P", KeyCode::P},       {"Space", KeyCode::Space},
      {"Return", KeyCode::Return}, {"Left", KeyCode::Left}, {"Right", KeyCode::Right},
      {"Up", KeyCode::Up},         {"Down", KeyCode::Down}};
  for (const auto& [n, k] : kNames)
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return k;
  return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode k) {
  switch (k) {
    case KeyCode::Escape: return "Escape";
    case KeyCode::P: return "P";
    case KeyCode::Space: return "Space";
    case KeyCode::Return: return "Return";
    case KeyCode::Left: return "Left";
    case KeyCode::Right: return "Right";
    case KeyCode::Up: return "Up";
    case KeyCode::Down: return "Down";
    case KeyCode::None: break;
  }
  return "None";
}

namespace Input {
bool GetKeyDown(KeyCode k) { return W() && W()->KeyDown(k); }
bool GetKeyUp(KeyCode k) { return W() && W()->KeyUp(k); }
bool GetKey(KeyCode k) { return W() && W()->KeyHeld(k); }
bool GetMouseButton(int button) { return button == 0 && W() && W()->PointerHeld(); }
bool GetMouseButtonDown(int button) { return button == 0 && W() && W()->PointerDownThisFrame(); }
bool GetMouseButtonUp(int button) { return button == 0 && W() && W()->PointerUpThisFrame(); }
Vector3 mousePosition() {
  if (!W()) return {};
  auto p = W()->pointer();
  return {p.x, p.y, 0};
}
}  // namespace Input

// Screen -------------------------------------------------------------------------
namespace Screen {
int width() { return W() ? W()->device().ScreenWidth() : 800; }
int height() { return W() ? W()->device().ScreenHeight() : 480; }
float dpi() { return W() ? W()->device().ScreenDpi() : 0.0f; }
}  // namespace Screen

// Application and log --------------------------------------------------------------
namespace Application {
void Quit() {
  if (W()) W()->RequestQuit();
}
void OpenURL(const std::string& url) {
  if (W()) W()->OpenURL(url);
}
NetworkReachability internetReachability() {
  if (!W()) return NetworkReachability::NotReachable;
  bool up = W()->networkOverride ? *W()->networkOverride : W()->device().NetworkReachable();
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
bool isEditor() { return W() && W()->editor; }
}  // namespace Application

namespace Debug {
void Log(const std::string& line) {
  if (W()) W()->Log(false, line);
}
void LogError(const std::string& line) {
  if (W()) W()->Log(true, line);
}
void LogDebug(const std::string& line) {
  if (W()) W()->LogDebug(line);
}
}  // namespace Debug

// Resources ------------------------------------------------------------------------
namespace Resources {
SpritePtr LoadSprite(const std::string& path) { return W() ? W()->store().LoadSprite(path) : nullptr; }
TexturePtr LoadTexture(const std::string& path) { return W() ? W()->store().LoadTexture(path) : nullptr; }
AudioClipPtr LoadAudioClip(const std::string& path) { return W() ? W()->store().LoadAudioClip(path) : nullptr; }
}  // namespace Resources

// Audio source ---------------------------------------------------------------------
AudioSource::~AudioSource() {
  if (channel_ >= 0 && W()) W()->device().CloseChannel(channel_);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  if (!W() || !gameObject()) return;
  if (!clip) {
    Stop();
    return;
  }
  if (channel_ < 0) channel_ = W()->device().OpenChannel();
  if (channel_ >= 0) W()->device().Play(channel_, clip, loop, volume);
}

void AudioSource::Stop() {
  if (channel_ >= 0 && W()) W()->device().Stop(channel_);
}

bool AudioSource::isPlaying() const { return channel_ >= 0 && W() && W()->device().IsPlaying(channel_); }

void AudioSource::SetClip(AudioClipPtr c) {
  Stop();
  clip = std::move(c);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (channel_ >= 0 && W()) {
    W()->device().CloseChannel(channel_);
    channel_ = -1;
  }
}

// Button -----------------------------------------------------------------------------
Button::~Button() = default;

void ButtonBinding::Set(Button& b, std::shared_ptr<ButtonBinding> binding) { b.binding_ = std::move(binding); }
const ButtonBinding* ButtonBinding::Get(const Button& b) { return b.binding_.get(); }

void Button::Click() {
  if (!binding_ || !interactable) return;
  auto keep = binding_;  // a call may load a scene or destroy this button
  for (const auto& call : keep->calls)
    if (auto t = call.target.lock(); t && t->gameObject() && call.operation)
      call.operation->call(*t, call.argument);
}

}  // namespace hj
