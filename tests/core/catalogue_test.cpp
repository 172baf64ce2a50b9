// The content catalogue: categories, current item and stepping.
#include <climits>
#include <set>

#include "core_fixture.h"

namespace hj::test::core {
namespace {

using CatalogueTest = ControllerTest;
using List = GameController::StringList;
using ListField = List GameController::*;

struct CategoryCase {
  int category;
  std::size_t items;
  ListField names;  // the controller's own list; null for the joined words
  ListField texts;
};

TEST_F(CatalogueTest, EveryCategoryHasItsListsAndLength) {
  const CategoryCase cases[] = {
      {0, 30, &GameController::arrHijaiyah, &GameController::arrHijaiyahText},
      {1, 29, &GameController::arrFathah, &GameController::arrFathahText},
      {2, 29, &GameController::arrKasroh, &GameController::arrKasrohText},
      {3, 29, &GameController::arrDhommah, &GameController::arrDhommahText},
      {4, 29, &GameController::arrFathatain, &GameController::arrFathatainText},
      {5, 29, &GameController::arrKasrotain, &GameController::arrKasrotainText},
      {6, 29, &GameController::arrDhommatain, &GameController::arrDhommatainText},
      {7, 27, &GameController::arrSukun, &GameController::arrSukunText},
      {8, 27, &GameController::arrTasydid, &GameController::arrTasydidText},
      {9, 10, &GameController::arrSukunSamples, &GameController::arrSukunSamplesText},
      {10, 10, &GameController::arrTasydidSamples, &GameController::arrTasydidSamplesText},
      {11, 90, nullptr, nullptr},
      {12, 30, &GameController::arrHijaiyah, &GameController::arrHijaiyahText},
      {99, 30, &GameController::arrHijaiyah, &GameController::arrHijaiyahText},
      {-1, 30, &GameController::arrHijaiyah, &GameController::arrHijaiyahText},
      {INT_MIN, 30, &GameController::arrHijaiyah, &GameController::arrHijaiyahText},
  };
  GameController gc;
  for (const auto& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category));
    GameController::SetCategory(c.category);
    EXPECT_EQ(gc.GetObjects().size(), c.items);
    EXPECT_EQ(gc.getTextObjects().size(), c.items);
    if (c.names) {
      EXPECT_EQ(gc.GetObjects(), gc.*c.names);
      EXPECT_EQ(gc.getTextObjects(), gc.*c.texts);
    }
  }
}

