#include "encode.h"

#include <libimagequant.h>
#include <png.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace assetgen {

std::string ClipMeasure::Text() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%ld %.5f %.5f", frames, rms, peak);
  return buf;
}

ClipMeasure ClipMeasure::Parse(const std::string& s) {
  ClipMeasure m;
  std::istringstream in(s);
  if (!(in >> m.frames >> m.rms >> m.peak)) return {};
  return m;
}

std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Rounding, not dither: the same bytes every run. Never full scale: nothing clips.
    long v = std::lround(double(samples[i]) * 32767.0);
    pcm[i] = static_cast<std::int16_t>(std::clamp(v, -32766L, 32766L));
  }
  return pcm;
}

ClipMeasure Measure(const std::vector<std::int16_t>& pcm) {
  ClipMeasure m;
  m.frames = static_cast<long>(pcm.size());
  double sum = 0;
  for (std::int16_t v : pcm) {
    double a = std::abs(double(v)) / 32768.0;
    sum += a * a;
    m.peak = std::max(m.peak, a);
  }
  m.rms = pcm.empty() ? 0 : std::sqrt(sum / double(pcm.size()));
  return m;
}

namespace {

// A file written under a temporary name and renamed over the final one only when whole.
class PartFile {
 public:
  explicit PartFile(const std::string& file) : file_(file), tmp_(file + ".part" + std::to_string(getpid())) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    fp_ = std::fopen(tmp_.c_str(), "wb");
    if (!fp_) throw std::runtime_error("cannot write " + file);
  }
  ~PartFile() {
    if (fp_) std::fclose(fp_);
    if (!done_) std::remove(tmp_.c_str());
  }
  FILE* get() const { return fp_; }
  void Commit() {
    bool ok = std::fclose(fp_) == 0;
    fp_ = nullptr;
    if (!ok) throw std::runtime_error("cannot write " + file_);
    std::filesystem::rename(tmp_, file_);
    done_ = true;
  }

 private:
  std::string file_, tmp_;
  FILE* fp_ = nullptr;
  bool done_ = false;
};

struct Vorbis {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  bool dspReady = false, streamReady = false;
  Vorbis() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Vorbis() {
    if (streamReady) ogg_stream_clear(&stream);
    if (dspReady) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

}  // namespace

void WriteOgg(const std::string& file, const std::vector<std::int16_t>& pcm, int rate, std::uint32_t serial) {
  Vorbis v;
  if (vorbis_encode_init_vbr(&v.info, 1, rate, kVorbisQuality) != 0)
    throw std::runtime_error("cannot encode " + file + ": the Vorbis encoder refuses " + std::to_string(rate) + " Hz");
  vorbis_analysis_init(&v.dsp, &v.info);
  vorbis_block_init(&v.dsp, &v.block);
  v.dspReady = true;
  ogg_stream_init(&v.stream, static_cast<int>(serial & 0x7fffffff));
  v.streamReady = true;

  PartFile out(file);
  bool ok = true;
  auto writePage = [&](const ogg_page& page) {
    ok = ok && std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out.get()) ==
                   static_cast<std::size_t>(page.header_len);
    ok = ok && std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out.get()) ==
                   static_cast<std::size_t>(page.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&v.dsp, &v.comment, &header, &comments, &codebooks);
  ogg_stream_packetin(&v.stream, &header);
  ogg_stream_packetin(&v.stream, &comments);
  ogg_stream_packetin(&v.stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&v.stream, &page) != 0) writePage(page);

  // Whole chunks of samples, then an empty write: the end of the clip, which also fixes
  // its exact length in the last page.
  const std::size_t chunk = 4096;
  std::size_t at = 0;
  while (true) {
    const std::size_t n = std::min(chunk, pcm.size() - at);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&v.dsp, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i) buffer[0][i] = pcm[at + i] / 32768.0f;
    }
    vorbis_analysis_wrote(&v.dsp, static_cast<int>(n));
    at += n;
    ogg_packet packet;
    while (vorbis_analysis_blockout(&v.dsp, &v.block) == 1) {
      vorbis_analysis(&v.block, nullptr);
      vorbis_bitrate_addblock(&v.block);
      while (vorbis_bitrate_flushpacket(&v.dsp, &packet) == 1) {
        ogg_stream_packetin(&v.stream, &packet);
        while (ogg_stream_pageout(&v.stream, &page) != 0) writePage(page);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&v.stream, &page) != 0) writePage(page);
  if (!ok) throw std::runtime_error("cannot write " + file);
  out.Commit();
}

PictureDifference Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  PictureDifference d;
  if (a.size() != b.size()) return {255, 255};
  double sum = 0;
  for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
    for (int c = 0; c < 4; ++c) {
      // Colour channels weighted by their own alpha; alpha as it is.
      int va = c == 3 ? a[i + 3] : (a[i + c] * a[i + 3] + 127) / 255;
      int vb = c == 3 ? b[i + 3] : (b[i + c] * b[i + 3] + 127) / 255;
      int delta = std::abs(va - vb);
      d.worst = std::max(d.worst, delta);
      sum += delta;
    }
  }
  d.mean = a.empty() ? 0 : sum / double(a.size());
  return d;
}

