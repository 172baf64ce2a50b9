#pragma once
#include <SDL.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/clip_stream.h"
#include "platform/resources.h"

namespace hj {

// Sound on SDL's audio device, mixed here: one channel per audio source,
// each adding its clip at its own volume into the device's buffer on the
// sound thread. Clips are converted once to the device's format; a long one
// (the music) is converted as it plays instead, straight into the mix, so
// nothing waits for its whole conversion or holds it. Small buffers keep
// the time from a touch to its sound short; a clip asked for starts in the
// next buffer the device takes.
class MixerAudio {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kMaxVolume = SDL_MIX_MAXVOLUME;
  // Clips that would take more than this converted are streamed.
  static constexpr std::size_t kStreamBytes = 1u << 20;
#ifdef __EMSCRIPTEN__
  // Web Audio asks for sound on the page's main thread, between frames: a
  // longer buffer rides over a busy frame.
  static constexpr int kBufferSamples = 1024;
#else
  static constexpr int kBufferSamples = 256;  // about 5.8 ms a buffer
#endif

  MixerAudio() = default;
  ~MixerAudio();
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // False with a reason when no sound device can be opened.
  bool Open(std::string& error);
  bool isOpen() const { return device_ != 0; }
  int rate() const { return rate_; }
  int bufferSamples() const { return bufferSamples_; }

  int OpenChannel();
  void CloseChannel(int channel);
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume);
  void Stop(int channel);
  bool IsPlaying(int channel) const;
  void SetVolume(int channel, float volume);
  // The volume the channel mixes at, 0 to kMaxVolume; -1 for no channel.
  int volume(int channel) const;
  // Drops converted clips that nothing holds and nothing plays, and the
  // streams of channels that ended.
  void Prune();
  // What the clips converted to the device's format hold, in bytes.
  std::size_t convertedBytes() const;
  // Channels whose clip is converted as it plays.
  int streamingChannels() const;
  SoundFormat format() const { return {rate_, format_, channels_}; }

  // Called on the sound thread with every buffer as mixed (nullptr: none).
  using Listener = void (*)(void* user, const Uint8* mixed, int len);
  void SetListener(Listener listener, void* user);
  // Called on the sound thread after a buffer in which a clip came to its
  // end (not when stopped), so that a main thread at rest can see it at once.
  using EndListener = void (*)(void* user);
  void SetEndListener(EndListener listener, void* user);

  // Latency probe: the performance-counter time of the last Play, and of
  // the start of the first mixed buffer after it that carried sound.
  Uint64 lastPlayCounter() const { return playAt_.load(); }
  Uint64 firstSoundCounter() const { return soundAt_.load(); }

 private:
  struct Converted {
    std::weak_ptr<AudioClip> clip;
    std::vector<Uint8> bytes;
  };
  // What the sound thread reads: changed on the main thread only under the
  // device's lock.
  struct Channel {
    bool used = false;
    bool playing = false;  // until its clip ends (the sound thread clears it) or it stops
    bool loop = false;
    int volume = kMaxVolume;
    const Converted* clip = nullptr;
    std::size_t at = 0;                  // bytes of clip given so far
    std::unique_ptr<ClipStream> stream;  // instead of clip, while it streams
  };
  class Lock;
  bool Valid(int channel) const;
  Converted* ConvertedFor(const std::shared_ptr<AudioClip>& clip);
  // Ends the channel's sound; its stream, if any, is handed back to be let go
  // of outside the lock.
  std::unique_ptr<ClipStream> Halt(Channel& c);
  static void Mix(void* self, Uint8* out, int len);
  void MixChannel(Channel& c, Uint8* out, int len);

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  int rate_ = kRate, channels_ = 2, bufferSamples_ = kBufferSamples;
  Uint16 format_ = AUDIO_S16SYS;
  Uint8 silence_ = 0;
  std::vector<Channel> channel_;
  std::vector<Uint8> scratch_;  // a stream's piece on its way into the mix
  Listener listener_ = nullptr;
  void* listenerUser_ = nullptr;
  EndListener endListener_ = nullptr;
  void* endListenerUser_ = nullptr;
  std::map<const AudioClip*, std::unique_ptr<Converted>> converted_;
  std::atomic<Uint64> playAt_{0}, soundAt_{0};
  std::atomic<bool> armed_{false};
};

}  // namespace hj