TEST_F(CatalogueTest, LetterExampleWordsJoinTheThreeSampleLists) {
  GameController gc;
  GameController::SetCategory(11);
  List names, texts;
  for (auto* part : {&gc.arrHijaiyahSamples_1, &gc.arrHijaiyahSamples_2, &gc.arrHijaiyahSamples_3})
    names.insert(names.end(), part->begin(), part->end());
  for (auto* part : {&gc.arrHijaiyahSamplesText_1, &gc.arrHijaiyahSamplesText_2, &gc.arrHijaiyahSamplesText_3})
    texts.insert(texts.end(), part->begin(), part->end());
  EXPECT_EQ(gc.GetObjects(), names);
  EXPECT_EQ(gc.getTextObjects(), texts);
  // Each call builds its own list: changing one leaves the next untouched.
  List first = gc.GetObjects();
  first[0] = "changed";
  EXPECT_EQ(gc.GetObjects()[0], "abasa");
  // The current item reads the same position of the joined lists.
  for (int i : {0, 29, 30, 59, 60, 89}) {
    GameController::SetIndex(i);
    EXPECT_EQ(gc.GetObject(), names[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(gc.getTextObject(), texts[static_cast<std::size_t>(i)]) << i;
  }
}

struct Entry {
  int category, index;
  const char* name;
  const char* text;
};

TEST_F(CatalogueTest, CurrentItemNameAndText) {
  const Entry cases[] = {
      {0, 0, "alif", "alif"},     {0, 5, "ha", "ḥa"},           {0, 17, "ain", "'ain"},
      {0, 26, "ha1", "ha"},       {0, 27, "lamalif", "lam-alif"}, {0, 28, "hamzah", "hamzah"},
      {0, 29, "ya", "ya"},        {1, 0, "a", "a"},             {1, 5, "ha", "ḥa"},
      {1, 17, "nga", "'a"},       {1, 26, "ha1", "ha"},         {1, 27, "a1", "a"},
      {1, 28, "ya", "ya"},        {2, 1, "bi", "bi"},           {2, 5, "hi", "ḥi"},
      {2, 17, "ngi", "'i"},       {3, 17, "ngu", "'u"},         {3, 27, "u1", "u"},
      {4, 5, "han", "ḥan"},       {4, 17, "ngan", "'an"},       {5, 26, "hin1", "hin"},
      {6, 27, "un1", "un"},       {6, 28, "yun", "yun"},        {7, 0, "b", "b"},
      {7, 4, "h", "ḥ"},           {7, 16, "ng", "ng"},          {7, 25, "h1", "h"},
      {7, 26, "y", "y"},          {8, 0, "bb", "bb"},           {8, 4, "hh", "ḥḥ"},
      {8, 25, "hh1", "hh"},       {8, 26, "yy", "yy"},          {9, 0, "amro", "amro"},
      {9, 9, "sir", "sir"},       {10, 4, "ngamma", "'amma"},   {10, 7, "thozhzhu", "thozhzhu"},
      {10, 9, "ummi", "ummi"},    {11, 0, "abasa", "a ba sa"},  {11, 5, "habaro", "ḥa ba ro"},
      {11, 27, "laatahzan", "laa tah zan"},                     {11, 30, "baasa", "ba a sa"},
      {11, 56, "syahada", "sya ha da"},                         {11, 60, "rojaa", "ro ja a"},
      {11, 63, "baatsa", "ba 'a tsa"},                          {11, 89, "bahaya", "ba ha ya"},
      {12, 5, "ha", "ḥa"},        {99, 27, "lamalif", "lam-alif"}, {-1, 29, "ya", "ya"},
  };
  GameController gc;
  for (const auto& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category) + " index " + std::to_string(c.index));
    GameController::SetCategory(c.category);
    GameController::SetIndex(c.index);
    EXPECT_EQ(gc.GetObject(), c.name);
    EXPECT_EQ(gc.getTextObject(), c.text);
  }
}

