#include <gtest/gtest.h>

#include <SDL.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/png_file.h"
#include "backends/sdl/sdl_decoder.h"
#include "engine/resource_store.h"
#include "support/run_binary.h"

namespace hj {
namespace {
namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("hj_store_" + test::ProcessTag());
    fs::remove_all(root);
    fs::create_directories(root / "Pictures" / "aiu_green");
    fs::create_directories(root / "Sounds");
    std::ofstream(root / "Pictures" / "aiu_green" / "ba.png") << "not really a png";
    std::ofstream(root / "Sounds" / "ba.wav") << "x";
    std::ofstream(root.parent_path() / "secret.png") << "outside";
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(StoreTest, ResolvesIgnoringCaseAndByKind) {
  ResourceStore store(root);
  struct Case {
    const char* path;
    ResourceKind kind;
    bool found;
  } cases[] = {
      {"Pictures/aiu_green/ba", ResourceKind::Sprite, true},
      {"Pictures/aiu_green/BA", ResourceKind::Texture, true},
      {"pictures/AIU_GREEN/Ba", ResourceKind::Sprite, true},
      {"Pictures/aiu_green/ba", ResourceKind::AudioClip, false},
      {"Sounds/ba", ResourceKind::AudioClip, true},
      {"Sounds/ba", ResourceKind::Sprite, false},
      {"Pictures/aiu_green/", ResourceKind::Sprite, false},
      {"Pictures/aiu_green/bi", ResourceKind::Sprite, false},
      {"", ResourceKind::Sprite, false},
      {"../secret", ResourceKind::Sprite, false},
      {"Pictures/../../secret", ResourceKind::Sprite, false},
      {"/etc/passwd", ResourceKind::Sprite, false},
      {"Pictures\\aiu_green\\ba", ResourceKind::Sprite, false},
      {"Pictures//aiu_green/ba", ResourceKind::Sprite, false},
  };
  for (const auto& c : cases) EXPECT_EQ(store.Resolve(c.path, c.kind).has_value(), c.found) << c.path;
}

TEST_F(StoreTest, AnUndecodableFileGivesNothing) {
  SdlDecoder decoder;
  ResourceStore store(root, &decoder);
  EXPECT_EQ(store.LoadSprite("Pictures/aiu_green/ba"), nullptr);
  EXPECT_EQ(store.LoadAudioClip("Sounds/ba"), nullptr);
  EXPECT_EQ(store.LoadTexture("Pictures/none/ba"), nullptr);
}

// A tone of this length and rate, written as WAV or Ogg Vorbis by libsndfile.
void WriteTone(const fs::path& file, double seconds, int rate, int format) {
  fs::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(float(i) * 0.05f);
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
}

void WritePicture(const fs::path& file, int w, int h) {
  fs::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
  ASSERT_TRUE(test::WritePng(s, file));
  SDL_FreeSurface(s);
}

class StoreOverlayTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    overlay = root.string() + "_overlay";
    fs::remove_all(overlay);
    WriteTone(root / "Sounds" / "fathah" / "ba.wav", 0.3, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    WritePicture(root / "Pictures" / "aiu_green" / "bi.png", 256, 256);
    store = std::make_unique<ResourceStore>(root, &decoder);
    store->SetOverlays({overlay});
    store->SetDebugLog([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    fs::remove_all(overlay);
    StoreTest::TearDown();
  }
  fs::path overlay;
  SdlDecoder decoder;
  std::unique_ptr<ResourceStore> store;
  std::vector<std::string> log;
};

TEST_F(StoreOverlayTest, AnOverlayFileReplacesTheStoresAtAnyRateAsWavOrOgg) {
  struct Case {
    const char* file;  // in the overlay, spelled as a teacher might
    int format, rate;
  } cases[] = {
      {"Sounds/Fathah/BA.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000},
      {"Sounds/fathah/ba.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000},
      {"Sounds/fathah/ba.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(overlay);
    WriteTone(fs::path(overlay) / c.file, 1.5, c.rate, c.format);
    ResourceStore fresh(root, &decoder);
    fresh.SetOverlays({overlay});
    auto clip = fresh.LoadAudioClip("Sounds/fathah/ba");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path(), "Sounds/fathah/ba");  // reported under the store path asked for
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_NEAR(double(clip->samples().size()) / clip->sampleRate(), 1.5, 0.05);
  }
  // Pictures too; and what the overlay does not hold still comes from the store.
  fs::remove_all(overlay);
  WritePicture(fs::path(overlay) / "Pictures" / "aiu_green" / "bi.png", 64, 32);
  auto picture = store->LoadTexture("Pictures/aiu_green/bi");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 64);
  EXPECT_NEAR(double(store->LoadAudioClip("Sounds/fathah/ba")->samples().size()) / 22050, 0.3, 0.01);
  EXPECT_TRUE(log.empty());
}

TEST_F(StoreOverlayTest, AFileThatDoesNotDecodeFallsBackWithOneDebugLine) {
  fs::create_directories(fs::path(overlay) / "Sounds" / "fathah");
  fs::create_directories(fs::path(overlay) / "Pictures" / "aiu_green");
  std::ofstream(fs::path(overlay) / "Sounds" / "fathah" / "ba.wav") << "RIFF, but not really";
  std::ofstream(fs::path(overlay) / "Pictures" / "aiu_green" / "bi.png") << "not a picture";
  for (int i = 0; i < 3; ++i) {
    auto clip = store->LoadAudioClip("Sounds/fathah/ba");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate(), 22050);  // the store's
    auto picture = store->LoadTexture("Pictures/aiu_green/bi");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 256);
  }
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("ba.wav"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("bi.png"), std::string::npos) << log[1];
}

TEST_F(StoreOverlayTest, NothingOutsideTheOverlayIsRead) {
  // A recording beside the overlay, and links in the overlay leading to it and into it.
  fs::path outside = root.string() + "_outside.wav";
  WriteTone(outside, 2.0, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  fs::create_directories(fs::path(overlay) / "Sounds" / "fathah");
  fs::create_symlink(outside, fs::path(overlay) / "Sounds" / "fathah" / "ba.wav");
  fs::create_directory_symlink(root / "Sounds", fs::path(overlay) / "Linked");
  WriteTone(fs::path(overlay) / "Sounds" / "kasroh" / "bi.wav", 1.0, 16000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  fs::create_symlink(fs::path(overlay) / "Sounds" / "kasroh" / "bi.wav", fs::path(overlay) / "Sounds" / "fathah" / "bu.wav");

  auto clip = store->LoadAudioClip("Sounds/fathah/ba");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->sampleRate(), 22050) << "followed a link out of the overlay";
  EXPECT_FALSE(store->Resolve("Linked/fathah/ba", ResourceKind::AudioClip).has_value());
  EXPECT_FALSE(store->Resolve("../" + fs::path(outside).filename().replace_extension().string(), ResourceKind::AudioClip));
  EXPECT_FALSE(store->Resolve(fs::path(outside).replace_extension().string(), ResourceKind::AudioClip));
  auto inside = store->LoadAudioClip("Sounds/fathah/bu");  // a link that stays inside is fine
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->sampleRate(), 16000);
  fs::remove(outside);
}

// Counts what the store has read: headers, and whole pictures decoded.
class CountingDecoder : public ResourceDecoder {
 public:
  std::shared_ptr<ImageData> DecodeImage(const std::string& file) override {
    ++pictures;
    return sdl.DecodeImage(file);
  }
  bool ReadImageSize(const std::string& file, int& width, int& height) override {
    ++headers;
    return sdl.ReadImageSize(file, width, height);
  }
  std::shared_ptr<AudioClip> DecodeAudio(const std::string& file, const std::string& storePath) override {
    ++clips;
    return sdl.DecodeAudio(file, storePath);
  }
  SdlDecoder sdl;
  int pictures = 0, headers = 0, clips = 0;
};

TEST_F(StoreTest, PicturesAreKnownByTheirHeaderAndDecodedOnlyWhenRead) {
  // Four 64 KiB pictures over a budget of two.
  for (const char* name : {"p0", "p1", "p2", "p3"}) WritePicture(root / "Pictures" / (std::string(name) + ".png"), 128, 128);
  CountingDecoder decoder;
  ResourceStore store(root, &decoder, 2 * 128 * 128 * 4);
  std::vector<TexturePtr> held;
  for (const char* name : {"p0", "p1", "p2", "p3"}) held.push_back(store.LoadTexture(std::string("Pictures/") + name));
  // Loading a scene's pictures reads their headers and holds no pixels.
  EXPECT_EQ(decoder.headers, 4);
  EXPECT_EQ(decoder.pictures, 0);
  EXPECT_EQ(store.keptBytes(), 0u);
  for (const auto& t : held) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 128);
    EXPECT_EQ(t->data()->heldPixels(), nullptr);
  }
  // Drawing (reading) each decodes it once; the most recent stay within the budget.
  for (const auto& t : held) EXPECT_NE(t->data()->pixels(), nullptr);
  EXPECT_EQ(decoder.pictures, 4);
  EXPECT_LE(store.keptBytes(), 2u * 128 * 128 * 4);
  EXPECT_NE(held[3]->data()->heldPixels(), nullptr);
  // Still known: asking again reads nothing and gives the same picture.
  EXPECT_EQ(store.LoadTexture("Pictures/p0")->data(), held[0]->data());
  EXPECT_EQ(decoder.headers, 4);
  // p0 was let go (the oldest beyond the budget): reading it decodes once,
  // with the same pixels; reading it again while held decodes nothing.
  auto px = held[0]->data()->pixels();
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(decoder.pictures, 5);
  EXPECT_EQ(held[0]->GetPixel(5, 5).g, 200.0f / 255.0f);
  EXPECT_EQ(held[0]->data()->pixels(), px);
  EXPECT_EQ(decoder.pictures, 5);
  // p1 was let go too; its file changed since to another size gives no
  // pixels (drawn as nothing), and no crash.
  WritePicture(root / "Pictures" / "p1.png", 16, 16);
  EXPECT_EQ(held[1]->data()->pixels(), nullptr);
  EXPECT_EQ(held[1]->width(), 128);
}

