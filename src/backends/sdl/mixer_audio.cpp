#include "backends/sdl/mixer_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hj {

// The device's lock: the sound thread mixes under it.
class MixerAudio::Lock {
 public:
  explicit Lock(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
  ~Lock() { SDL_UnlockAudioDevice(d_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SDL_AudioDeviceID d_;
};

MixerAudio::~MixerAudio() {
  // Closing waits for the sound thread to leave the mix.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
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

int ToVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MixerAudio::kMaxVolume + 0.5f); }
}  // namespace

bool MixerAudio::Open(std::string& error) {
  if (device_) return true;
  QuietStderr quiet;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    subsystem_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferSamples;
  want.callback = &MixerAudio::Mix;
  want.userdata = this;
  const SDL_AudioDeviceID d = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (d == 0) {
    error = SDL_GetError();
    return false;
  }
  rate_ = have.freq;
  format_ = have.format;
  channels_ = have.channels;
  bufferSamples_ = have.samples;
  silence_ = have.silence;
  scratch_.assign(std::max<std::size_t>(have.size, 4096), silence_);
  device_ = d;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void MixerAudio::Mix(void* self, Uint8* out, int len) {
  auto* a = static_cast<MixerAudio*>(self);
  std::memset(out, a->silence_, static_cast<std::size_t>(std::max(len, 0)));
  bool ended = false;
  for (Channel& c : a->channel_)
    if (c.playing) {
      a->MixChannel(c, out, len);
      ended = ended || !c.playing;
    }
  if (ended && a->endListener_) a->endListener_(a->endListenerUser_);
  if (a->listener_) a->listener_(a->listenerUser_, out, len);
  if (!a->armed_.load(std::memory_order_acquire)) return;
  for (int i = 0; i < len; ++i)
    if (out[i] != a->silence_) {
      a->soundAt_.store(SDL_GetPerformanceCounter());
      a->armed_.store(false, std::memory_order_release);
      return;
    }
}

void MixerAudio::MixChannel(Channel& c, Uint8* out, int len) {
  int done = 0;
  while (c.playing && done < len) {
    const Uint8* from = nullptr;
    int n = 0;
    if (c.stream) {
      n = std::min(len - done, static_cast<int>(scratch_.size()));
      c.stream->Read(scratch_.data(), static_cast<std::size_t>(n));
      from = scratch_.data();
      // What the stream gave past its end is silence, which adds nothing.
      if (c.stream->ended()) c.playing = false;
    } else {
      const std::size_t size = c.clip ? c.clip->bytes.size() : 0;
      n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(len - done), size - std::min(c.at, size)));
      if (n <= 0) {
        c.playing = false;
        break;
      }
      from = c.clip->bytes.data() + c.at;
      c.at += static_cast<std::size_t>(n);
      // A loop goes on from its start within the same buffer.
      if (c.at >= size) {
        if (c.loop)
          c.at = 0;
        else
          c.playing = false;
      }
    }
    SDL_MixAudioFormat(out + done, from, format_, static_cast<Uint32>(n), c.volume);
    done += n;
  }
}

bool MixerAudio::Valid(int c) const { return device_ && c >= 0 && c < static_cast<int>(channel_.size()) && channel_[c].used; }

std::unique_ptr<ClipStream> MixerAudio::Halt(Channel& c) {
  c.playing = false;
  c.clip = nullptr;
  c.at = 0;
  return std::move(c.stream);
}

int MixerAudio::OpenChannel() {
  if (!device_) return -1;
  Lock lock(device_);
  for (std::size_t i = 0; i < channel_.size(); ++i)
    if (!channel_[i].used) {
      channel_[i].used = true;
      channel_[i].volume = kMaxVolume;
      return static_cast<int>(i);
    }
  channel_.emplace_back().used = true;
  return static_cast<int>(channel_.size() - 1);
}

void MixerAudio::CloseChannel(int c) {
  if (!Valid(c)) return;
  std::unique_ptr<ClipStream> drop;
  Lock lock(device_);
  drop = Halt(channel_[c]);
  channel_[c].used = false;
}

