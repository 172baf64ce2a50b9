#include "backends/sdl/sdl_decoder.h"

#include <SDL.h>
#include <png.h>
#ifndef __EMSCRIPTEN__
#include <sndfile.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

namespace hj {

namespace {
std::uint32_t Le32(const Uint8* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A RIFF WAVE file whose every chunk fits in the file. SDL takes a chunk's
// declared size as what to allocate, so a 100-byte file could otherwise ask
// for gigabytes.
bool ChunksFit(const std::vector<Uint8>& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Le32(bytes.data() + at + 4);
    if (size > bytes.size() - at - 8) return false;
    at += 8 + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
  }
  return true;
}
}  // namespace

std::shared_ptr<ImageData> SdlDecoder::DecodeImage(const std::string& file) {
  // libpng's simplified reader keeps its messages to itself (no lines on
  // stderr), and the size is read from the header before any pixel memory.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return nullptr;
  const std::uint64_t w = image.width, h = image.height;
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide || w * h * 4 > kMaxPictureBytes) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  ImageData::Pixels rgba(static_cast<std::size_t>(w * h * 4));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<ImageData>(static_cast<int>(w), static_cast<int>(h), std::move(rgba));
}

#ifndef __EMSCRIPTEN__
namespace {
// Ogg Vorbis (a teacher's own recordings may come as .ogg): SDL reads only WAV without an
// open sound device, libsndfile reads both. More than two channels are mixed down to one.
std::shared_ptr<AudioClip> DecodeOgg(const std::string& file, const std::string& storePath) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return nullptr;
  std::shared_ptr<AudioClip> clip;
  const int channels = info.channels > 2 ? 1 : info.channels;
  if (info.channels > 0 && info.samplerate > 0 && info.frames > 0 &&
      SdlDecoder::DecodedFits(static_cast<std::uint64_t>(info.frames), channels)) {
    // Read a block at a time and mixed down as it comes, so that no more
    // than the kept samples is ever held.
    constexpr sf_count_t kBlock = 4096;
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlock) * info.channels), samples;
    samples.reserve(static_cast<std::size_t>(info.frames) * channels);
    bool fits = true;
    for (sf_count_t got; fits && (got = sf_readf_short(f, block.data(), kBlock)) > 0;) {
      fits = SdlDecoder::DecodedFits(samples.size() / channels + static_cast<std::uint64_t>(got), channels);
      if (!fits) break;
      if (channels == info.channels) {
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
        continue;
      }
      for (sf_count_t i = 0; i < got; ++i) {
        int sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += block[i * info.channels + c];
        samples.push_back(static_cast<std::int16_t>(sum / info.channels));
      }
    }
    if (fits && !samples.empty())
      clip = std::make_shared<AudioClip>(storePath, info.samplerate, channels, std::move(samples));
  }
  sf_close(f);
  return clip;
}
}  // namespace
#endif

std::shared_ptr<AudioClip> SdlDecoder::DecodeAudio(const std::string& file, const std::string& storePath) {
  // Within the caps a sound may still not fit in a small memory: then it is
  // nothing, as a broken file is.
  try {
    return Decode(file, storePath);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::shared_ptr<AudioClip> SdlDecoder::Decode(const std::string& file, const std::string& storePath) {
  if (file.size() > 4 && SDL_strcasecmp(file.c_str() + file.size() - 4, ".ogg") == 0) {
#ifndef __EMSCRIPTEN__
    return DecodeOgg(file, storePath);
#else
    return nullptr;  // the page reads the store's WAV files only
#endif
  }
  std::vector<Uint8> raw;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxClipBytes) return nullptr;
    in.seekg(0);
    raw.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(raw.data()), size)) return nullptr;
  }
  if (!ChunksFit(raw)) return nullptr;
  SDL_AudioSpec format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // A cut-off recording is a broken file, not a shorter sound: refused
  // whole, as a broken picture is (SDL would otherwise play what is there).
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(raw.data(), static_cast<int>(raw.size())), 1, &format, &buf, &len))
    return nullptr;
  raw = {};
  // No samples (SDL then gives no buffer at all), or more than any clip of
  // the app could hold: nothing.
  if (len == 0 || !buf || len > kMaxClipBytes || format.channels == 0 || format.freq <= 0) {
    SDL_FreeWAV(buf);
    return nullptr;
  }
  int channels = format.channels > 2 ? 2 : format.channels;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, channels, format.freq) < 0) {
    SDL_FreeWAV(buf);
    return nullptr;
  }
  if (!DecodedFits(static_cast<std::uint64_t>(len * (cvt.needed ? cvt.len_ratio : 1.0)) / 2 / channels, channels)) {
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
  // Whole frames only: every channel has the same number of samples.
  std::vector<std::int16_t> samples(bytes / 2 / channels * channels);
  if (samples.empty()) return nullptr;
  std::memcpy(samples.data(), work.data(), samples.size() * 2);
  return std::make_shared<AudioClip>(storePath, format.freq, channels, std::move(samples));
}

}  // namespace hj
