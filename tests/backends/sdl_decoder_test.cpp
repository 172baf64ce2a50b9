// Pictures read row by row give the bytes of the whole decode, for every
// picture of the store and for every kind of PNG a teacher's own file may
// be; a file broken on the way gives its fault, never a crash or a hang.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/sdl/canvas.h"
#include "backends/sdl/sdl_decoder.h"
#include "engine/resource_store.h"
#include "support/png_file.h"
#include "support/run_binary.h"

namespace hj {
namespace {
namespace fs = std::filesystem;

// Every row read in turn, then the rest of the file: the bytes, or nothing
// when Finish finds a fault.
std::vector<std::uint8_t> ReadByRows(PixelRows& rows, int w, int h, bool& finished) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = rows.Row(y);
    out.insert(out.end(), row, row + static_cast<std::size_t>(w) * 4);
  }
  finished = rows.Finish();
  return out;
}

// The whole decode and both ways of reading rows (on a thread ahead of the
// reader, and inline) give what libpng's simplified reader gives.
void ExpectRowsAsWhole(SdlDecoder& decoder, const std::string& file, const std::string& what) {
  auto reference = test::ReadPng(file);
  ASSERT_NE(reference, nullptr) << what;
  const int w = reference->w, h = reference->h;
  ASSERT_EQ(reference->pitch, w * 4);
  const auto* bytes = static_cast<const std::uint8_t*>(reference->pixels);
  const std::vector<std::uint8_t> expected(bytes, bytes + static_cast<std::size_t>(w) * h * 4);
  auto whole = decoder.DecodeImage(file);
  ASSERT_NE(whole, nullptr) << what;
  ASSERT_TRUE(*whole->pixels() == expected) << what << " (whole)";
  for (bool ahead : {true, false}) {
    decoder.DecodeRowsAhead(ahead);
    auto rows = decoder.OpenImageRows(file, w, h);
    ASSERT_NE(rows, nullptr) << what;
    bool finished = false;
    auto got = ReadByRows(*rows, w, h, finished);
    EXPECT_TRUE(finished) << what;
    ASSERT_TRUE(got == expected) << what << (ahead ? " (decoded ahead)" : " (inline)");
  }
}

TEST(PictureRows, EveryStorePictureGivesTheWholeDecodesBytes) {
  SdlDecoder decoder;
  int pictures = 0;
  for (const auto& e : fs::recursive_directory_iterator(HJ_RESOURCES_DIR)) {
    if (e.path().extension() != ".png") continue;
    ExpectRowsAsWhole(decoder, e.path().string(), e.path().string());
    ++pictures;
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(pictures, 100) << "the store was not built";
}

struct Kind {
  const char* name;
  int colour, depth;
  bool trns = false;
  // 0: no colour-space chunk; otherwise gAMA in libpng's fixed point, or -1 for sRGB.
  int gamma = 0;
  bool interlaced = false;
  // A palette of this many colours (all the depth reaches when 0), its indices still reaching every value.
  int colours = 0;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

int Channels(int colour) {
  switch (colour) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// A w x h picture of that kind, its samples a pattern that reaches every
// value of the depth (and the tRNS colour, where there is one).
std::string WriteKind(const fs::path& file, const Kind& k, int w, int h) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return "cannot write " + file.string();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return "libpng refused the picture";
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), k.depth, k.colour,
               k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const int top = (1 << k.depth) - 1;
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  if (k.colour == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i <= top; ++i) {
      palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 5)});
      alphas.push_back(static_cast<png_byte>(i * 97));
    }
    if (k.colours > 0) {
      palette.resize(static_cast<std::size_t>(k.colours));
      alphas.resize(static_cast<std::size_t>(k.colours));
      png_set_check_for_invalid_index(png, 0);
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (k.trns) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size() / 2 + 1), nullptr);
  } else if (k.trns) {
    png_color_16 c{};
    c.gray = static_cast<png_uint_16>(top / 3);
    c.red = c.green = c.blue = static_cast<png_uint_16>(top / 3);
    png_set_tRNS(png, info, nullptr, 1, &c);
  }
  if (k.gamma > 0) png_set_gAMA_fixed(png, info, k.gamma);
  if (k.gamma < 0) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  if (k.depth < 8) png_set_packing(png);
  if (k.depth == 16) png_set_swap(png);  // the samples below are little-endian
  const int channels = Channels(k.colour), bytes = k.depth == 16 ? 2 : 1;
  std::vector<png_byte> rows(static_cast<std::size_t>(w) * h * channels * bytes);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        const int i = (y * w + x) * channels + c;
        // Every value of the depth along a row; every third pixel the tRNS colour.
        int v = (x * 7 + y * 13 + c * 29) % (top + 1);
        if (k.depth == 16) v = (x * 2621 + y * 131 + c * 7919) % 65536;
        if (k.trns && x % 3 == 0 && k.colour != PNG_COLOR_TYPE_PALETTE) v = top / 3;
        if (bytes == 2) {
          rows[static_cast<std::size_t>(i) * 2] = static_cast<png_byte>(v & 0xff);
          rows[static_cast<std::size_t>(i) * 2 + 1] = static_cast<png_byte>(v >> 8);
        } else {
          rows[static_cast<std::size_t>(i)] = static_cast<png_byte>(v);
        }
      }
  std::vector<png_bytep> pointers;
  for (int y = 0; y < h; ++y) pointers.push_back(&rows[static_cast<std::size_t>(y) * w * channels * bytes]);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return "";
}

