// Picture and sound folders by category and by connect slot, and loading.
#include <climits>

#include "core_fixture.h"

namespace hj::test::core {
namespace {

using ResourcePathsTest = ControllerTest;
using List = GameController::StringList;
using ListField = List GameController::*;

struct FolderCase {
  int category;
  const char* green;  // variant 0
  const char* red;    // variant 1
  const char* sound;
};

TEST_F(ResourcePathsTest, FoldersByCategoryAndVariant) {
  const FolderCase cases[] = {
      {0, "Pictures/hijaiyah_green/", "Pictures/hijaiyah_red/", "Sounds/hijaiyah/"},
      {1, "Pictures/aiu_green/", "Pictures/aiu_red/", "Sounds/fathah/"},
      {2, "Pictures/aiu_green/", "Pictures/aiu_red/", "Sounds/kasroh/"},
      {3, "Pictures/aiu_green/", "Pictures/aiu_red/", "Sounds/dhommah/"},
      {4, "Pictures/aninun_green/", "Pictures/aninun_red/", "Sounds/fathatain/"},
      {5, "Pictures/aninun_green/", "Pictures/aninun_red/", "Sounds/kasrotain/"},
      {6, "Pictures/aninun_green/", "Pictures/aninun_red/", "Sounds/dhommatain/"},
      {7, "Pictures/sukun_green/", "Pictures/sukun_green/", "Sounds/sukun/"},
      {8, "Pictures/sukun_green/", "Pictures/sukun_green/", "Sounds/tasydid/"},
      {9, "Pictures/sukun_samples/", "Pictures/sukun_samples/", "Sounds/sukun/"},
      {10, "Pictures/tasydid_samples/", "Pictures/tasydid_samples/", "Sounds/tasydid/"},
      {11, "Pictures/hijaiyah_samples/", "Pictures/hijaiyah_samples/", "Sounds/connect/"},
      {12, "Pictures/hijaiyah_green/", "Pictures/hijaiyah_red/", "Sounds/hijaiyah/"},
      {99, "Pictures/hijaiyah_green/", "Pictures/hijaiyah_red/", "Sounds/hijaiyah/"},
      {-1, "Pictures/hijaiyah_green/", "Pictures/hijaiyah_red/", "Sounds/hijaiyah/"},
  };
  GameController gc;
  for (const auto& c : cases) {
    GameController::SetCategory(c.category);
    GameController::SetIndex(3);
    const std::string item = gc.GetObject();
    ASSERT_FALSE(item.empty());
    SCOPED_TRACE("category " + std::to_string(c.category));
    EXPECT_EQ(gc.GetAudioLocation(), c.sound + item);
    // The folder alone takes red for any non-zero variant, the full path
    // only for variant 1.
    EXPECT_EQ(gc.getPicturePath(0), c.green);
    EXPECT_EQ(gc.getPicturePath(1), c.red);
    EXPECT_EQ(gc.getPicturePath(2), c.red);
    EXPECT_EQ(gc.getPicturePath(-1), c.red);
    EXPECT_EQ(gc.getPictureLocation(0), c.green + item);
    EXPECT_EQ(gc.getPictureLocation(1), c.red + item);
    EXPECT_EQ(gc.getPictureLocation(2), c.green + item);
    EXPECT_EQ(gc.getPictureLocation(-1), c.green + item);
  }
}

struct ItemPathCase {
  int category, index;
  const char* picture0;
  const char* picture1;
  const char* sound;
};

TEST_F(ResourcePathsTest, PathsOfTheCurrentItem) {
  const ItemPathCase cases[] = {
      {0, 5, "Pictures/hijaiyah_green/ha", "Pictures/hijaiyah_red/ha", "Sounds/hijaiyah/ha"},
      {2, 1, "Pictures/aiu_green/bi", "Pictures/aiu_red/bi", "Sounds/kasroh/bi"},
      {1, 17, "Pictures/aiu_green/nga", "Pictures/aiu_red/nga", "Sounds/fathah/nga"},
      {6, 28, "Pictures/aninun_green/yun", "Pictures/aninun_red/yun", "Sounds/dhommatain/yun"},
      {8, 0, "Pictures/sukun_green/bb", "Pictures/sukun_green/bb", "Sounds/tasydid/bb"},
      {9, 9, "Pictures/sukun_samples/sir", "Pictures/sukun_samples/sir", "Sounds/sukun/sir"},
      {10, 4, "Pictures/tasydid_samples/ngamma", "Pictures/tasydid_samples/ngamma", "Sounds/tasydid/ngamma"},
      {11, 60, "Pictures/hijaiyah_samples/rojaa", "Pictures/hijaiyah_samples/rojaa", "Sounds/connect/rojaa"},
      {12, 5, "Pictures/hijaiyah_green/ha", "Pictures/hijaiyah_red/ha", "Sounds/hijaiyah/ha"},
      {-3, 0, "Pictures/hijaiyah_green/alif", "Pictures/hijaiyah_red/alif", "Sounds/hijaiyah/alif"},
  };
  GameController gc;
  for (const auto& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category) + " index " + std::to_string(c.index));
    GameController::SetCategory(c.category);
    GameController::SetIndex(c.index);
    EXPECT_EQ(gc.getPictureLocation(0), c.picture0);
    EXPECT_EQ(gc.getPictureLocation(1), c.picture1);
    EXPECT_EQ(gc.GetAudioLocation(), c.sound);
  }
}

