#include "backends/sdl/sdl_decoder.h"

#include <SDL.h>
#include <png.h>
#ifdef __EMSCRIPTEN__
#include <vorbis/vorbisfile.h>
#else
#include <sndfile.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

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

namespace {
// libpng's simplified reader keeps its messages to itself (no lines on
// stderr), and the size is read from the header before any pixel memory.
bool BeginPng(png_image& image, const std::string& file) {
  image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  const std::uint64_t w = image.width, h = image.height;
  if (w == 0 || h == 0 || w > SdlDecoder::kMaxPictureSide || h > SdlDecoder::kMaxPictureSide ||
      w * h * 4 > SdlDecoder::kMaxPictureBytes) {
    png_image_free(&image);
    return false;
  }
  return true;
}
}  // namespace

bool SdlDecoder::ReadImageSize(const std::string& file, int& width, int& height) {
  bool opaque = false;
  return ReadImageHeader(file, width, height, opaque);
}

bool SdlDecoder::ReadImageHeader(const std::string& file, int& width, int& height, bool& opaque) {
  png_image image;
  if (!BeginPng(image, file)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // The alpha flag stands for an alpha channel or a tRNS chunk alike.
  opaque = (image.format & PNG_FORMAT_FLAG_ALPHA) == 0;
  png_image_free(&image);
  return true;
}

namespace {
// libpng's row reader set up to give, row by row, the bytes the simplified
// reader gives as PNG_FORMAT_RGBA: the same transforms in the same order
// (expand palette, low depths and tRNS; grey to RGB; 16-bit input taken as
// linear light unless the file says otherwise, scaled to 8 bits; opaque
// alpha added; output in sRGB). Interlaced files need every pass before a
// row is whole: those are left to the whole decode.
class PngRowReader {
 public:
  static std::unique_ptr<PngRowReader> Open(const std::string& file, int width, int height) {
    std::unique_ptr<PngRowReader> r(new PngRowReader);
    r->file_ = std::fopen(file.c_str(), "rb");
    if (!r->file_) return nullptr;
    // Messages stay quiet, as the simplified reader's do; a fault jumps back.
    r->png_ = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
        [](png_structp, png_const_charp) {});
    if (!r->png_) return nullptr;
    r->info_ = png_create_info_struct(r->png_);
    if (!r->info_ || !r->Begin(width, height)) return nullptr;
    return r;
  }
  ~PngRowReader() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    if (file_) std::fclose(file_);
  }
  PngRowReader(const PngRowReader&) = delete;
  PngRowReader& operator=(const PngRowReader&) = delete;
  // Whether its colours come from the palette table, not libpng's transforms.
  bool ByTable() const { return !indices_.empty(); }

  // The next row into `into` (width × 4 bytes); false from the first fault on.
  bool Next(std::uint8_t* into) {
    if (failed_) return false;
    if (setjmp(png_jmpbuf(png_))) {
      failed_ = true;
      return false;
    }
    if (indices_.empty()) {
      png_read_row(png_, into, nullptr);
      return true;
    }
    png_read_row(png_, indices_.data(), nullptr);
    for (std::size_t x = 0; x < indices_.size(); ++x) std::memcpy(into + x * 4, colours_[indices_[x]].data(), 4);
    return true;
  }

 private:
  PngRowReader() = default;

  bool Begin(int width, int height) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_init_io(png_, file_);
    png_set_benign_errors(png_, 1);
    png_read_info(png_, info_);
    if (png_get_image_width(png_, info_) != static_cast<png_uint_32>(width) ||
        png_get_image_height(png_, info_) != static_cast<png_uint_32>(height) ||
        png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE)
      return false;
    const int colour = png_get_color_type(png_, info_), depth = png_get_bit_depth(png_, info_);
    png_bytep trans = nullptr;
    int numTrans = 0;
    png_color_16p transColour = nullptr;
    const bool hasTrans = png_get_tRNS(png_, info_, &trans, &numTrans, &transColour) != 0 && numTrans > 0;
    // A palette with nothing said of its light (every picture of the store):
    // the simplified reader gives its colours as they are, so the indices
    // are looked up here, a third faster than libpng's expansion.
    if (colour == PNG_COLOR_TYPE_PALETTE && png_get_valid(png_, info_, PNG_INFO_gAMA | PNG_INFO_cHRM | PNG_INFO_iCCP) == 0)
      return BeginPalette(width, trans, hasTrans ? numTrans : 0);
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || hasTrans;
    png_set_expand(png_);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png_);
    png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    if (depth == 16) png_set_scale_16(png_);
    if (!alpha) png_set_add_alpha(png_, 255, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    // What the simplified reader still reads of the chunks after this point.
    static const png_byte kUsed[] = {'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0, 'g', 'A', 'M', 'A', 0,
                                     'i', 'C', 'C', 'P', 0, 's', 'B', 'I', 'T', 0, 's', 'R', 'G', 'B', 0};
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_AS_DEFAULT, kUsed, static_cast<int>(sizeof kUsed / 5));
    if (png_set_interlace_handling(png_) != 1) return false;
    png_read_update_info(png_, info_);
    return png_get_color_type(png_, info_) == PNG_COLOR_TYPE_RGB_ALPHA && png_get_bit_depth(png_, info_) == 8 &&
           png_get_rowbytes(png_, info_) == static_cast<std::size_t>(width) * 4;
  }

  // Rows of one index a byte, and what each index gives: libpng's palette
  // holds 256 entries, black past the file's own, opaque past its tRNS.
  bool BeginPalette(int width, png_const_bytep trans, int numTrans) {
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png_, info_, &palette, &count);
    for (int i = 0; i < 256; ++i) {
      const png_color c = i < count ? palette[i] : png_color{0, 0, 0};
      colours_[static_cast<std::size_t>(i)] = {c.red, c.green, c.blue, i < numTrans ? trans[i] : std::uint8_t{255}};
    }
    png_set_packing(png_);
    if (png_set_interlace_handling(png_) != 1) return false;
    png_read_update_info(png_, info_);
    if (png_get_bit_depth(png_, info_) != 8 || png_get_rowbytes(png_, info_) != static_cast<std::size_t>(width))
      return false;
    indices_.resize(static_cast<std::size_t>(width));
    return true;
  }

  std::FILE* file_ = nullptr;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  bool failed_ = false;
  std::vector<std::uint8_t> indices_;  // empty unless the rows are palette indices
  std::array<std::array<std::uint8_t, 4>, 256> colours_{};
};

