#pragma once
// Reading back what the store holds: PNG headers and WAV clips, straight from the files.
#include <png.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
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

// A picture's pixels as straight RGBA, row by row.
struct Picture {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

inline Picture ReadPicture(const std::filesystem::path& file) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return p;
  image.format = PNG_FORMAT_RGBA;
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return p;
  }
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.ok = true;
  return p;
}

// The fields of every line of resources/manifest.tsv, by store file.
inline std::map<std::string, std::vector<std::string>> ReadManifest() {
  std::map<std::string, std::vector<std::string>> lines;
  std::ifstream in(StoreRoot() / "manifest.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    lines[fields[0]] = fields;
  }
  return lines;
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
