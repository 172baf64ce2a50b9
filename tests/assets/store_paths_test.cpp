// Every path the app composes names a file of the right kind in the built store. The
// catalogue paths come from the controller itself; the example scenes' and promotion
// panel's names, the interface art and the scene files' resources from their own tables.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "core/game_controller.h"
#include "engine/resource_store.h"
#include "store_files.h"

namespace hj::test::assets {
namespace {

struct Wanted {
  std::string path;
  ResourceKind kind;
  int width = 0, height = 0;  // 0: any size
};

// Item pictures are square; the letter example words a little wider, the example
// phrases twice as wide.
std::pair<int, int> CatalogueSize(const std::string& path) {
  if (path.rfind("Pictures/idghom_samples/", 0) == 0 || path.rfind("Pictures/ghunnah_samples/", 0) == 0) {
    return {512, 256};
  }
  if (path.rfind("Pictures/hijaiyah_samples/", 0) == 0) return {320, 256};
  return {256, 256};
}

Wanted Picture(const std::string& path) {
  auto [w, h] = CatalogueSize(path);
  return {path, ResourceKind::Sprite, w, h};
}
Wanted Sound(const std::string& path) { return {path, ResourceKind::AudioClip}; }

class StorePaths : public ::testing::Test {
 protected:
  void TearDown() override { GameController::ResetSharedState(); }

