#pragma once
#include <cstdint>

#include "engine/device.h"

namespace hj {

// Decodes PNG pictures with libpng and WAV sounds with SDL; needs no
// display and no audio device. A picture larger than the caps is refused
// from its header, before any pixel memory is taken; a sound file is read
// only when its every chunk fits in it, and a truncated one is refused whole.
class SdlDecoder : public ResourceDecoder {
 public:
  static constexpr std::uint64_t kMaxPictureSide = 8192;
  static constexpr std::uint64_t kMaxPictureBytes = 64ull << 20;
  // A sound file, and its samples: ten minutes of 48 kHz stereo 16-bit is 110 MiB.
  static constexpr std::uint32_t kMaxClipBytes = 128u << 20;
  // One cap on what a sound decodes to (its 16-bit samples as kept), WAV or
  // OGG alike: a small compressed file can hold hours of many channels.
  static constexpr std::uint64_t kMaxDecodedSoundBytes = 128u << 20;
  static bool DecodedFits(std::uint64_t frames, int channels) {
    return channels > 0 && frames <= kMaxDecodedSoundBytes / 2 / static_cast<std::uint64_t>(channels);
  }
  std::shared_ptr<ImageData> DecodeImage(const std::string& file) override;
  // The header's size, within the caps.
  bool ReadImageSize(const std::string& file, int& width, int& height) override;
  bool ReadImageHeader(const std::string& file, int& width, int& height, bool& opaque) override;
  // Rows as DecodeImage gives them, decoded on a thread of their own a few
  // rows ahead of the reader (natively, unless told not to; the web page
  // has no threads) or as they are asked for. Not for interlaced files.
  std::unique_ptr<PixelRows> OpenImageRows(const std::string& file, int width, int height) override;
  void DecodeRowsAhead(bool on) { threads_ = on; }
  std::shared_ptr<AudioClip> DecodeAudio(const std::string& file, const std::string& storePath) override;

 private:
  bool threads_ = true;
  static std::shared_ptr<AudioClip> Decode(const std::string& file, const std::string& storePath);
};

}  // namespace hj
