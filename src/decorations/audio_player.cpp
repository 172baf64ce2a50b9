#include "decorations/audio_player.h"

#include "platform/audio_source.h"
#include "platform/registry.h"

void AudioPlayer::Describe(hj::Describer<AudioPlayer>&) {}

void AudioPlayer::OnTouched() {
  if (auto* audio = Get<hj::AudioSource>()) audio->Play();
}