// Rows handed out as asked, decoded on the caller's thread.
class InlineRows : public PixelRows {
 public:
  InlineRows(std::unique_ptr<PngRowReader> reader, int width, int height)
      : reader_(std::move(reader)), height_(height), row_(static_cast<std::size_t>(width) * 4) {}
  const std::uint8_t* Row(int y) override {
    while (ok_ && next_ <= y && next_ < height_) {
      ok_ = reader_->Next(row_.data());
      ++next_;
    }
    if (!ok_) std::fill(row_.begin(), row_.end(), 0);
    return row_.data();
  }
  bool Finish() override {
    Row(height_ - 1);
    return ok_;
  }

 private:
  std::unique_ptr<PngRowReader> reader_;
  int height_;
  int next_ = 0;
  bool ok_ = true;
  std::vector<std::uint8_t> row_;
};

#ifndef __EMSCRIPTEN__
// Rows decoded on a thread of their own, at most kAhead rows before the one
// the reader holds, so decoding and what is done with the rows overlap.
// Each side sleeps until the other is kBatch rows further on, and is woken
// only when it sleeps: a wake-up for every row costs as much as the decode.
class ThreadedRows : public PixelRows {
 public:
  static constexpr int kAhead = 32, kBatch = 8;
  ThreadedRows(std::unique_ptr<PngRowReader> reader, int width, int height)
      : reader_(std::move(reader)), height_(height), rowBytes_(static_cast<std::size_t>(width) * 4),
        ring_(rowBytes_ * kAhead), blank_(rowBytes_) {
    worker_ = std::thread([this] { Decode(); });
  }
  ~ThreadedRows() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    room_.notify_one();
    worker_.join();
  }
  ThreadedRows(const ThreadedRows&) = delete;
  ThreadedRows& operator=(const ThreadedRows&) = delete;

  const std::uint8_t* Row(int y) override {
    std::unique_lock lock(mutex_);
    Hold(y);  // rows before y may be written over now
    if (y >= height_) return blank_.data();
    if (decoded_ <= y) AwaitRows(std::min(y + kBatch, height_), lock);
    if (failed_) return blank_.data();
    return &ring_[static_cast<std::size_t>(y % kAhead) * rowBytes_];
  }
  bool Finish() override {
    std::unique_lock lock(mutex_);
    Hold(height_);
    AwaitRows(height_, lock);
    return !failed_;
  }

 private:
  void Hold(int y) {
    held_ = y;
    if (decoderSleeps_ && decoded_ + kBatch <= held_ + kAhead) room_.notify_one();
  }
  // Until rows [0, upTo) are decoded, or a fault is found.
  void AwaitRows(int upTo, std::unique_lock<std::mutex>& lock) {
    if (decoded_ >= upTo || failed_) return;
    wanted_ = upTo;
    rows_.wait(lock, [&] { return decoded_ >= wanted_ || failed_; });
    wanted_ = 0;
  }

  void Decode() {
    std::vector<std::uint8_t> spare(rowBytes_);
    for (int y = 0; y < height_; ++y) {
      std::uint8_t* into;
      {
        std::unique_lock lock(mutex_);
        if (y >= held_ + kAhead) {
          decoderSleeps_ = true;
          room_.wait(lock, [&] { return stop_ || y + kBatch <= held_ + kAhead; });
          decoderSleeps_ = false;
        }
        if (stop_) return;
        // Rows no one will ask for are only checked.
        into = y < held_ ? spare.data() : &ring_[static_cast<std::size_t>(y % kAhead) * rowBytes_];
      }
      const bool ok = reader_->Next(into);
      bool wake;
      {
        std::lock_guard lock(mutex_);
        if (ok) decoded_ = y + 1;
        else failed_ = true;
        wake = wanted_ > 0 && (decoded_ >= wanted_ || failed_);
      }
      if (wake) rows_.notify_one();
      if (!ok) return;
    }
  }

  std::unique_ptr<PngRowReader> reader_;
  const int height_;
  const std::size_t rowBytes_;
  std::vector<std::uint8_t> ring_, blank_;
  std::mutex mutex_;
  std::condition_variable room_, rows_;  // the decoder waits for room, the reader for rows
  int held_ = 0;     // the row the reader holds; those before it are free
  int decoded_ = 0;  // rows [0, decoded_) are decoded
  int wanted_ = 0;   // while the reader sleeps: the rows it waits for
  bool failed_ = false, stop_ = false, decoderSleeps_ = false;
  std::thread worker_;
};
#endif
}  // namespace

