// The whole app through the binary, by taps and the Back key alone: the
// typical visit from home to one letter and back, every activity of every
// category reached from home with each activity's way back, and the pause
// key in every activity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/walk.h"

namespace hj::test {
namespace {

std::string Basename(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(TypicalVisit, HomeToOneLetterAndBackHome) {
  auto s = Walk({"click LearnTile", "click Category1", "guiclick 5", "key Escape", "key Escape", "key Escape"});
  ASSERT_EQ(s.size(), 7u);

  ExpectAt(s[0], {"LearnMenuScene", 0, 0, ""});

  // The fathah board: the menu is remembered, 29 buttons in rows of eight,
  // the first at the top right and each next one a cell to its left.
  ExpectAt(s[1], {"MainScene", 1, 0, "LearnMenuScene"});
  EXPECT_EQ(s[1]["shared"]["IsFirstLoad"], false);
  const json& gui = s[1]["guiButtons"];
  ASSERT_EQ(gui.size(), 30u);  // and the play-all button last
  EXPECT_EQ(gui[29]["texture"], "UI/btn_play");
  const float x0 = gui[0]["rect"][0], y0 = gui[0]["rect"][1];
  for (int i = 0; i < 29; ++i) {
    const json& r = gui[static_cast<std::size_t>(i)]["rect"];
    EXPECT_FLOAT_EQ(r[0].get<float>(), x0 - 80.0f * static_cast<float>(i % 8)) << i;
    EXPECT_FLOAT_EQ(r[1].get<float>(), y0 + 80.0f * static_cast<float>(i / 8)) << i;
    EXPECT_EQ(Basename(gui[static_cast<std::size_t>(i)]["texture"]).empty(), false) << i;
  }
  EXPECT_GT(x0, 560.0f);  // the right-hand end of the row
  EXPECT_EQ(gui[5]["texture"], "Pictures/aiu_green/ha");

  // The sixth button: the item view on "ha", heard on the picture's own
  // source, not on the controller's.
  ExpectAt(s[2], {"PlayScene", 1, 5, "LearnMenuScene"});
  json picture = Obj(s[2], "Picture");
  EXPECT_EQ(picture["image"]["sprite"], "Pictures/aiu_green/ha");
  EXPECT_EQ(picture["audio"]["clip"], "Sounds/fathah/ha");
  EXPECT_EQ(picture["audio"]["playing"], true);
  EXPECT_EQ(Obj(s[2], "GameController")["audio"]["playing"], false);
  EXPECT_EQ(Obj(s[2], "Description")["text"]["text"], "ḥa");

  ExpectAt(s[3], {"MainScene", 1, 5, "LearnMenuScene"});  // the item view goes to the board
  ExpectAt(s[4], {"LearnMenuScene", 1, 5, ""});           // the board to its menu, forgetting it
  ExpectAt(s[5], {"HomeScene", 1, 0, ""});                // the menu home, which starts on item 0
  EXPECT_EQ(s[5]["scene"]["buildIndex"], 0);
  EXPECT_EQ(Obj(s[5], "QuitPanel")["active"], false);  // that Back key was the menu's, not home's
  EXPECT_EQ(s[6]["quitRequested"], false);
}

// Item buttons the board draws for each category at 800 x 480 (every item,
// but of the 90 example words only the six rows that reach into the board),
// and the last item that lies wholly on screen (four full rows).
constexpr int kCount[12] = {30, 29, 29, 29, 29, 29, 29, 27, 27, 10, 10, 48};
int LastOnScreen(int c) { return std::min(kCount[c], 32) - 1; }

// One step of a walk and where it should lead.
struct Step {
  std::string action;
  Place at;
};

std::vector<json> WalkAndCheck(const std::vector<Step>& steps) {
  std::vector<std::string> actions;
  for (const auto& st : steps) actions.push_back(st.action);
  auto s = Walk(actions);
  EXPECT_EQ(s.size(), steps.size() + 1);
  for (std::size_t i = 0; i < steps.size() && i < s.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].action);
    ExpectAt(s[i], steps[i].at);
  }
  if (!s.empty()) ExpectNoErrors(s.back());
  return s;
}

// Every category of the learning menu: its board, its last item on screen
// in the item view, and back the two ways (the Back key, the on-screen
// buttons) to the board, the menu and home.
TEST(EveryActivity, LearningMenuBoardsAndItemViews) {
  std::vector<Step> steps = {{"click LearnTile", {"LearnMenuScene", 0, 0, ""}}};
  std::vector<std::size_t> boards;
  for (int c = 0; c < 12; ++c) {
    const int k = LastOnScreen(c);
    const bool byKey = c % 2 == 0;
    boards.push_back(steps.size());
    steps.push_back({"click Category" + std::to_string(c), {"MainScene", c, 0, "LearnMenuScene"}});
    steps.push_back({"guiclick " + std::to_string(k), {"PlayScene", c, k, "LearnMenuScene"}});
    steps.push_back({byKey ? "key Escape" : "click HomeButton", {"MainScene", c, k, "LearnMenuScene"}});
    steps.push_back({byKey ? "key Escape" : "click BackButton", {"LearnMenuScene", c, k, ""}});
  }
  steps.push_back({"key Escape", {"HomeScene", 11, 0, ""}});
  auto s = WalkAndCheck(steps);
  ASSERT_EQ(s.size(), steps.size() + 1);

  for (int c = 0; c < 12; ++c) {
    SCOPED_TRACE("category " + std::to_string(c));
    const json& board = s[boards[static_cast<std::size_t>(c)]];
    const json& view = s[boards[static_cast<std::size_t>(c)] + 1];
    const bool playAll = c != 7 && c != 8;  // sukun and tasydid have none
    ASSERT_EQ(board["guiButtons"].size(), static_cast<std::size_t>(kCount[c] + (playAll ? 1 : 0)));
    // The item view shows the picture of the button pressed and plays the
    // sound of the same name.
    const std::string pressed = board["guiButtons"][static_cast<std::size_t>(LastOnScreen(c))]["texture"];
    json picture = Obj(view, "Picture");
    EXPECT_EQ(picture["image"]["sprite"], pressed);
    EXPECT_EQ(Basename(picture["audio"]["clip"]), Basename(pressed));
    EXPECT_EQ(picture["audio"]["playing"], true);
    EXPECT_NE(Obj(view, "Description")["text"]["text"], "");
  }
}

// Practice and quiz go back to their menu, with the Back key or the back
// button; the quiz deals its own item.
struct CategoryMenu {
  const char* tile;
  const char* menu;
  const char* activity;
  bool indexFixed;
};

class CategoryActivities : public ::testing::TestWithParam<CategoryMenu> {};

TEST_P(CategoryActivities, EveryCategoryOpensAndGoesBackToTheMenu) {
  const CategoryMenu& m = GetParam();
  std::vector<Step> steps = {{std::string("click ") + m.tile, {m.menu, 0, 0, ""}}};
  for (int c = 0; c < 12; ++c) {
    steps.push_back({"click Category" + std::to_string(c), {m.activity, c, m.indexFixed ? 0 : -1, m.menu}});
    steps.push_back({c % 2 == 0 ? "key Escape" : "click BackButton", {m.menu, c, -1, ""}});
  }
  steps.push_back({"key Escape", {"HomeScene", 11, 0, ""}});
  auto s = WalkAndCheck(steps);
  ASSERT_EQ(s.size(), steps.size() + 1);
  // Each visit shows a picture of its own category.
  for (int c = 0; c < 12; ++c) {
    const json& a = s[1 + 2 * static_cast<std::size_t>(c)];
    json picture = Obj(a, std::string(m.activity) == "QuizScene" ? "Picture1" : "Picture");
    ASSERT_TRUE(picture.is_object()) << c;
    EXPECT_NE(picture["image"]["sprite"], nullptr) << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Menus, CategoryActivities,
                         ::testing::Values(CategoryMenu{"PracticeTile", "PracticeMenuScene", "PracticeScene", true},
                                           CategoryMenu{"QuizTile", "QuizMenuScene", "QuizScene", false}),
                         [](const auto& info) { return std::string(info.param.activity); });

// Training goes home, whatever menu opened it; the menu stays remembered
// until a launcher sets it again.
TEST(EveryActivity, TrainingOfEveryCategoryGoesHome) {
  std::vector<Step> steps;
  for (int c = 0; c < 12; ++c) {
    const std::string parent = c == 0 ? "" : "TrainingMenuScene";
    steps.push_back({"click TrainingTile", {"TrainingMenuScene", c == 0 ? 0 : c - 1, 0, parent}});
    steps.push_back({"click Category" + std::to_string(c), {"TrainingScene", c, -1, "TrainingMenuScene"}});
    steps.push_back({c % 2 == 0 ? "key Escape" : "click HomeButton", {"HomeScene", c, 0, "TrainingMenuScene"}});
  }
  auto s = WalkAndCheck(steps);
  ASSERT_EQ(s.size(), steps.size() + 1);
  for (int c = 0; c < 12; ++c) {
    json picture = Obj(s[1 + 3 * static_cast<std::size_t>(c)], "Picture1");
    ASSERT_TRUE(picture.is_object()) << c;
    EXPECT_NE(picture["image"]["sprite"], nullptr) << c;
  }
}

// Every letter's joined forms: Back leads to the letter board (which then
// goes back to the menu), not to the menu itself.
TEST(EveryActivity, JoinedFormsOfEveryLetterGoBackThroughTheBoard) {
  std::vector<Step> steps = {{"click ConnectTile", {"ConnectMenuScene", 0, 0, ""}}};
  for (int i = 0; i < 30; ++i) {
    const bool byKey = i % 2 == 0;
    steps.push_back({"click Letter" + std::to_string(i), {"ConnectScene", 0, i, "ConnectMenuScene"}});
    steps.push_back({byKey ? "key Escape" : "click BackButton", {"MainScene", 0, i, "ConnectMenuScene"}});
    steps.push_back({byKey ? "key Escape" : "click BackButton", {"ConnectMenuScene", 0, i, ""}});
  }
  steps.push_back({"key Escape", {"HomeScene", 0, 0, ""}});
  auto s = WalkAndCheck(steps);
  ASSERT_EQ(s.size(), steps.size() + 1);
  for (int i = 0; i < 30; ++i) {
    const json& forms = s[1 + 3 * static_cast<std::size_t>(i)];
    EXPECT_NE(Obj(forms, "Letter")["image"]["sprite"], nullptr) << i;
    EXPECT_NE(Obj(forms, "Form1")["image"]["sprite"], nullptr) << i;
  }
}

// The idghom groups and the two ghunnah letters go back to their menu.
TEST(EveryActivity, TajwidExamplesGoBackToTheMenu) {
  struct Launch {
    const char* button;
    const char* scene;
    int category;
  } launches[] = {{"Idghom0", "IdghomScene", 0},
                  {"Idghom1", "IdghomScene", 1},
                  {"Idghom2", "IdghomScene", 2},
                  {"GhunnahNun", "GhunnahScene", 1},
                  {"GhunnahMim", "GhunnahScene", 0}};
  std::vector<Step> steps = {{"click TajwidTile", {"TajwidMenuScene", 0, 0, ""}}};
  int n = 0;
  for (const auto& l : launches) {
    steps.push_back({std::string("click ") + l.button, {l.scene, l.category, 0, "TajwidMenuScene"}});
    steps.push_back({n++ % 2 == 0 ? "key Escape" : "click BackButton", {"TajwidMenuScene", l.category, 0, ""}});
  }
  steps.push_back({"key Escape", {"HomeScene", 0, 0, ""}});
  WalkAndCheck(steps);
}

// Each release of P freezes game time, the next one resumes it.
class PauseKey : public ::testing::TestWithParam<const char*> {};

TEST_P(PauseKey, EachReleaseTogglesThePause) {
  auto s = Walk({"key P", "keydown P", "keyup P", "move 1 1"}, {"--scene", GetParam()});
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0]["scene"]["name"], GetParam());
  EXPECT_EQ(s[0]["timeScale"], 0.0);
  EXPECT_EQ(s[1]["timeScale"], 0.0);  // held down: still paused
  EXPECT_EQ(s[1]["time"], s[0]["time"]);
  EXPECT_EQ(s[2]["timeScale"], 1.0);  // released: going again
  EXPECT_GT(s[3]["time"].get<double>(), s[2]["time"].get<double>());
  ExpectNoErrors(s.back());
}

INSTANTIATE_TEST_SUITE_P(Activities, PauseKey,
                         ::testing::Values("MainScene", "PlayScene", "PracticeScene", "QuizScene", "TrainingScene",
                                           "ConnectScene", "IdghomScene", "GhunnahScene"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace hj::test