std::size_t MixerAudio::convertedBytes() const {
  std::size_t n = 0;
  for (const auto& [_, c] : converted_) n += c->bytes.capacity();
  return n;
}

int MixerAudio::streamingChannels() const {
  if (!device_) return 0;
  Lock lock(device_);
  return static_cast<int>(std::count_if(channel_.begin(), channel_.end(), [](const Channel& c) { return c.stream != nullptr; }));
}

void MixerAudio::SetListener(Listener listener, void* user) {
  if (!device_) return;
  Lock lock(device_);
  listener_ = listener;
  listenerUser_ = user;
}

void MixerAudio::SetEndListener(EndListener listener, void* user) {
  if (!device_) return;
  Lock lock(device_);
  endListener_ = listener;
  endListenerUser_ = user;
}

MixerAudio::Converted* MixerAudio::ConvertedFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = converted_.find(clip.get());
  if (it != converted_.end() && !it->second->clip.expired()) return it->second.get();
  if (it != converted_.end()) {
    // A clip let go of, at the address of this new one: what still plays it ends.
    std::vector<std::unique_ptr<ClipStream>> drop;
    Lock lock(device_);
    for (Channel& c : channel_)
      if (c.clip == it->second.get()) drop.push_back(Halt(c));
    converted_.erase(it);
  }
  if (clip->sampleCount() == 0 || clip->channels() <= 0 || clip->sampleRate() <= 0) return nullptr;
  auto c = std::make_unique<Converted>();
  c->clip = clip;
  if (!ConvertClip(*clip, format(), c->bytes)) return nullptr;
  Converted* raw = c.get();
  converted_[clip.get()] = std::move(c);
  return raw;
}

void MixerAudio::Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
  if (!Valid(c)) return;
  std::unique_ptr<ClipStream> stream, drop;
  const Converted* conv = nullptr;
  // The conversion (or the stream's opening) before the lock: the sound
  // thread mixes on meanwhile.
  if (clip && ConvertedSize(*clip, format()) > kStreamBytes) {
    stream = std::make_unique<ClipStream>(clip, format(), loop);
    if (!stream->ok()) stream.reset();
  } else if (clip) {
    conv = ConvertedFor(clip);
  }
  Lock lock(device_);
  Channel& ch = channel_[c];
  drop = Halt(ch);
  ch.volume = ToVolume(volume);
  if (!stream && !conv) return;
  ch.loop = loop;
  ch.clip = conv;
  ch.stream = std::move(stream);
  ch.playing = true;
  playAt_.store(SDL_GetPerformanceCounter());
  armed_.store(true, std::memory_order_release);
}

void MixerAudio::Stop(int c) {
  if (!device_ || c < 0 || c >= static_cast<int>(channel_.size())) return;
  std::unique_ptr<ClipStream> drop;
  Lock lock(device_);
  drop = Halt(channel_[c]);
}

void MixerAudio::SetVolume(int c, float volume) {
  if (!Valid(c)) return;
  Lock lock(device_);
  channel_[c].volume = ToVolume(volume);
}

int MixerAudio::volume(int c) const {
  if (!Valid(c)) return -1;
  Lock lock(device_);
  return channel_[c].volume;
}

bool MixerAudio::IsPlaying(int c) const {
  if (!Valid(c)) return false;
  Lock lock(device_);
  return channel_[c].playing;
}

void MixerAudio::Prune() {
  if (!device_) return;
  std::vector<std::unique_ptr<ClipStream>> drop;
  Lock lock(device_);
  for (Channel& c : channel_)
    if (!c.playing && (c.stream || c.clip)) drop.push_back(Halt(c));
  for (auto it = converted_.begin(); it != converted_.end();) {
    const bool held = !it->second->clip.expired();
    const bool sounding = std::any_of(channel_.begin(), channel_.end(), [&](const Channel& c) { return c.clip == it->second.get(); });
    if (!held && !sounding)
      it = converted_.erase(it);
    else
      ++it;
  }
}

}  // namespace hj
