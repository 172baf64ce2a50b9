// The look-alike letters' cards: after a wrong answer the heard letter's card and the
// picked one's are shown lit, so every letter the game can set before a child lights
// something in the dots' orange that its plain card does not show, whether dots of its
// own or, for a letter without dots, the places where its look-alikes have theirs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "activities/look_alike_script.h"
#include "store_files.h"

namespace hj::test::assets {
namespace {

// Pixels near the lit dots' orange (0xFF6F00) on `lit` that are not near it on `plain`.
int NewOrange(const Picture& lit, const Picture& plain) {
  auto orange = [](const unsigned char* p) {
    return p[3] > 200 && p[0] > 220 && p[1] > 80 && p[1] < 150 && p[2] < 70;
  };
  int n = 0;
  for (std::size_t i = 0; i + 3 < lit.rgba.size() && i + 3 < plain.rgba.size(); i += 4)
    n += orange(&lit.rgba[i]) && !orange(&plain.rgba[i]) ? 1 : 0;
  return n;
}

TEST(StoreLookAlike, EveryLetterOfEveryGroupHasSomethingToLight) {
  for (const auto& group : LookAlikeScript::Groups())
    for (const auto& letter : group) {
      SCOPED_TRACE(letter);
      const Picture lit = ReadPicture(StoreRoot() / "LookAlike/dots" / (letter + ".png"));
      const Picture plain = ReadPicture(StoreRoot() / "LookAlike/letters" / (letter + ".png"));
      ASSERT_TRUE(lit.ok && plain.ok);
      ASSERT_EQ(lit.width, plain.width);
      ASSERT_EQ(lit.height, plain.height);
      // A dot of these cards is some 20 pixels across.
      EXPECT_GT(NewOrange(lit, plain), 150);
    }
}

}  // namespace
}  // namespace hj::test::assets
