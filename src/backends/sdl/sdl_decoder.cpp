#include "backends/sdl/sdl_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace hj {

std::shared_ptr<ImageData> SdlDecoder::DecodeImage(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
  SDL_FreeSurface(raw);
  if (!rgba) return nullptr;
  auto img = std::make_shared<ImageData>();
  img->width = rgba->w;
  img->height = rgba->h;
  img->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(img->rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

std::shared_ptr<AudioClip> SdlDecoder::DecodeAudio(const std::string& file, const std::string& storePath) {
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &format, &buf, &len)) return nullptr;
  int channels = format.channels > 2 ? 2 : format.channels;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, channels, format.freq) < 0) {
    SDL_FreeWAV(buf);
    return nullptr;
  }
  std::vector<Uint8> work(static_cast<std::size_t>(len) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
  std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : len;
  std::vector<std::int16_t> samples(bytes / 2);
  std::memcpy(samples.data(), work.data(), samples.size() * 2);
  return std::make_shared<AudioClip>(storePath, format.freq, channels, std::move(samples));
}

}  // namespace hj