struct SlotCase {
  int slot;
  ListField names;
  ListField texts;
  const char* folder;
};

TEST_F(ResourcePathsTest, ConnectSlotsChooseListAndFolder) {
  const char* kConnect = "Pictures/hijaiyah_connect/";
  const char* kSamples = "Pictures/hijaiyah_samples/";
  const char* kLetters = "Pictures/hijaiyah_green/";
  const SlotCase letters = {0, &GameController::arrHijaiyah, &GameController::arrHijaiyahText, kLetters};
  auto lettersAt = [&](int slot) { return SlotCase{slot, letters.names, letters.texts, letters.folder}; };
  const SlotCase cases[] = {
      lettersAt(0),
      {1, &GameController::arrHijaiyah_1, &GameController::arrHijaiyahText_1, kConnect},
      {2, &GameController::arrHijaiyah_2, &GameController::arrHijaiyahText_2, kConnect},
      {3, &GameController::arrHijaiyah_3, &GameController::arrHijaiyahText_3, kConnect},
      lettersAt(4), lettersAt(5), lettersAt(6), lettersAt(7), lettersAt(8), lettersAt(9), lettersAt(10),
      {11, &GameController::arrHijaiyahSamples_1, &GameController::arrHijaiyahSamplesText_1, kSamples},
      {12, &GameController::arrHijaiyahSamples_2, &GameController::arrHijaiyahSamplesText_2, kSamples},
      {13, &GameController::arrHijaiyahSamples_3, &GameController::arrHijaiyahSamplesText_3, kSamples},
      lettersAt(14), lettersAt(-1), lettersAt(99),
  };
  GameController gc;
  for (const auto& c : cases) {
    for (int category : {0, 7, 11}) {  // the slot alone decides
      SCOPED_TRACE("slot " + std::to_string(c.slot) + " category " + std::to_string(category));
      GameController::SetCategory(category);
      EXPECT_EQ(&gc.getObjectsConnect(c.slot), &(gc.*c.names));
      EXPECT_EQ(&gc.GetObjectsTextConnect(c.slot), &(gc.*c.texts));
      for (int row : {0, 27, 29}) {
        GameController::SetIndex(row);
        const std::string name = (gc.*c.names)[static_cast<std::size_t>(row)];
        EXPECT_EQ(gc.getObjectConnect(c.slot), name);
        EXPECT_EQ(gc.GetObjectTextConnect(c.slot), (gc.*c.texts)[static_cast<std::size_t>(row)]);
        EXPECT_EQ(gc.getPictureConnect(c.slot), c.folder + name);
      }
    }
  }
}

TEST_F(ResourcePathsTest, ConnectSpotEntries) {
  GameController gc;
  GameController::SetCategory(9);
  GameController::SetIndex(27);
  EXPECT_EQ(gc.getObjectConnect(2), "lamalif_2");
  EXPECT_EQ(gc.GetObjectTextConnect(2), "lam-alif");
  EXPECT_EQ(gc.getPictureConnect(2), "Pictures/hijaiyah_connect/lamalif_2");
  EXPECT_EQ(gc.GetObjectTextConnect(11), "laa tah zan");
  GameController::SetIndex(0);
  EXPECT_EQ(gc.getPictureConnect(12), "Pictures/hijaiyah_samples/baasa");
  EXPECT_EQ(gc.GetObjectTextConnect(12), "ba a sa");
  GameController::SetIndex(3);
  EXPECT_EQ(gc.getPictureConnect(0), "Pictures/hijaiyah_green/tsa");
  EXPECT_EQ(gc.getPictureConnect(7), "Pictures/hijaiyah_green/tsa");
}