std::shared_ptr<ImageData> SdlDecoder::DecodeImage(const std::string& file) {
  png_image image;
  if (!BeginPng(image, file)) return nullptr;
  const std::uint64_t w = image.width, h = image.height;
  ImageData::Pixels rgba(static_cast<std::size_t>(w * h * 4));
  // A plain palette (every picture of the store) by rows through the table.
  if (auto rows = PngRowReader::Open(file, static_cast<int>(w), static_cast<int>(h)); rows && rows->ByTable()) {
    png_image_free(&image);
    for (std::uint64_t y = 0; y < h; ++y)
      if (!rows->Next(&rgba[static_cast<std::size_t>(y * w * 4)])) return nullptr;
    return std::make_shared<ImageData>(static_cast<int>(w), static_cast<int>(h), std::move(rgba));
  }
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<ImageData>(static_cast<int>(w), static_cast<int>(h), std::move(rgba));
}

std::unique_ptr<PixelRows> SdlDecoder::OpenImageRows(const std::string& file, int width, int height) {
  try {
    auto reader = PngRowReader::Open(file, width, height);
    if (!reader) return nullptr;
#ifndef __EMSCRIPTEN__
    if (threads_) return std::make_unique<ThreadedRows>(std::move(reader), width, height);
#endif
    return std::make_unique<InlineRows>(std::move(reader), width, height);
  } catch (const std::exception&) {  // no memory or no thread: decoded whole instead
    return nullptr;
  }
}

namespace {
#ifndef __EMSCRIPTEN__
// A recording in memory, read by libsndfile as a file.
struct MemoryFile {
  std::shared_ptr<const std::string> bytes;
  sf_count_t at = 0;

  static sf_count_t Length(void* self) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes->size()); }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    auto* m = static_cast<MemoryFile*>(self);
    const sf_count_t size = Length(self);
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : size + offset;
    m->at = std::clamp<sf_count_t>(to, 0, size);
    return m->at;
  }
  static sf_count_t Read(void* out, sf_count_t count, void* self) {
    auto* m = static_cast<MemoryFile*>(self);
    const sf_count_t n = std::clamp<sf_count_t>(Length(self) - m->at, 0, count);
    std::memcpy(out, m->bytes->data() + m->at, static_cast<std::size_t>(n));
    m->at += n;
    return n;
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->at; }
};

// Reads frames from libsndfile, mixing more than two channels down to one.
std::size_t ReadFrames(SNDFILE* f, const SF_INFO& info, int channels, std::vector<std::int16_t>& block,
                       std::int16_t* out, std::size_t frames) {
  if (channels == info.channels) return static_cast<std::size_t>(std::max<sf_count_t>(0, sf_readf_short(f, out, static_cast<sf_count_t>(frames))));
  block.resize(frames * static_cast<std::size_t>(info.channels));
  const sf_count_t got = std::max<sf_count_t>(0, sf_readf_short(f, block.data(), static_cast<sf_count_t>(frames)));
  for (sf_count_t i = 0; i < got; ++i) {
    int sum = 0;
    for (int c = 0; c < info.channels; ++c) sum += block[static_cast<std::size_t>(i * info.channels + c)];
    out[i] = static_cast<std::int16_t>(sum / info.channels);
  }
  return static_cast<std::size_t>(got);
}

