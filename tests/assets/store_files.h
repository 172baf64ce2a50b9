#pragma once
// Reading back what the store holds: PNG headers and WAV clips, straight from the files.
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hj::test::assets {

inline std::filesystem::path StoreRoot() { return HJ_STORE_DIR; }

struct PngInfo {
  bool ok = false;
  int width = 0, height = 0;
  int bitDepth = 0, colourType = 0;  // colour type 6 is RGBA
};

inline PngInfo ReadPngInfo(const std::filesystem::path& file) {
  PngInfo info;
  std::ifstream in(file, std::ios::binary);
  unsigned char h[26] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return info;
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(signature, signature + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR") {
    return info;
  }
  auto be32 = [&](int at) { return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]); };
  info.width = be32(16);
  info.height = be32(20);
  info.bitDepth = h[24];
  info.colourType = h[25];
  info.ok = true;
  return info;
}

struct Clip {
  bool ok = false;
  int format = 0, channels = 0, rate = 0;
  std::vector<short> samples;
  double Seconds() const { return rate > 0 ? double(samples.size()) / channels / rate : 0; }
};

inline Clip ReadClip(const std::filesystem::path& file) {
  Clip clip;
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return clip;
  clip.format = info.format;
  clip.channels = info.channels;
  clip.rate = info.samplerate;
  clip.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_count_t got = sf_read_short(f, clip.samples.data(), static_cast<sf_count_t>(clip.samples.size()));
  sf_close(f);
  clip.ok = got == static_cast<sf_count_t>(clip.samples.size());
  return clip;
}

// Store paths ("Folder/name", no extension) of every file with this extension.
inline std::vector<std::string> StoreFiles(const std::string& extension) {
  std::vector<std::string> found;
  if (!std::filesystem::is_directory(StoreRoot())) return found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(StoreRoot())) {
    if (e.is_regular_file() && e.path().extension() == extension) {
      found.push_back(std::filesystem::relative(e.path(), StoreRoot()).replace_extension().generic_string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace hj::test::assets