TEST_F(CatalogueTest, JoinedFormsFollowTheLetters) {
  GameController gc;
  const std::pair<const List*, char> forms[] = {{&gc.arrHijaiyah_1, '1'}, {&gc.arrHijaiyah_2, '2'}, {&gc.arrHijaiyah_3, '3'}};
  for (const auto& [list, digit] : forms) {
    ASSERT_EQ(list->size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ((*list)[i], gc.arrHijaiyah[i] + '_' + digit);
  }
  EXPECT_EQ(gc.arrHijaiyah_1[0], "alif_1");
  EXPECT_EQ(gc.arrHijaiyah_2[26], "ha1_2");
  EXPECT_EQ(gc.arrHijaiyah_3[27], "lamalif_3");
  for (const auto* texts : {&gc.arrHijaiyahText_1, &gc.arrHijaiyahText_2, &gc.arrHijaiyahText_3})
    EXPECT_EQ(*texts, gc.arrHijaiyahText);
}

// Names are store names: plain lower-case ASCII, unique in their list, with
// a text beside each.
TEST_F(CatalogueTest, NamesAreUniqueStoreNamesWithATextEach) {
  GameController gc;
  const std::pair<const List*, const List*> lists[] = {
      {&gc.arrHijaiyah, &gc.arrHijaiyahText},
      {&gc.arrHijaiyah_1, &gc.arrHijaiyahText_1},
      {&gc.arrHijaiyah_2, &gc.arrHijaiyahText_2},
      {&gc.arrHijaiyah_3, &gc.arrHijaiyahText_3},
      {&gc.arrHijaiyahSamples_1, &gc.arrHijaiyahSamplesText_1},
      {&gc.arrHijaiyahSamples_2, &gc.arrHijaiyahSamplesText_2},
      {&gc.arrHijaiyahSamples_3, &gc.arrHijaiyahSamplesText_3},
      {&gc.arrFathah, &gc.arrFathahText},
      {&gc.arrKasroh, &gc.arrKasrohText},
      {&gc.arrDhommah, &gc.arrDhommahText},
      {&gc.arrFathatain, &gc.arrFathatainText},
      {&gc.arrKasrotain, &gc.arrKasrotainText},
      {&gc.arrDhommatain, &gc.arrDhommatainText},
      {&gc.arrSukun, &gc.arrSukunText},
      {&gc.arrTasydid, &gc.arrTasydidText},
      {&gc.arrSukunSamples, &gc.arrSukunSamplesText},
      {&gc.arrTasydidSamples, &gc.arrTasydidSamplesText},
  };
  for (const auto& [names, texts] : lists) {
    SCOPED_TRACE(names->front());
    EXPECT_EQ(names->size(), texts->size());
    EXPECT_EQ(std::set<std::string>(names->begin(), names->end()).size(), names->size());
    for (const auto& n : *names) {
      EXPECT_FALSE(n.empty());
      EXPECT_EQ(n.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << n;
    }
    for (const auto& t : *texts) EXPECT_FALSE(t.empty());
  }
}

struct StepCase {
  int category, from;
  bool forward;
  int to;
};

TEST_F(CatalogueTest, SteppingWrapsOnlyAtTheEndItMovesToward) {
  const StepCase cases[] = {
      {0, 29, true, 0},   {0, 0, false, 29},  {0, 10, true, 11},  {0, 10, false, 9},
      {1, 28, true, 0},   {1, 0, false, 28},  {7, 26, true, 0},   {7, 0, false, 26},
      {9, 9, true, 0},    {9, 0, false, 9},   {10, 9, true, 0},   {11, 0, false, 89},
      {11, 89, true, 0},  {11, 29, true, 30}, {12, 29, true, 0},  {-1, 0, false, 29},
      // Outside the list, only the end moved toward wraps.
      {0, -5, true, -4},  {0, -1, true, 0},   {0, 40, false, 39}, {0, 30, false, 29},
      {9, 29, true, 0},   {0, 30, true, 0},   {0, -1, false, 29},
      // The ends of the int range step without overflow.
      {0, INT_MAX, true, 0}, {0, INT_MIN, false, 29},
  };
  GameController gc;
  for (const auto& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category) + " from " + std::to_string(c.from) +
                 (c.forward ? " forward" : " back"));
    GameController::SetCategory(c.category);
    GameController::SetIndex(c.from);
    if (c.forward)
      gc.SetNextIndex();
    else
      gc.SetPrevIndex();
    EXPECT_EQ(GameController::Index(), c.to);
    EXPECT_EQ(GameController::Category(), c.category);
  }
}

TEST_F(CatalogueTest, IndexOutsideTheListGivesEmptyNameAndText) {
  const std::pair<int, int> cases[] = {{0, 30},  {0, -1}, {9, 10},       {9, 29},        {7, 27},
                                       {11, 90}, {11, -1}, {0, INT_MAX}, {11, INT_MIN}, {12, 30}};
  GameController gc;
  for (const auto& [category, index] : cases) {
    SCOPED_TRACE("category " + std::to_string(category) + " index " + std::to_string(index));
    GameController::SetCategory(category);
    GameController::SetIndex(index);
    EXPECT_EQ(gc.GetObject(), "");
    EXPECT_EQ(gc.getTextObject(), "");
    // The composed paths end at the folder and so name no resource.
    EXPECT_EQ(gc.getPictureLocation(0), gc.getPicturePath(0));
    EXPECT_EQ(gc.GetAudioLocation().back(), '/');
  }
}

}  // namespace
}  // namespace hj::test::core