// A long recording (the music) stays encoded in memory and is decoded as it
// is read, on the sound thread as it plays: the start does not wait for the
// whole of it, and its decoded samples are never all held.
constexpr std::uint64_t kDecodeAsReadBytes = 1u << 20;

class OggReader : public SampleReader {
 public:
  static std::unique_ptr<SampleReader> Open(std::shared_ptr<const std::string> bytes) {
    std::unique_ptr<OggReader> r(new OggReader(std::move(bytes)));
    SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
    r->file_ = sf_open_virtual(&io, SFM_READ, &r->info_, &r->memory_);
    if (!r->file_ || r->info_.channels <= 0) return nullptr;
    r->channels_ = r->info_.channels > 2 ? 1 : r->info_.channels;
    return r;
  }
  ~OggReader() override {
    if (file_) sf_close(file_);
  }
  OggReader(const OggReader&) = delete;
  OggReader& operator=(const OggReader&) = delete;
  std::size_t Read(std::int16_t* out, std::size_t frames) override {
    return ReadFrames(file_, info_, channels_, block_, out, frames);
  }
  bool Rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

 private:
  explicit OggReader(std::shared_ptr<const std::string> bytes) { memory_.bytes = std::move(bytes); }
  MemoryFile memory_;
  SF_INFO info_{};
  SNDFILE* file_ = nullptr;
  int channels_ = 1;
  std::vector<std::int16_t> block_;
};

std::shared_ptr<AudioClip> DecodeAsRead(const std::string& file, const std::string& storePath, const SF_INFO& info,
                                        int channels) {
  auto bytes = std::make_shared<std::string>();
  {
    std::ifstream in(file, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size <= 0 || static_cast<std::uint64_t>(size) > SdlDecoder::kMaxClipBytes) return nullptr;
    in.seekg(0);
    bytes->resize(static_cast<std::size_t>(size));
    if (!in.read(bytes->data(), size)) return nullptr;
  }
  std::shared_ptr<const std::string> held = std::move(bytes);
  // What does not decode at its start is nothing, as a broken file is.
  auto first = OggReader::Open(held);
  std::vector<std::int16_t> piece(4096 * static_cast<std::size_t>(channels));
  if (!first || first->Read(piece.data(), 4096) == 0) return nullptr;
  return std::make_shared<AudioClip>(storePath, info.samplerate, channels, static_cast<std::size_t>(info.frames),
                                     [held] { return OggReader::Open(held); });
}

// Ogg Vorbis (a teacher's own recordings may come as .ogg): SDL reads only WAV without an
// open sound device, libsndfile reads both. More than two channels are mixed down to one.
std::shared_ptr<AudioClip> DecodeOgg(const std::string& file, const std::string& storePath) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return nullptr;
  std::shared_ptr<AudioClip> clip;
  const int channels = info.channels > 2 ? 1 : info.channels;
  if (info.channels > 0 && info.samplerate > 0 && info.frames > 0 &&
      SdlDecoder::DecodedFits(static_cast<std::uint64_t>(info.frames), channels) &&
      static_cast<std::uint64_t>(info.frames) * static_cast<std::uint64_t>(channels) * 2 > kDecodeAsReadBytes) {
    sf_close(f);
    return DecodeAsRead(file, storePath, info, channels);
  }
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
#else
// The page's store keeps its clips as Ogg Vorbis; vorbisfile decodes them. A file
// that is not a Vorbis stream, or ends early, is nothing.
std::shared_ptr<AudioClip> DecodeOgg(const std::string& file, const std::string& storePath) {
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) return nullptr;
  std::shared_ptr<AudioClip> clip;
  const vorbis_info* info = ov_info(&vf, -1);
  const ogg_int64_t frames = ov_pcm_total(&vf, -1);
  if (info && info->channels > 0 && info->channels <= 2 && info->rate > 0 && frames > 0 &&
      static_cast<std::uint64_t>(frames) * info->channels * 2 <= SdlDecoder::kMaxClipBytes) {
    const int channels = info->channels;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * channels);
    std::size_t got = 0;
    bool broken = false;
    while (got < samples.size()) {
      int section = 0;
      long n = ov_read(&vf, reinterpret_cast<char*>(samples.data() + got), static_cast<int>((samples.size() - got) * 2),
                       0, 2, 1, &section);
      if (n <= 0) {  // a gap in the stream counts as damage, as a cut-off file does
        broken = n < 0 || got < samples.size();
        break;
      }
      got += static_cast<std::size_t>(n) / 2;
    }
    if (!broken && got == samples.size())
      clip = std::make_shared<AudioClip>(storePath, static_cast<int>(info->rate), channels, std::move(samples));
  }
  ov_clear(&vf);
  return clip;
}
#endif
}  // namespace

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
  if (file.size() > 4 && SDL_strcasecmp(file.c_str() + file.size() - 4, ".ogg") == 0) return DecodeOgg(file, storePath);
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
