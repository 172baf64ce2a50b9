// Shared state, the creation step, controller lookup and the screen scale.
#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>

#include "core/shared_state_dump.h"
#include "core_fixture.h"
#include "settings.h"

namespace hj::test::core {
namespace {

using SharedStateTest = ControllerTest;

TEST_F(SharedStateTest, StartsFromTheProcessDefaults) {
  EXPECT_EQ(GameController::Singleton, nullptr);
  EXPECT_EQ(GameController::IsDebugMode(), hj::settings::kDebugMode);
  EXPECT_EQ(GameController::TestDeviceID(), hj::settings::kTestDeviceId);
  EXPECT_TRUE(std::regex_match(GameController::TestDeviceID(), std::regex("[0-9A-F]{32}")));
  EXPECT_TRUE(GameController::TagForUnderAgeOfConsent());
  EXPECT_TRUE(GameController::IsFirstLoad());
  EXPECT_EQ(GameController::ReloadTime(), 0);
  EXPECT_EQ(GameController::Language(), "id");
  EXPECT_FALSE(GameController::IsGameOver());
  EXPECT_FALSE(GameController::IsAnswered());
  EXPECT_FALSE(GameController::IsWinner());
  EXPECT_EQ(GameController::PictureIndex(), 0);
  EXPECT_FALSE(GameController::Reset());
  EXPECT_EQ(GameController::GameColor(), (hj::Color{0, 0, 1, 1}));
  EXPECT_TRUE(GameController::IsReading());
  EXPECT_EQ(GameController::Category(), 0);
  EXPECT_EQ(GameController::Index(), 0);
  EXPECT_EQ(GameController::SoundWin(), "Audio/SoundWin");
  EXPECT_EQ(GameController::SoundError(), "Audio/SoundError");
  EXPECT_EQ(GameController::ParentScene(), "");
}

TEST_F(SharedStateTest, ResetRestoresEveryField) {
  const nlohmann::json fresh = DumpSharedState();
  {
    TestWorld tw;
    tw.LoadScenes(ThreeScenes());
    tw.world().LoadSceneNow(1);  // a second creation: IsFirstLoad false, count 2
  }
  GameController::SetIsDebugMode(!hj::settings::kDebugMode);
  GameController::SetTestDeviceID("00000000000000000000000000000000");
  GameController::SetTagForUnderAgeOfConsent(false);
  GameController::SetIsGameOver(true);
  GameController::SetIsAnswered(true);
  GameController::SetIsWinner(true);
  GameController::SetPictureIndex(4);
  GameController::SetReset(true);
  GameController::SetGameColor({1, 0, 0, 0.5f});
  GameController::SetIsReading(false);
  GameController::SetCategory(7);
  GameController::SetIndex(12);
  GameController::SetParentScene("MainScene");
  ASSERT_NE(DumpSharedState(), fresh);

  GameController::ResetSharedState();
  EXPECT_EQ(DumpSharedState(), fresh);
  EXPECT_EQ(GameController::Singleton, nullptr);
  EXPECT_EQ(GameController::ReloadTime(), 0);
  EXPECT_TRUE(GameController::IsFirstLoad());
}

TEST_F(SharedStateTest, DumpNamesEveryFieldByItsProperty) {
  GameController::SetCategory(3);
  GameController::SetIndex(5);
  GameController::SetGameColor({1, 0.5f, 0.25f, 1});
  GameController::SetParentScene("HomeScene");
  GameController::SetPictureIndex(2);
  const nlohmann::json expected = {
      {"Singleton", false},          {"IsDebugMode", hj::settings::kDebugMode},
      {"TestDeviceID", hj::settings::kTestDeviceId},
      {"TagForUnderAgeOfConsent", true},
      {"IsFirstLoad", true},         {"ReloadTime", 0},
      {"Language", "id"},            {"IsGameOver", false},
      {"IsAnswered", false},         {"IsWinner", false},
      {"PictureIndex", 2},           {"Reset", false},
      {"GameColor", {1.0, 0.5, 0.25, 1.0}},
      {"IsReading", true},           {"Category", 3},
      {"Index", 5},                  {"SoundWin", "Audio/SoundWin"},
      {"SoundError", "Audio/SoundError"},
      {"ParentScene", "HomeScene"}};
  EXPECT_EQ(DumpSharedState(), expected);

  TestWorld tw;
  tw.LoadScenes({{"HomeScene", ControllerScene()}});
  EXPECT_EQ(DumpSharedState()["Singleton"], true);
  EXPECT_EQ(DumpSharedState()["ReloadTime"], 1);
}

TEST_F(SharedStateTest, ValuesSetThroughOneControllerAreSeenThroughEveryOther) {
  TestWorld tw;
  tw.LoadScenes(ThreeScenes());
  GameController* board = SceneController(tw.world());
  ASSERT_NE(board, nullptr);
  board->SetCategory(3);
  board->SetIndex(17);
  board->SetParentScene("HomeScene");
  board->SetGameColor({0.2f, 0.4f, 0.6f, 0.8f});
  board->SetIsAnswered(true);

  auto detached = std::make_shared<GameController>();
  tw.world().RequestLoad("PlayScene");
  tw.Frames(1);
  GameController* next = SceneController(tw.world());
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, board);
  for (const GameController* c : {static_cast<const GameController*>(detached.get()),
                                  static_cast<const GameController*>(next)}) {
    EXPECT_EQ(c->Category(), 3);
    EXPECT_EQ(c->Index(), 17);
    EXPECT_EQ(c->ParentScene(), "HomeScene");
    EXPECT_EQ(c->GameColor(), (hj::Color{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_TRUE(c->IsAnswered());
  }
  // ... and written back through the detached one, seen by the scene's.
  detached->SetIndex(2);
  EXPECT_EQ(next->Index(), 2);
}

TEST_F(SharedStateTest, CreationCountsAndFirstLoadTurnsFalseFromTheSecondController) {
  TestWorld tw;
  tw.LoadScenes(ThreeScenes());  // first creation, at start
  GameController* first = SceneController(tw.world());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GameController::Singleton.get(), first);
  EXPECT_EQ(GameController::ReloadTime(), 1);
  EXPECT_TRUE(GameController::IsFirstLoad());

  struct Step {
    const char* what;
    std::function<void(GameController&)> act;
    std::string scene;
  };
  const Step steps[] = {
      {"a new scene", [](GameController& c) { c.LoadScene("MainScene"); }, "MainScene"},
      {"a reload", [](GameController& c) { c.ReloadScene(); }, "MainScene"},
      {"going home", [](GameController& c) { c.GoHome(); }, "HomeScene"},
  };
  int count = 1;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    GameController* before = SceneController(tw.world());
    step.act(*before);
    tw.Frames(1);
    ++count;
    GameController* now = SceneController(tw.world());
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, before);
    EXPECT_EQ(tw.world().activeScene().name, step.scene);
    EXPECT_EQ(GameController::Singleton.get(), now);
    EXPECT_EQ(GameController::ReloadTime(), count);
    EXPECT_FALSE(GameController::IsFirstLoad());
  }