constexpr int kSRGB = -1, kLinear = PNG_FP_1, kGamma22 = 45455, kGamma18 = 55556;
const Kind kKinds[] = {
    {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1},
    {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2},
    {"grey 4-bit with tRNS", PNG_COLOR_TYPE_GRAY, 4, true},
    {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8},
    {"grey 8-bit with tRNS", PNG_COLOR_TYPE_GRAY, 8, true},
    {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16},
    {"grey 16-bit with tRNS", PNG_COLOR_TYPE_GRAY, 16, true},
    {"grey and alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {"grey and alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
    {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8},
    {"RGB 8-bit with tRNS", PNG_COLOR_TYPE_RGB, 8, true},
    {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16},
    {"RGB 16-bit with tRNS", PNG_COLOR_TYPE_RGB, 16, true},
    {"RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8},
    {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
    {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1},
    {"palette 2-bit with tRNS", PNG_COLOR_TYPE_PALETTE, 2, true},
    {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4},
    {"palette 8-bit", PNG_COLOR_TYPE_PALETTE, 8},
    {"palette 8-bit with tRNS", PNG_COLOR_TYPE_PALETTE, 8, true},
    {"palette 8-bit with tRNS, indices past its 200 colours", PNG_COLOR_TYPE_PALETTE, 8, true, 0, false, 200},
    // What a file says of its light changes what the simplified reader gives.
    {"RGBA 8-bit, sRGB chunk", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, kSRGB},
    {"RGBA 8-bit, gamma 1/2.2", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, kGamma22},
    {"RGBA 8-bit, gamma 1/1.8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, kGamma18},
    {"RGB 8-bit, linear gamma", PNG_COLOR_TYPE_RGB, 8, false, kLinear},
    {"palette 8-bit with tRNS, gamma 1/1.8", PNG_COLOR_TYPE_PALETTE, 8, true, kGamma18},
    {"palette 4-bit with tRNS, sRGB chunk", PNG_COLOR_TYPE_PALETTE, 4, true, kSRGB},
    {"grey and alpha 8-bit, linear gamma", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, kLinear},
    {"RGBA 16-bit, sRGB chunk", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, kSRGB},
    {"RGBA 16-bit, gamma 1/2.2", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, kGamma22},
    {"grey 16-bit, linear gamma", PNG_COLOR_TYPE_GRAY, 16, false, kLinear},
    {"interlaced RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, true},
    {"interlaced palette 4-bit with tRNS", PNG_COLOR_TYPE_PALETTE, 4, true, 0, true},
};

class PictureKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(PictureKinds, RowsGiveWhatTheWholeDecodeGives) {
  const Kind& k = GetParam();
  const fs::path file = fs::path(test::TempPath("_rows_kind")).replace_extension(".png");
  ASSERT_EQ(WriteKind(file, k, 61, 37), "");
  SdlDecoder decoder;
  if (k.interlaced) {
    // Its rows are whole only after the last pass: decoded whole instead.
    EXPECT_EQ(decoder.OpenImageRows(file.string(), 61, 37), nullptr);
    EXPECT_NE(decoder.DecodeImage(file.string()), nullptr);
  } else {
    ExpectRowsAsWhole(decoder, file.string(), k.name);
  }
  fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Png, PictureKinds, ::testing::ValuesIn(kKinds), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

TEST(PictureRows, RowsPassedOverAreTheWholesToo) {
  const fs::path file = fs::path(test::TempPath("_rows_skip")).replace_extension(".png");
  ASSERT_EQ(WriteKind(file, {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8}, 40, 100), "");
  SdlDecoder decoder;
  const auto whole = decoder.DecodeImage(file.string())->pixels();
  for (bool ahead : {true, false}) {
    decoder.DecodeRowsAhead(ahead);
    auto rows = decoder.OpenImageRows(file.string(), 40, 100);
    ASSERT_NE(rows, nullptr);
    // Far past the rows decoded ahead, then near the end.
    for (int y : {3, 4, 60, 61, 99}) {
      const std::uint8_t* row = rows->Row(y);
      EXPECT_TRUE(std::equal(row, row + 160, whole->begin() + y * 160)) << "row " << y << (ahead ? " ahead" : " inline");
    }
    EXPECT_TRUE(rows->Finish());
  }
  // A file no longer of the size its header had is not read.
  EXPECT_EQ(decoder.OpenImageRows(file.string(), 40, 99), nullptr);
  fs::remove(file);
}

TEST(PictureRows, AFileBrokenOnTheWayGivesItsFaultAndNoHang) {
  const fs::path file = fs::path(test::TempPath("_rows_cut")).replace_extension(".png");
  // Through libpng's transforms, and through the palette table.
  for (const Kind& kind : {Kind{"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8}, Kind{"palette", PNG_COLOR_TYPE_PALETTE, 8, true}}) {
    SCOPED_TRACE(kind.name);
    ASSERT_EQ(WriteKind(file, kind, 300, 200), "");
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    struct Damage {
      const char* name;
      std::string bytes;
    };
    std::vector<Damage> damages;
    for (double at : {0.1, 0.5, 0.9, 0.999})
      damages.push_back({"cut", bytes.substr(0, idat + static_cast<std::size_t>((bytes.size() - idat) * at))});
    for (double at : {0.05, 0.5, 0.95}) {
      std::string flipped = bytes;
      flipped[idat + 8 + static_cast<std::size_t>((bytes.size() - idat - 20) * at)] ^= 0x5a;
      damages.push_back({"a byte changed", flipped});
    }
    SdlDecoder decoder;
    for (const auto& d : damages) {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
      const bool wholeDecodes = test::ReadPng(file.string()) != nullptr;
      EXPECT_EQ(decoder.DecodeImage(file.string()) != nullptr, wholeDecodes) << d.name << " at " << d.bytes.size();
      for (bool ahead : {true, false}) {
        SCOPED_TRACE(std::string(d.name) + " at " + std::to_string(d.bytes.size()) + (ahead ? ", ahead" : ", inline"));
        decoder.DecodeRowsAhead(ahead);
        auto rows = decoder.OpenImageRows(file.string(), 300, 200);
        ASSERT_NE(rows, nullptr);  // the header is whole
        bool finished = true;
        ReadByRows(*rows, 300, 200, finished);
        EXPECT_EQ(finished, wholeDecodes);
        // Let go halfway: the thread ahead ends too.
        rows = decoder.OpenImageRows(file.string(), 300, 200);
        rows->Row(100);
        rows.reset();
      }
    }
  }
  fs::remove(file);
}

// Counts whole decodes and row readings.
class CountingDecoder : public ResourceDecoder {
 public:
  std::shared_ptr<ImageData> DecodeImage(const std::string& file) override {
    ++wholes;
    return sdl.DecodeImage(file);
  }
  bool ReadImageSize(const std::string& file, int& width, int& height) override {
    return sdl.ReadImageSize(file, width, height);
  }
  std::unique_ptr<PixelRows> OpenImageRows(const std::string& file, int width, int height) override {
    ++readings;
    return sdl.OpenImageRows(file, width, height);
  }
  std::shared_ptr<AudioClip> DecodeAudio(const std::string& file, const std::string& storePath) override {
    return sdl.DecodeAudio(file, storePath);
  }
  SdlDecoder sdl;
  int wholes = 0, readings = 0;
};

std::vector<Uint32> Drawn(SoftwareCanvas& canvas, const TexturePtr& t, const Rect& dst) {
  DrawList l;
  l.clearColor = {0, 0, 0, 1};
  DrawCommand c;
  c.texture = t;
  c.dst = dst;
  l.commands.push_back(c);
  canvas.Invalidate();
  canvas.Draw(l);
  const SDL_Surface* s = canvas.surface();
  std::vector<Uint32> px;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    px.insert(px.end(), row, row + s->w);
  }
  return px;
}

class BigPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(test::TempPath("_rows_store"));
    fs::remove_all(root);
    fs::create_directories(root / "Pictures");
    // 3.1 MB decoded: over what the store keeps whole.
    ASSERT_EQ(WriteKind(root / "Pictures" / "big.png", {"palette", PNG_COLOR_TYPE_PALETTE, 8, true}, 1100, 700), "");
    ASSERT_EQ(WriteKind(root / "Pictures" / "small.png", {"palette", PNG_COLOR_TYPE_PALETTE, 8, true}, 256, 256), "");
    store = std::make_unique<ResourceStore>(root, &decoder);
    store->SetDebugLog([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override { fs::remove_all(root); }
  // The same picture drawn from its whole decode.
  std::vector<Uint32> FromWhole(const std::string& name, const Rect& dst, int w = 400, int h = 300) {
    SdlDecoder sdl;
    auto whole = sdl.DecodeImage((root / "Pictures" / (name + ".png")).string());
    auto t = std::make_shared<Texture>("whole", whole);
    SoftwareCanvas c(w, h);
    return Drawn(c, t, dst);
  }
  fs::path root;
  CountingDecoder decoder;
  std::unique_ptr<ResourceStore> store;
  std::vector<std::string> log;
};

TEST_F(BigPicture, DrawnAtAnotherSizeItIsReadByRowsAndNeverDecodedWhole) {
  const Rect shrunk{-50, -10, 500, 320}, grown{-900, -700, 2300, 1500};
  for (const Rect& dst : {shrunk, grown}) {
    auto t = store->LoadTexture("Pictures/big");
    ASSERT_NE(t, nullptr);
    SoftwareCanvas canvas(400, 300);
    EXPECT_TRUE(Drawn(canvas, t, dst) == FromWhole("big", dst)) << "at " << dst.width << "x" << dst.height;
    EXPECT_EQ(t->data()->heldPixels(), nullptr);
  }
  EXPECT_EQ(decoder.wholes, 0);
  EXPECT_EQ(decoder.readings, 2);
  EXPECT_EQ(store->keptBytes(), 0u);
  // Read by a component, it is decoded whole, and held only while it is read.
  auto t = store->LoadTexture("Pictures/big");
  EXPECT_GT(t->GetPixel(5, 5).a, 0.0f);
  EXPECT_EQ(decoder.wholes, 1);
  EXPECT_EQ(store->keptBytes(), 0u);
  // Drawn at another size while someone holds its pixels: from those.
  SoftwareCanvas canvas(400, 300);
  EXPECT_TRUE(Drawn(canvas, t, {0, 0, 333, 222}) == FromWhole("big", {0, 0, 333, 222}));
  EXPECT_EQ(decoder.readings, 2);
  // A small picture is decoded whole; its copy at the drawn size then
  // stands in for its pixels.
  auto small = store->LoadTexture("Pictures/small");
  EXPECT_TRUE(Drawn(canvas, small, {10, 10, 100, 100}) == FromWhole("small", {10, 10, 100, 100}));
  EXPECT_EQ(decoder.readings, 2);
  EXPECT_EQ(decoder.wholes, 2);
  EXPECT_EQ(store->keptBytes(), 0u);
  EXPECT_TRUE(log.empty());
}

// A large copy from the file is made in bands of columns, the file read once
// for each: the bytes are those of the whole picture's copy.
TEST_F(BigPicture, ALargeCopyFromTheFileIsReadOnceABandOfColumnsToTheSameBytes) {
  struct Case {
    int w, h, readings;
  };
  int readings = 0;
  for (const Case& c : {Case{400, 300, 1}, Case{2400, 1600, 2}, Case{3840, 2160, 4}}) {
    auto t = store->LoadTexture("Pictures/big");
    ASSERT_NE(t, nullptr);
    const Rect grown{-37, -21, c.w + 90.0f, c.h + 45.0f};
    SoftwareCanvas canvas(c.w, c.h);
    EXPECT_TRUE(Drawn(canvas, t, grown) == FromWhole("big", grown, c.w, c.h)) << c.w << "x" << c.h;
    readings += c.readings;
    EXPECT_EQ(decoder.readings, readings) << c.w << "x" << c.h;
  }
  EXPECT_EQ(decoder.wholes, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(BigPicture, ASmallPictureLetsGoOfItsPixelsOnceCopiedAndIsDecodedAgainWhereNeeded) {
  const Rect first{10, 10, 100, 100}, second{5, 5, 300, 280}, third{20, 20, 60, 60};
  auto small = store->LoadTexture("Pictures/small");
  SoftwareCanvas canvas(400, 300);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Drawn(canvas, small, first) == FromWhole("small", first));
  EXPECT_EQ(decoder.wholes, 1) << "drawn again from its copy";
  EXPECT_EQ(small->data()->heldPixels(), nullptr);
  EXPECT_EQ(store->keptBytes(), 0u);
  // At another size it is decoded again, to the same bytes; decoded again,
  // it keeps its pixels, so a picture drawn at many sizes is not decoded at each.
  EXPECT_TRUE(Drawn(canvas, small, second) == FromWhole("small", second));
  EXPECT_EQ(decoder.wholes, 2);
  EXPECT_TRUE(Drawn(canvas, small, third) == FromWhole("small", third));
  EXPECT_EQ(decoder.wholes, 2);
  EXPECT_EQ(store->keptBytes(), 256u * 256 * 4);
  EXPECT_TRUE(log.empty());

  // Broken on the way: drawn at another size it draws nothing, said once,
  // tried once; the size it has a copy at still shows.
  const fs::path file = root / "Pictures" / "small.png";
  auto fresh = std::make_unique<ResourceStore>(root, &decoder);
  fresh->SetDebugLog([this](const std::string& line) { log.push_back(line); });
  auto cut = fresh->LoadTexture("Pictures/small");
  SoftwareCanvas other(400, 300);
  const auto before = FromWhole("small", first);
  EXPECT_TRUE(Drawn(other, cut, first) == before);
  EXPECT_EQ(cut->data()->heldPixels(), nullptr);
  fs::resize_file(file, fs::file_size(file) / 2);
  const int wholes = decoder.wholes;
  const std::vector<Uint32> black(400 * 300, 0xff000000u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Drawn(other, cut, second) == black);
  EXPECT_EQ(decoder.wholes, wholes + 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("small.png does not decode"), std::string::npos) << log[0];
  EXPECT_TRUE(Drawn(other, cut, first) == before);
}

// Every interface picture of the store, whole and its middle (a framed
// panel's), stretched at two sizes: drawn from the store, which lets go of
// the pixels once copied and decodes them again for the second size, it gives
// the bytes of the same picture held decoded, and is painted as a fill (no
// copy kept) exactly where the part is one colour, as held.
TEST(StorePictures, LetGoAndDecodedAgainTheyDrawTheSameAndAreFillsWhereOneColour) {
  CountingDecoder decoder;
  ResourceStore store(HJ_RESOURCES_DIR, &decoder);
  SdlDecoder sdl;
  int pictures = 0, oneColour = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(HJ_RESOURCES_DIR) / "UI")) {
    if (entry.path().extension() != ".png") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    auto fromStore = store.LoadTexture("UI/" + name);
    ASSERT_NE(fromStore, nullptr);
    auto decoded = sdl.DecodeImage(entry.path().string());
    ASSERT_NE(decoded, nullptr);
    auto held = std::make_shared<Texture>("held", decoded);
    const int w = held->width(), h = held->height();
    const auto& px = *decoded->pixels();
    ++pictures;
    for (const SDL_Rect part : {SDL_Rect{0, 0, w, h}, SDL_Rect{w / 2 - 2, h / 2 - 2, 4, 4}}) {
      bool one = true;
      for (int y = part.y; y < part.y + part.h; ++y)
        for (int x = part.x; x < part.x + part.w; ++x)
          one = one && std::equal(&px[(std::size_t(y) * w + x) * 4], &px[(std::size_t(y) * w + x) * 4] + 4,
                                  &px[(std::size_t(part.y) * w + part.x) * 4]);
      oneColour += one;
      SoftwareCanvas storeCanvas(400, 300);
      for (const Rect dst : {Rect{-30, 20, 333, 211}, Rect{40, -10, 180, 290}}) {
        SCOPED_TRACE("part " + std::to_string(part.w) + "x" + std::to_string(part.h) + " to " +
                     std::to_string(int(dst.width)));
        auto draw = [&](SoftwareCanvas& canvas, const TexturePtr& t) {
          DrawList l;
          l.clearColor = {0.1f, 0.3f, 0.2f, 1};
          DrawCommand c;
          c.texture = t;
          c.src = {float(part.x), float(part.y), float(part.w), float(part.h)};
          c.dst = dst;
          c.color = {1, 0.9f, 0.8f, 0.7f};  // tinted and faded: a fill matches wherever it is one colour
          l.commands.push_back(c);
          canvas.Invalidate();
          canvas.Draw(l);
          const SDL_Surface* s = canvas.surface();
          const auto* at = static_cast<const std::uint8_t*>(s->pixels);
          return std::vector<std::uint8_t>(at, at + std::size_t(s->pitch) * s->h);
        };
        SoftwareCanvas heldCanvas(400, 300);
        EXPECT_TRUE(draw(storeCanvas, fromStore) == draw(heldCanvas, held));
        EXPECT_EQ(heldCanvas.cachedPictureBytes() == 0, one);
        // A background, read by rows, is not decoded whole to ask.
        if (decoded->byteSize() <= ResourceStore::kRowsFromBytes) {
          EXPECT_EQ(storeCanvas.cachedPictureBytes() == 0, one);
        }
      }
    }
  }
  EXPECT_GT(pictures, 20);
  EXPECT_GT(oneColour, 0) << "no part of one colour: the fills are not tested";
}

TEST_F(BigPicture, BrokenInItsPixelsItDrawsNothingWithOneDebugLine) {
  const fs::path file = root / "Pictures" / "big.png";
  const auto size = fs::file_size(file);
  const std::vector<Uint32> black(400 * 300, 0xff000000u);
  struct Case {
    double cut;  // of the file kept
    Rect dst;
  } cases[] = {
      {0.3, {0, 0, 400, 300}},
      // Cut in rows the drawn window never reaches.
      {0.95, {0, 0, 800, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cut at " + std::to_string(c.cut));
    ASSERT_EQ(WriteKind(file, {"palette", PNG_COLOR_TYPE_PALETTE, 8, true}, 1100, 700), "");
    fs::resize_file(file, static_cast<std::uintmax_t>(static_cast<double>(size) * c.cut));
    CountingDecoder counting;
    ResourceStore fresh(root, &counting);
    std::vector<std::string> lines;
    fresh.SetDebugLog([&](const std::string& line) { lines.push_back(line); });
    auto t = fresh.LoadTexture("Pictures/big");
    ASSERT_NE(t, nullptr);
    SoftwareCanvas canvas(400, 300);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Drawn(canvas, t, c.dst) == black);
    EXPECT_EQ(counting.readings, 1) << "a broken picture is read again every frame";
    EXPECT_EQ(counting.wholes, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("big.png does not decode"), std::string::npos) << lines[0];
    EXPECT_EQ(t->data()->pixels(), nullptr);
  }
}

}  // namespace
}  // namespace hj
