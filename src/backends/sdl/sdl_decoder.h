#pragma once
#include "engine/device.h"

namespace hj {

// Decodes PNG pictures with SDL_image and WAV sounds with SDL; needs no
// display and no audio device.
class SdlDecoder : public ResourceDecoder {
 public:
  std::shared_ptr<ImageData> DecodeImage(const std::string& file) override;
  std::shared_ptr<AudioClip> DecodeAudio(const std::string& file, const std::string& storePath) override;
};

}  // namespace hj