  // The count decides, not the flag: setting it back does not survive the
  // next creation.
  GameController::SetIsFirstLoad(true);
  SceneController(tw.world())->ReloadScene();
  tw.Frames(1);
  EXPECT_FALSE(GameController::IsFirstLoad());
}

TEST_F(SharedStateTest, DetachedControllerIsNoCreation) {
  TestWorld tw;
  tw.LoadScenes({{"HomeScene", ControllerScene()}, {"BareScene", BareScene()}});
  auto scene = GameController::Singleton;
  tw.world().RequestLoad("BareScene");
  tw.Frames(1);

  auto made = std::make_shared<GameController>();
  auto found = GameController::FindOrCreate();  // the creating fallback
  for (const auto& c : {made, found}) {
    EXPECT_EQ(c->owner(), nullptr);
    EXPECT_NE(c, scene);
    EXPECT_EQ(c->arrHijaiyah.size(), 30u);
  }
  EXPECT_EQ(GameController::Singleton, scene);
  EXPECT_EQ(GameController::ReloadTime(), 1);
  EXPECT_TRUE(GameController::IsFirstLoad());
}

TEST_F(SharedStateTest, LookupTakesTheTaggedControllerElseItsFallback) {
  // No world and no controller yet: the shared fallback has nothing.
  EXPECT_EQ(GameController::FindOrShared(), nullptr);
  auto early = GameController::FindOrCreate();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->owner(), nullptr);