namespace {

struct Palette {
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  std::vector<unsigned char> indices;  // one a pixel
};

// The picture's own colours when there are at most 256 of them.
bool ExactPalette(int width, int height, const std::vector<unsigned char>& rgba, Palette& p) {
  std::unordered_map<std::uint32_t, int> seen;
  p.indices.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < p.indices.size(); ++i) {
    std::uint32_t key;
    std::memcpy(&key, &rgba[i * 4], 4);
    if (rgba[i * 4 + 3] == 0) key = 0;  // every transparent pixel is one colour
    auto [it, added] = seen.try_emplace(key, static_cast<int>(seen.size()));
    if (added) {
      if (seen.size() > 256) return false;
      const unsigned char* c = rgba[i * 4 + 3] == 0 ? reinterpret_cast<const unsigned char*>("\0\0\0\0") : &rgba[i * 4];
      p.colours.push_back({c[0], c[1], c[2]});
      p.alphas.push_back(c[3]);
    }
    p.indices[i] = static_cast<unsigned char>(it->second);
  }
  return true;
}

struct LiqDeleter {
  void operator()(liq_attr* a) const { liq_attr_destroy(a); }
  void operator()(liq_image* i) const { liq_image_destroy(i); }
  void operator()(liq_result* r) const { liq_result_destroy(r); }
};

// A palette of 256 colours chosen for the picture, with light dithering.
bool QuantisedPalette(int width, int height, const std::vector<unsigned char>& rgba, Palette& p) {
  std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
  if (!attr) return false;
  liq_set_speed(attr.get(), 4);
  liq_set_quality(attr.get(), 80, 100);
  std::unique_ptr<liq_image, LiqDeleter> image(liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
  if (!image) return false;
  liq_result* raw = nullptr;
  if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK) return false;
  std::unique_ptr<liq_result, LiqDeleter> result(raw);
  liq_set_dithering_level(result.get(), 0.5f);
  p.indices.resize(static_cast<std::size_t>(width) * height);
  if (liq_write_remapped_image(result.get(), image.get(), p.indices.data(), p.indices.size()) != LIQ_OK) return false;
  const liq_palette* pal = liq_get_palette(result.get());
  for (unsigned i = 0; i < pal->count; ++i) {
    p.colours.push_back({pal->entries[i].r, pal->entries[i].g, pal->entries[i].b});
    p.alphas.push_back(pal->entries[i].a);
  }
  return true;
}

std::vector<unsigned char> Expand(const Palette& p) {
  std::vector<unsigned char> out(p.indices.size() * 4);
  for (std::size_t i = 0; i < p.indices.size(); ++i) {
    const png_color& c = p.colours[p.indices[i]];
    out[i * 4] = c.red;
    out[i * 4 + 1] = c.green;
    out[i * 4 + 2] = c.blue;
    out[i * 4 + 3] = p.alphas[p.indices[i]];
  }
  return out;
}

// libpng reports errors by longjmp; nothing here changes after the setjmp.
bool WritePng(FILE* fp, int width, int height, const Palette* palette, const std::vector<unsigned char>& rgba) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A large picture (a background, a tracing page) is mostly long runs of
  // one colour: zlib's fast levels write them as copies that read back two
  // to three times faster than level 9's, for about a quarter more bytes.
  // A small one reads as fast either way and stays as small as it can.
  const bool large = static_cast<long>(width) * height >= 512L * 512;
  png_set_compression_level(png, large ? 3 : 9);
  if (palette) {
    // Indexed rows compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_PLTE(png, info, palette->colours.data(), static_cast<int>(palette->colours.size()));
    // Only up to the last colour that is not opaque: the rest are opaque.
    int last = -1;
    for (std::size_t i = 0; i < palette->alphas.size(); ++i)
      if (palette->alphas[i] != 255) last = static_cast<int>(i);
    if (last >= 0) png_set_tRNS(png, info, palette->alphas.data(), last + 1, nullptr);
  }
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * (palette ? 1 : 4);
  const unsigned char* rows = palette ? palette->indices.data() : rgba.data();
  for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PngForm WritePicture(const std::string& file, int width, int height, const std::vector<unsigned char>& rgba) {
  Palette palette;
  PngForm form = PngForm::Rgba;
  if (ExactPalette(width, height, rgba, palette)) {
    form = PngForm::ExactPalette;
  } else {
    palette = {};
    if (QuantisedPalette(width, height, rgba, palette)) {
      PictureDifference d = Compare(rgba, Expand(palette));
      if (d.worst <= kMaxPixelDelta && d.mean <= kMaxMeanDelta) form = PngForm::QuantisedPalette;
    }
  }
  PartFile out(file);
  if (!WritePng(out.get(), width, height, form == PngForm::Rgba ? nullptr : &palette, rgba))
    throw std::runtime_error("cannot write " + file);
  out.Commit();
  return form;
}

}  // namespace assetgen
