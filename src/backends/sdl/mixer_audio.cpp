#include "backends/sdl/mixer_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hj {

MixerAudio::~MixerAudio() {
  if (!open_) {
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (std::size_t c = 0; c < streams_.size(); ++c) DropStream(static_cast<int>(c));
  for (auto& [_, c] : chunks_) Mix_FreeChunk(c->chunk);
  chunks_.clear();
  Mix_FreeChunk(silentChunk_);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {
// The sound libraries below SDL (ALSA, PulseAudio) print their own lines on
// stderr when there is no card; while the device opens, stderr goes nowhere
// and the caller reports one line of ours instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

bool MixerAudio::Open(std::string& error) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  subsystem_ = true;
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferSamples, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    error = Mix_GetError();
    return false;
  }
  int freq = 0, ch = 0;
  Uint16 fmt = 0;
  Mix_QuerySpec(&freq, &fmt, &ch);
  rate_ = freq;
  format_ = fmt;
  channels_ = ch;
  Mix_AllocateChannels(0);
  silence_.assign(1024 * static_cast<std::size_t>(format().frameBytes()), SDL_AUDIO_ISSIGNED(format_) ? 0 : 0x80);
  silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size()));
  Mix_SetPostMix(&MixerAudio::PostMix, this);
  open_ = true;
  return true;
}

void MixerAudio::PostMix(void* self, Uint8* stream, int len) {
  auto* a = static_cast<MixerAudio*>(self);
  if (!a->armed_.load(std::memory_order_acquire)) return;
  for (int i = 0; i < len; ++i)
    if (stream[i] != 0) {
      a->soundAt_.store(SDL_GetPerformanceCounter());
      a->armed_.store(false, std::memory_order_release);
      return;
    }
}

int MixerAudio::OpenChannel() {
  if (!open_) return -1;
  for (std::size_t i = 0; i < used_.size(); ++i)
    if (!used_[i]) {
      used_[i] = true;
      Mix_Volume(static_cast<int>(i), MIX_MAX_VOLUME);
      return static_cast<int>(i);
    }
  used_.push_back(true);
  playing_.push_back(nullptr);
  streams_.emplace_back();
  Mix_AllocateChannels(static_cast<int>(used_.size()));
  return static_cast<int>(used_.size() - 1);
}

void MixerAudio::CloseChannel(int c) {
  if (c < 0 || c >= static_cast<int>(used_.size()) || !used_[c]) return;
  Mix_HaltChannel(c);
  DropStream(c);
  used_[c] = false;
  playing_[c] = nullptr;
}

std::size_t MixerAudio::convertedBytes() const {
  std::size_t n = 0;
  for (const auto& [_, c] : chunks_) n += c->bytes.capacity();
  return n;
}

int MixerAudio::streamingChannels() const {
  return static_cast<int>(std::count_if(streams_.begin(), streams_.end(), [](const auto& s) { return s != nullptr; }));
}

void MixerAudio::StreamEffect(int, void* stream, int len, void* clipStream) {
  static_cast<ClipStream*>(clipStream)->Read(static_cast<Uint8*>(stream), static_cast<std::size_t>(std::max(len, 0)));
}

void MixerAudio::DropStream(int c) {
  if (c < 0 || c >= static_cast<int>(streams_.size()) || !streams_[c]) return;
  // Takes the mixer's lock: the sound thread is not inside the effect after it.
  Mix_UnregisterAllEffects(c);
  streams_[c].reset();
}

bool MixerAudio::PlayStreamed(int c, const std::shared_ptr<AudioClip>& clip, bool loop) {
  auto stream = std::make_unique<ClipStream>(clip, format(), loop);
  if (!stream->ok() || !silentChunk_) return false;
  // Before the play: from its first mixed piece on, the stream writes over the silence.
  if (!Mix_RegisterEffect(c, &MixerAudio::StreamEffect, nullptr, stream.get())) return false;
  streams_[c] = std::move(stream);
  // Once through: as many times the silence as cover the clip (the last
  // one ends at most 1024 frames after it).
  const std::size_t pieces = (ConvertedSize(*clip, format()) + silence_.size() - 1) / silence_.size();
  const int loops = loop ? -1 : static_cast<int>(std::max<std::size_t>(pieces, 1) - 1);
  playAt_.store(SDL_GetPerformanceCounter());
  armed_.store(true, std::memory_order_release);
  if (Mix_PlayChannel(c, silentChunk_, loops) != c) {
    DropStream(c);
    return false;
  }
  playing_[c] = silentChunk_;
  return true;
}

MixerAudio::Converted* MixerAudio::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = chunks_.find(clip.get());
  if (it != chunks_.end() && !it->second->clip.expired()) return it->second.get();
  if (it != chunks_.end()) {
    Mix_FreeChunk(it->second->chunk);
    chunks_.erase(it);
  }
  if (clip->sampleCount() == 0 || clip->channels() <= 0 || clip->sampleRate() <= 0) return nullptr;
  auto c = std::make_unique<Converted>();
  c->clip = clip;
  if (!ConvertClip(*clip, format(), c->bytes)) return nullptr;
  c->chunk = Mix_QuickLoad_RAW(c->bytes.data(), static_cast<Uint32>(c->bytes.size()));
  if (!c->chunk) return nullptr;
  Converted* raw = c.get();
  chunks_[clip.get()] = std::move(c);
  return raw;
}

void MixerAudio::Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
  if (!open_ || c < 0 || c >= static_cast<int>(used_.size()) || !used_[c]) return;
  Mix_HaltChannel(c);
  DropStream(c);
  playing_[c] = nullptr;
  if (!clip) return;
  Mix_Volume(c, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
  if (ConvertedSize(*clip, format()) > kStreamBytes) {
    PlayStreamed(c, clip, loop);
    return;
  }
  Converted* conv = ChunkFor(clip);
  if (!conv) return;
  playAt_.store(SDL_GetPerformanceCounter());
  armed_.store(true, std::memory_order_release);
  if (Mix_PlayChannel(c, conv->chunk, loop ? -1 : 0) == c) playing_[c] = conv->chunk;
}

void MixerAudio::Stop(int c) {
  if (!open_ || c < 0 || c >= static_cast<int>(used_.size())) return;
  Mix_HaltChannel(c);
  DropStream(c);
  playing_[c] = nullptr;
}

void MixerAudio::SetVolume(int c, float volume) {
  if (!open_ || c < 0 || c >= static_cast<int>(used_.size()) || !used_[c]) return;
  Mix_Volume(c, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

bool MixerAudio::IsPlaying(int c) const {
  if (!open_ || c < 0 || c >= static_cast<int>(used_.size()) || !used_[c]) return false;
  return Mix_Playing(c) != 0;
}

void MixerAudio::Prune() {
  for (std::size_t c = 0; c < streams_.size(); ++c)
    if (streams_[c] && !Mix_Playing(static_cast<int>(c))) DropStream(static_cast<int>(c));
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    bool held = !it->second->clip.expired();
    bool sounding = false;
    for (std::size_t i = 0; i < playing_.size(); ++i)
      if (playing_[i] == it->second->chunk && Mix_Playing(static_cast<int>(i))) sounding = true;
    if (!held && !sounding) {
      for (auto& p : playing_)
        if (p == it->second->chunk) p = nullptr;
      Mix_FreeChunk(it->second->chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace hj
