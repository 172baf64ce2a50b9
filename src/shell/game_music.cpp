#include "shell/game_music.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/audio_source.h"
#include "platform/game_time.h"

hj::Ref<GameMusic> GameMusic::instance;

void GameMusic::Describe(hj::Describer<GameMusic>& d) {
  d.Field("isPlaying", &GameMusic::isPlaying)
      .StateGetter("isInstance", hj::FieldKind::Bool, [](const GameMusic& m) { return Instance() == &m; });
}

GameMusic* GameMusic::Instance() { return instance.get(); }

void GameMusic::ResetInstance() { instance.reset(); }

void GameMusic::OnCreate() {
  hj::SceneObject* self = owner();
  if (!self) return;
  GameMusic* current = instance.get();
  if (current && current != this) {
    // A later copy. Its own audio must not sound even for a frame (the
    // music may be switched off), and look-ups must not find it while it
    // waits for the end of the frame to go.
    if (auto* audio = Get<hj::AudioSource>()) {
      audio->playOnCreate = false;
      audio->Stop();
    }
    self->SetActive(false);
    hj::SceneObject::Destroy(self);
    return;
  }
  instance = std::static_pointer_cast<GameMusic>(shared_from_this());
  hj::SceneObject::SurviveSceneLoads(self);
}

namespace {

bool IsItemClip(const hj::AudioClip& clip) {
  static constexpr char kFolder[] = "sounds/";
  const std::string& p = clip.path();
  if (p.size() < sizeof kFolder - 1) return false;
  for (std::size_t i = 0; i + 1 < sizeof kFolder; ++i)
    if (std::tolower(static_cast<unsigned char>(p[i])) != kFolder[i]) return false;
  return true;
}

// Whether a source other than `music` sounds an item clip now.
bool ItemClipPlaying(const hj::AudioSource* music) {
  for (hj::SceneObject* o : hj::SceneObject::ActiveObjects()) {
    for (const auto& c : o->components()) {
      auto* a = dynamic_cast<hj::AudioSource*>(c.get());
      if (a && a != music && a->isLive() && a->clip && IsItemClip(*a->clip) && a->isPlaying()) return true;
    }
  }
  return false;
}

}  // namespace

void GameMusic::EachFrame() {
  if (instance.get() != this) return;
  auto* audio = Get<hj::AudioSource>();
  if (!audio) return;
  // Real time: the voice plays on while the game is paused. Held low, the
  // loop may have rested until the clip ended: the way up starts there, one
  // frame's step as when every frame ran.
  float dt = hj::Time::RealFrameSeconds();
  if (held_) dt = std::min(dt, 1.0f / 60);
  const float span = 1.0f - kDuckedGain;
  float gain = audio->gain();
  const bool under = ItemClipPlaying(audio);
  if (under) {
    gain = std::max(kDuckedGain, gain - dt * span / kDuckDownSeconds);
  } else {
    gain = std::min(1.0f, gain + dt * span / kDuckUpSeconds);
  }
  if (gain != audio->gain()) audio->SetGain(gain);
  held_ = under && gain <= kDuckedGain;
  if (gain < 1.0f && !held_ && !awake_) {
    awake_ = true;
    StartRoutine(AwakeWhileLowered());
  }
}

hj::Routine GameMusic::AwakeWhileLowered() {
  for (auto* audio = Get<hj::AudioSource>(); audio && audio->gain() < 1.0f && !held_; audio = Get<hj::AudioSource>())
    co_await hj::NextFrame{};
  awake_ = false;
}