  TestWorld tw;
  const std::string taggedWithoutController =
      R"({"objects": [{"name": "Impostor", "tag": "GameController", "components": [{"type": "AudioSource"}]}]})";
  tw.LoadScenes({{"HomeScene", ControllerScene()},
                 {"BareScene", BareScene()},
                 {"ImpostorScene", taggedWithoutController}});
  GameController* tagged = SceneController(tw.world());
  EXPECT_EQ(GameController::FindOrCreate().get(), tagged);
  EXPECT_EQ(GameController::FindOrShared().get(), tagged);

  for (const char* scene : {"BareScene", "ImpostorScene"}) {
    SCOPED_TRACE(scene);
    tw.world().RequestLoad(scene);
    tw.Frames(1);
    auto shared = GameController::FindOrShared();
    ASSERT_EQ(shared.get(), tagged);  // the home scene's controller, kept by Singleton
    EXPECT_EQ(shared->owner(), nullptr);
    auto created = GameController::FindOrCreate();
    EXPECT_NE(created.get(), tagged);
    EXPECT_EQ(created->owner(), nullptr);
  }
}

TEST_F(SharedStateTest, ControllerOfAnUnloadedSceneKeepsWorking) {
  TestWorld tw;
  tw.LoadScenes({{"HomeScene", ControllerScene()}, {"BareScene", BareScene()}});
  tw.world().RequestLoad("BareScene");
  tw.Frames(1);
  auto old = GameController::Singleton;
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(old->owner(), nullptr);

  GameController::SetCategory(1);
  GameController::SetIndex(5);
  EXPECT_EQ(old->GetObject(), "ha");
  EXPECT_EQ(old->getTextObject(), "ḥa");
  EXPECT_EQ(old->GetAudioLocation(), "Sounds/fathah/ha");
  old->PlaySound();  // no audio source any more: nothing happens
  EXPECT_FALSE(old->IsPlayingSound());
}

struct ScaleCase {
  int width, height;
  float scaleW, scaleH;
  std::vector<std::pair<int, int>> widths;   // p_Size -> GetScaleSizeWidth
  std::vector<std::pair<int, int>> heights;  // p_Size -> GetScaleSizeHeight
};

TEST_F(SharedStateTest, ScreenScaleAgainstTheDesignScreen) {
  const ScaleCase cases[] = {
      {800, 480, 1.0f, 1.0f, {{0, 0}, {7, 7}, {80, 80}, {-13, -13}}, {{80, 80}, {-1, -1}}},
      {1600, 960, 2.0f, 2.0f, {{80, 160}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}}, {{80, 160}, {-3, -6}}},
      {1200, 720, 1.5f, 1.5f, {{3, 4}, {-3, -4}, {1, 1}}, {{3, 4}, {-3, -4}}},
      {400, 360, 0.5f, 0.75f, {{3, 1}, {-3, -1}, {1, 0}}, {{3, 2}, {-3, -2}, {100, 75}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TestWorld tw(c.width, c.height);
    GameController gc;
    EXPECT_FLOAT_EQ(gc.GetScreenScaleWidth(), c.scaleW);
    EXPECT_FLOAT_EQ(gc.GetScreenScaleHeight(), c.scaleH);
    for (auto [size, want] : c.widths) EXPECT_EQ(gc.GetScaleSizeWidth(size), want) << size;
    for (auto [size, want] : c.heights) EXPECT_EQ(gc.GetScaleSizeHeight(size), want) << size;
  }
}

}  // namespace
}  // namespace hj::test::core