TEST_F(StoreTest, APictureWhosePixelsDoNotDecodeIsDrawnAsNothingAndTriedOnce) {
  // A whole header, then the file cut short inside its pixels.
  const fs::path file = root / "Pictures" / "cut.png";
  WritePicture(file, 64, 64);
  fs::resize_file(file, fs::file_size(file) - 16);
  CountingDecoder decoder;
  ResourceStore store(root, &decoder);
  std::vector<std::string> log;
  store.SetDebugLog([&](const std::string& line) { log.push_back(line); });
  auto t = store.LoadTexture("Pictures/cut");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 64);
  EXPECT_EQ(t->data()->pixels(), nullptr);
  EXPECT_EQ(t->data()->pixels(), nullptr);
  EXPECT_EQ(decoder.pictures, 1) << "a broken picture is decoded again every frame";
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("does not decode"), std::string::npos);
  EXPECT_EQ(store.LoadTexture("Pictures/cut"), nullptr);
}

TEST_F(StoreTest, AClipIsSharedWhileHeldUnderAnyPath) {
  WriteTone(root / "Sounds" / "fathah" / "ba.wav", 0.2, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  WriteTone(root / "Sounds" / "fathah" / "bi.wav", 0.2, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  CountingDecoder decoder;
  ResourceStore store(root, &decoder, 0);
  auto a = store.LoadAudioClip("Sounds/fathah/ba");
  auto b = store.LoadAudioClip("sounds/FATHAH/ba");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(decoder.clips, 1);
  EXPECT_EQ(&a->samples(), &b->samples());  // the same samples, not a copy
  EXPECT_EQ(b->path(), "sounds/FATHAH/ba");
  a.reset();
  b.reset();
  store.LoadAudioClip("Sounds/fathah/bi");  // the newest is the one kept
  store.LoadAudioClip("Sounds/fathah/ba");  // nobody held it and it was not kept: decoded again
  EXPECT_EQ(decoder.clips, 3);
}

TEST(TextureTest, PixelWritesShowAfterApplyOnly) {
  Texture t(4, 2, {1, 1, 1, 1});
  auto before = t.data();
  EXPECT_TRUE(t.SetPixel(3, 1, {0, 0, 0, 1}));
  EXPECT_FALSE(t.SetPixel(4, 1, {0, 0, 0, 1}));
  EXPECT_FALSE(t.SetPixel(-1, 0, {0, 0, 0, 1}));
  EXPECT_EQ(t.data(), before);
  auto v = t.version();
  t.Apply();
  EXPECT_GT(t.version(), v);
  EXPECT_EQ((*t.data()->pixels())[(1 * 4 + 3) * 4], 0);
  EXPECT_EQ((*before->pixels())[(1 * 4 + 3) * 4], 255);  // the original pixels are untouched
}

}  // namespace
}  // namespace hj
