#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/clip_stream.h"
#include "platform/resources.h"

namespace hj {

// Sound through SDL2_mixer: one mixer channel per audio source, clips
// converted once to the device's format. Small buffers keep the time from a
// touch to its sound short. A long clip (the music) is converted as it plays
// instead, on the mixer's side: its channel plays silence that the clip's
// stream writes over, so the channel's volume, stop and end work as for
// any clip, and nothing waits for the whole conversion.
class MixerAudio {
 public:
  static constexpr int kRate = 44100;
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
  bool isOpen() const { return open_; }
  int rate() const { return rate_; }
  int bufferSamples() const { return bufferSamples_; }

  int OpenChannel();
  void CloseChannel(int channel);
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume);
  void Stop(int channel);
  bool IsPlaying(int channel) const;
  void SetVolume(int channel, float volume);
  // Drops converted clips that nothing holds and nothing plays.
  void Prune();
  // What the clips converted to the device's format hold, in bytes.
  std::size_t convertedBytes() const;
  // Channels whose clip is converted as it plays.
  int streamingChannels() const;
  SoundFormat format() const { return {rate_, format_, channels_}; }

  // Latency probe: the performance-counter time of the last Play, and of
  // the start of the first mixed buffer after it that carried sound.
  Uint64 lastPlayCounter() const { return playAt_.load(); }
  Uint64 firstSoundCounter() const { return soundAt_.load(); }

 private:
  struct Converted {
    std::weak_ptr<AudioClip> clip;
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  Converted* ChunkFor(const std::shared_ptr<AudioClip>& clip);
  bool PlayStreamed(int channel, const std::shared_ptr<AudioClip>& clip, bool loop);
  // Lets go of the channel's stream once the sound thread cannot be in it.
  void DropStream(int channel);
  static void PostMix(void* self, Uint8* stream, int len);
  static void StreamEffect(int channel, void* stream, int len, void* clipStream);

  bool open_ = false;
  bool subsystem_ = false;
  int rate_ = kRate, channels_ = 2, bufferSamples_ = kBufferSamples;
  Uint16 format_ = AUDIO_S16SYS;
  std::vector<bool> used_;
  std::vector<Mix_Chunk*> playing_;  // the chunk each channel was last given
  std::vector<std::unique_ptr<ClipStream>> streams_;  // each channel's, while it streams
  std::vector<Uint8> silence_;                          // what a streaming channel plays
  Mix_Chunk* silentChunk_ = nullptr;
  std::map<const AudioClip*, std::unique_ptr<Converted>> chunks_;
  std::atomic<Uint64> playAt_{0}, soundAt_{0};
  std::atomic<bool> armed_{false};
};

}  // namespace hj
