#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <map>

#include "backends/sdl/sdl_decoder.h"
#include "engine/resource_store.h"

namespace hj {
namespace {
namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("hj_store_" + std::to_string(::getpid()));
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

// Gives every file a picture of 1 KiB (16 x 16) and counts what it decodes.
class CountingDecoder : public ResourceDecoder {
 public:
  std::shared_ptr<ImageData> DecodeImage(const std::string& file) override {
    ++decoded[fs::path(file).stem().string()];
    auto img = std::make_shared<ImageData>();
    img->width = img->height = 16;
    img->rgba.assign(16 * 16 * 4, 0);
    return img;
  }
  std::shared_ptr<AudioClip> DecodeAudio(const std::string&, const std::string& storePath) override { return nullptr; }
  std::map<std::string, int> decoded;
};

TEST_F(StoreTest, KeepsTheRecentlyUsedWithinItsBudgetAndSharesWhatIsHeld) {
  for (const char* n : {"a", "b", "c", "d"}) std::ofstream(root / "Pictures" / (std::string(n) + ".png")) << "x";
  CountingDecoder decoder;
  ResourceStore store(root, &decoder, 2 * 1024);  // room for two pictures
  auto heldA = store.LoadTexture("Pictures/a");
  store.LoadTexture("Pictures/b");
  store.LoadTexture("Pictures/a");  // a is now the most recent
  store.LoadTexture("Pictures/c");  // b goes, a stays
  EXPECT_LE(store.keptBytes(), 2u * 1024);
  store.LoadTexture("Pictures/a");
  store.LoadTexture("Pictures/b");
  EXPECT_EQ(decoder.decoded["a"], 1);
  EXPECT_EQ(decoder.decoded["b"], 2);  // not held and dropped from the budget: decoded again
  // Beyond the budget, a picture someone holds is still the same pixels, not a second copy.
  store.LoadTexture("Pictures/c");
  store.LoadTexture("Pictures/d");
  auto again = store.LoadTexture("Pictures/A");
  EXPECT_EQ(again->data(), heldA->data());
  EXPECT_EQ(decoder.decoded["a"], 1);
  EXPECT_LE(store.keptBytes(), 2u * 1024);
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
  EXPECT_EQ(t.data()->rgba[(1 * 4 + 3) * 4], 0);
  EXPECT_EQ(before->rgba[(1 * 4 + 3) * 4], 255);  // the original pixels are untouched
}

}  // namespace
}  // namespace hj