TEST_F(ResourcePathsTest, ConnectIndexOutsideTheListNamesNothing) {
  GameController gc;
  for (int index : {30, -1, 89, INT_MAX}) {
    GameController::SetIndex(index);
    for (int slot : {0, 1, 3, 11, 13}) {
      SCOPED_TRACE("slot " + std::to_string(slot) + " index " + std::to_string(index));
      EXPECT_EQ(gc.getObjectConnect(slot), "");
      EXPECT_EQ(gc.GetObjectTextConnect(slot), "");
      EXPECT_EQ(gc.getPictureConnect(slot).back(), '/');
    }
  }
}

// The loaders ask the store on every call; the store here is a few files.
TEST_F(ResourcePathsTest, LoadersComposeTheirPathAndAskTheStore) {
  TestWorld sw{WorldOptions{.store = TestStore::Small}};
  GameController gc;
  auto pathOf = [](const auto& resource) { return resource ? resource->path() : std::string("<nothing>"); };

  EXPECT_EQ(pathOf(gc.LoadSprite("Pictures/hijaiyah_green/ha")), "Pictures/hijaiyah_green/ha");
  EXPECT_EQ(pathOf(gc.LoadTexture("Pictures/hijaiyah_red/ha")), "Pictures/hijaiyah_red/ha");
  EXPECT_EQ(pathOf(gc.LoadAudioClip("Sounds/hijaiyah/ba")), "Sounds/hijaiyah/ba");
  EXPECT_EQ(pathOf(gc.LoadSprite("PICTURES/Hijaiyah_Green/HA")), "PICTURES/Hijaiyah_Green/HA");
  EXPECT_EQ(gc.LoadSprite("Pictures/hijaiyah_green/nothing"), nullptr);
  EXPECT_EQ(gc.LoadAudioClip("Pictures/hijaiyah_green/ha"), nullptr);  // a picture is no clip
  EXPECT_EQ(gc.LoadTexture("Sounds/hijaiyah/ba"), nullptr);
  EXPECT_EQ(gc.LoadSprite(""), nullptr);
  EXPECT_NE(gc.LoadTexture("Pictures/hijaiyah_green/ha"), gc.LoadTexture("Pictures/hijaiyah_green/ha"));

  GameController::SetCategory(0);
  GameController::SetIndex(5);
  EXPECT_EQ(pathOf(gc.LoadSpriteObject(0)), "Pictures/hijaiyah_green/ha");
  EXPECT_EQ(pathOf(gc.LoadSpriteObject(1)), "Pictures/hijaiyah_red/ha");
  EXPECT_EQ(pathOf(gc.LoadSpriteObject(2)), "Pictures/hijaiyah_green/ha");
  EXPECT_EQ(pathOf(gc.LoadTextureObject(1)), "Pictures/hijaiyah_red/ha");
  EXPECT_EQ(gc.LoadAudioClip(), nullptr);  // no "Sounds/hijaiyah/ha" in this store
  GameController::SetIndex(1);
  EXPECT_EQ(pathOf(gc.LoadAudioClip()), "Sounds/hijaiyah/ba");
  EXPECT_EQ(gc.LoadSpriteObject(0), nullptr);

  GameController::SetIndex(27);
  EXPECT_EQ(pathOf(gc.LoadSpriteConnect(2)), "Pictures/hijaiyah_connect/lamalif_2");
  EXPECT_EQ(pathOf(gc.LoadTextureConnect(2)), "Pictures/hijaiyah_connect/lamalif_2");
  EXPECT_EQ(gc.LoadSpriteConnect(1), nullptr);
  GameController::SetIndex(0);
  EXPECT_EQ(pathOf(gc.LoadSpriteConnect(12)), "Pictures/hijaiyah_samples/baasa");
  EXPECT_EQ(pathOf(gc.LoadAudioClipConnect(12)), "Sounds/connect/baasa");

  // An index outside the lists loads nothing, even where the folder exists.
  GameController::SetIndex(30);
  EXPECT_EQ(gc.LoadSpriteObject(0), nullptr);
  EXPECT_EQ(gc.LoadTextureObject(1), nullptr);
  EXPECT_EQ(gc.LoadAudioClip(), nullptr);
  EXPECT_EQ(gc.LoadSpriteConnect(2), nullptr);
  EXPECT_EQ(gc.LoadAudioClipConnect(12), nullptr);
}

}  // namespace
}  // namespace hj::test::core