  // The file must exist under exactly the spelling asked for (the store's lookup would
  // forgive the case, the catalogue's names are what the files are called), and be a
  // real RGBA PNG or 16-bit PCM clip.
  void ExpectHeld(const Wanted& want) {
    SCOPED_TRACE(want.path);
    auto file = store_.Resolve(want.path, want.kind);
    ASSERT_TRUE(file.has_value()) << "missing from the store";
    EXPECT_EQ(std::filesystem::relative(*file, store_.root()).replace_extension().generic_string(), want.path);
    if (want.kind == ResourceKind::AudioClip) {
      Clip c = ReadClip(*file);
      ASSERT_TRUE(c.ok) << "not a readable clip";
      EXPECT_EQ(c.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
      EXPECT_EQ(c.channels, 1);
    } else {
      PngInfo png = ReadPngInfo(*file);
      ASSERT_TRUE(png.ok) << "not a PNG";
      EXPECT_EQ(png.bitDepth, 8);
      // RGBA, or a palette with its transparency where that is all the picture needs.
      EXPECT_TRUE(png.colourType == 6 || png.colourType == 3) << "neither RGBA nor a palette: " << png.colourType;
      if (want.width) {
        EXPECT_EQ(png.width, want.width);
        EXPECT_EQ(png.height, want.height);
      }
    }
    ++checked_;
  }

  ResourceStore store_{StoreRoot()};
  int checked_ = 0;
};

TEST_F(StorePaths, EveryCatalogueItemHasBothPicturesAndItsSound) {
  auto gc = std::make_shared<GameController>();
  for (int category = 0; category <= 11; ++category) {
    SCOPED_TRACE("category " + std::to_string(category));
    GameController::SetCategory(category);
    const auto names = gc->GetObjects();
    ASSERT_FALSE(names.empty());
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      GameController::SetIndex(i);
      ExpectHeld(Picture(gc->getPictureLocation(0)));
      ExpectHeld(Picture(gc->getPictureLocation(1)));
      // The board, practice, quiz and training put the folder and the name together themselves.
      ExpectHeld(Picture(gc->getPicturePath(0) + names[static_cast<std::size_t>(i)]));
      ExpectHeld(Picture(gc->getPicturePath(1) + names[static_cast<std::size_t>(i)]));
      ExpectHeld(Sound(gc->GetAudioLocation()));
    }
  }
  EXPECT_GT(checked_, 0);
}

TEST_F(StorePaths, EveryConnectSlotOfEveryLetter) {
  auto gc = std::make_shared<GameController>();
  const auto letters = gc->getObjectsConnect(0);
  ASSERT_EQ(letters.size(), 30u);
  for (int row = 0; row < static_cast<int>(letters.size()); ++row) {
    GameController::SetIndex(row);
    for (int slot : {0, 1, 2, 3, 11, 12, 13}) {
      SCOPED_TRACE("row " + std::to_string(row) + " slot " + std::to_string(slot));
      ExpectHeld(Picture(gc->getPictureConnect(slot)));
    }
    for (int slot : {11, 12, 13}) ExpectHeld(Sound("Sounds/connect/" + gc->getObjectConnect(slot)));
  }
}

TEST_F(StorePaths, LetterNamesAndFixedSounds) {
  auto gc = std::make_shared<GameController>();
  GameController::SetCategory(0);
  for (const auto& letter : gc->GetObjects()) ExpectHeld(Sound("Sounds/Alphabets/" + letter));
  ExpectHeld(Sound(GameController::SoundWin()));
  ExpectHeld(Sound(GameController::SoundError()));
  ExpectHeld(Sound("Audio/Music"));
  EXPECT_EQ(checked_, 33);
}

TEST_F(StorePaths, ExampleScenesAndPromotionPictures) {
  // Letter pair and example of each idghom row, by group.
  const std::vector<std::pair<std::vector<const char*>, std::vector<const char*>>> idghom = {
      {{"b_ba", "t_ta", "d_da", "ng_nga", "h1_ha1"},
       {"idghom1_1", "idghom1_2", "idghom1_3", "idghom1_4", "idghom1_5"}},
      {{"q_ka", "l_ro", "b_ma"}, {"idghom2_1", "idghom2_2", "idghom2_3"}},
      {{"t_tho", "dz_zho", "d_ta", "t_da", "th_ta", "ts_dza"},
       {"idghom3_1", "idghom3_2", "idghom3_3", "idghom3_4", "idghom3_5", "idghom3_6"}},
  };
  for (const auto& [pairs, examples] : idghom) {
    ASSERT_EQ(pairs.size(), examples.size());
    for (const char* p : pairs) ExpectHeld(Picture(std::string("Pictures/idghom/") + p));
    for (const char* e : examples) {
      ExpectHeld(Picture(std::string("Pictures/idghom_samples/") + e));
      ExpectHeld(Sound(std::string("Sounds/idghom/") + e));
    }
  }
  for (const char* doubled : {"nn", "mm"}) ExpectHeld(Picture(std::string("Pictures/sukun_green/") + doubled));
  for (const char* word : {"nun_tasydid_1", "nun_tasydid_2", "nun_tasydid_3", "mim_tasydid_1", "mim_tasydid_2",
                           "mim_tasydid_3"}) {
    ExpectHeld(Picture(std::string("Pictures/ghunnah_samples/") + word));
    ExpectHeld(Sound(std::string("Sounds/ghunnah/") + word));
  }
  for (const char* app : {"Brelomi", "Tovika", "Lumzer", "Garvondel", "Quolvane"}) {
    ExpectHeld({std::string("Ads/Banner/") + app, ResourceKind::Sprite, 640, 100});
    ExpectHeld({std::string("Ads/Box/") + app, ResourceKind::Sprite, 300, 250});
  }
}

TEST_F(StorePaths, InterfaceArtUnderItsNamesAndSizes) {
  struct Art {
    const char* path;
    int width, height;
  };
  const Art art[] = {
      {"UI/btn_play", 256, 256},       {"UI/btn_home", 256, 256},       {"UI/btn_back", 256, 256},
      {"UI/btn_prev", 256, 256},       {"UI/btn_next", 256, 256},       {"UI/speaker_on", 256, 256},
      {"UI/speaker_off", 256, 256},    {"UI/btn_yes", 256, 256},        {"UI/btn_no", 256, 256},
      {"UI/btn_quit", 256, 256},       {"UI/btn_replay", 256, 256},     {"UI/panel", 256, 256},
      {"UI/button", 256, 256},         {"UI/button_active", 256, 256},  {"UI/tile_letters", 320, 320},
      {"UI/tile_vowels", 320, 320},    {"UI/tile_double", 320, 320},    {"UI/tile_sukun", 320, 320},
      {"UI/tile_tasydid", 320, 320},   {"UI/tile_samples", 320, 320},   {"UI/tile_connect", 320, 320},
      {"UI/tile_practice", 320, 320},  {"UI/tile_quiz", 320, 320},      {"UI/tile_training", 320, 320},
      {"UI/tile_idghom", 320, 320},    {"UI/tile_ghunnah", 320, 320},   {"UI/tile_colouring", 320, 320},
      {"UI/bg_home", 1600, 960},       {"UI/bg_board", 1600, 960},      {"UI/bg_play", 1600, 960},
      {"UI/bg_quiz", 1600, 960},       {"UI/swatch", 128, 128},         {"Props/cloud", 384, 192},
      {"Props/balloon", 192, 288},     {"Props/star", 160, 160},        {"Props/sparkle", 96, 96},
      {"Colouring/picture", 512, 512},
  };
  for (const auto& a : art) ExpectHeld({a.path, ResourceKind::Sprite, a.width, a.height});
}

// Strings in a scene file that name something in the store: a path under one of its
// top folders. A folder literal (ending in "/") must exist; a full path must resolve.
void CollectStorePaths(const nlohmann::json& j, std::set<std::string>& out) {
  static const char* roots[] = {"Pictures/", "Sounds/", "Audio/", "Ads/", "UI/", "Props/", "Colouring/"};
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    for (const char* r : roots) {
      if (s.rfind(r, 0) == 0 && s.find(' ') == std::string::npos) out.insert(s);
    }
  } else if (j.is_structured()) {
    for (const auto& item : j) CollectStorePaths(item, out);
  }
}

TEST_F(StorePaths, EveryResourceABundledSceneNames) {
  std::set<std::string> paths;
  int scenes = 0;
  for (const auto& e : std::filesystem::directory_iterator(HJ_SCENES_DIR)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << e.path() << " is not JSON";
    CollectStorePaths(j, paths);
    ++scenes;
  }
  ASSERT_GT(scenes, 0) << "no scene files in " << HJ_SCENES_DIR;
  for (const auto& p : paths) {
    SCOPED_TRACE(p);
    if (p.back() == '/') {
      EXPECT_TRUE(std::filesystem::is_directory(StoreRoot() / p)) << "no such folder in the store";
      continue;
    }
    bool sound = p.rfind("Sounds/", 0) == 0 || p.rfind("Audio/", 0) == 0;
    EXPECT_TRUE(store_.Resolve(p, sound ? ResourceKind::AudioClip : ResourceKind::Sprite).has_value())
        << "named by a scene but missing from the store";
  }
}

}  // namespace
}  // namespace hj::test::assets
