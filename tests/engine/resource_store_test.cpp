#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>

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
