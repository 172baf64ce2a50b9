#include "platform/audio_source.h"
#include "platform/registry.h"

#include <algorithm>

#include "engine/world.h"

namespace hj {

namespace {
World* W() { return World::Current(); }
}  // namespace

// ---------------------------------------------------------------------
AudioSource::~AudioSource() {
  if (channel_ >= 0 && W()) W()->device().CloseChannel(channel_);
}

void AudioSource::OnCreate() {
  if (playOnCreate) Play();
}

void AudioSource::Play() {
  if (!W() || !owner()) return;
  if (!clip) {
    Stop();
    return;
  }
  if (channel_ < 0) channel_ = W()->device().OpenChannel();
  if (channel_ >= 0) W()->device().Play(channel_, clip, loop, volume * gain_);
}

void AudioSource::SetGain(float g) {
  gain_ = std::clamp(g, 0.0f, 1.0f);
  if (channel_ >= 0 && W()) W()->device().SetVolume(channel_, volume * gain_);
}

void AudioSource::Stop() {
  if (channel_ >= 0 && W()) W()->device().Stop(channel_);
}

bool AudioSource::isPlaying() const { return channel_ >= 0 && W() && W()->device().IsPlaying(channel_); }

double AudioSource::secondsLeft() const { return channel_ >= 0 && W() ? W()->device().SecondsLeft(channel_) : 0; }

void AudioSource::SetClip(AudioClipPtr c) {
  Stop();
  clip = std::move(c);
}

void AudioSource::OnDisabled() { Stop(); }

void AudioSource::OnDestroyed() {
  if (channel_ >= 0 && W()) {
    W()->device().CloseChannel(channel_);
    channel_ = -1;
  }
}

void AudioSource::Describe(Describer<AudioSource>& d) {
  d.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnCreate", &AudioSource::playOnCreate)
      .Field("volume", &AudioSource::volume)
      .StateGetter("isPlaying", FieldKind::Bool, [](const AudioSource& a) { return a.isPlaying(); })
      .StateGetter("gain", FieldKind::Float, [](const AudioSource& a) { return a.gain(); })
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop);
}

}  // namespace hj
