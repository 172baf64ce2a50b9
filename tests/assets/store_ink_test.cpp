// The ink on the item pictures, measured: every mark a shape of its own where marks are
// stacked (hamzah and vowel on alif, shadda and vowel), and no example word lost on its
// card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "store_files.h"

namespace hj::test::assets {
namespace {

// The card's cream and the two inks (dark green, highlight red).
constexpr unsigned char kCard[3] = {0xFF, 0xF8, 0xE6};
constexpr unsigned char kInks[2][3] = {{0x1B, 0x5E, 0x20}, {0xD6, 0x28, 0x39}};

// Pixels of the card at least a quarter of the way from its cream to an ink: strict
// enough that two shapes joined by a faint bridge count as one.
struct Ink {
  int width = 0, height = 0;
  std::vector<char> on;
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x]; }
};

Ink InkOf(const Picture& p) {
  Ink ink{p.width, p.height, std::vector<char>(static_cast<std::size_t>(p.width) * p.height, 0)};
  for (int i = 0; i < p.width * p.height; ++i) {
    const unsigned char* px = &p.rgba[static_cast<std::size_t>(i) * 4];
    if (px[3] < 255) continue;  // outside the card
    for (const auto& colour : kInks) {
      double dot = 0, len = 0, rest = 0;
      for (int c = 0; c < 3; ++c) {
        double d = double(colour[c]) - kCard[c];
        dot += (double(px[c]) - kCard[c]) * d;
        len += d * d;
      }
      double t = dot / len;
      for (int c = 0; c < 3; ++c) {
        double off = (double(px[c]) - kCard[c]) - t * (double(colour[c]) - kCard[c]);
        rest += off * off;
      }
      if (t >= 0.25 && std::sqrt(rest) < 40) ink.on[static_cast<std::size_t>(i)] = 1;
    }
  }
  return ink;
}

// Separate pieces of ink, touching diagonally counting as touching; specks of a pixel or
// two are edge noise, not shapes.
int Pieces(const Ink& ink) {
  std::vector<char> seen(ink.on.size(), 0);
  int pieces = 0;
  for (int start = 0; start < ink.width * ink.height; ++start) {
    if (!ink.on[start] || seen[start]) continue;
    std::vector<int> stack = {start};
    seen[start] = 1;
    int size = 0;
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      ++size;
      int x = p % ink.width, y = p / ink.width;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int q = (y + dy) * ink.width + (x + dx);
          if (ink.At(x + dx, y + dy) && !seen[q]) {
            seen[q] = 1;
            stack.push_back(q);
          }
        }
    }
    if (size >= 3) ++pieces;
  }
  return pieces;
}

int InkHeight(const Ink& ink) {
  int top = ink.height, bottom = -1;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (ink.At(x, y)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return bottom < top ? 0 : bottom - top + 1;
}

int PiecesOf(const std::string& path) {
  Picture p = ReadPicture(StoreRoot() / (path + ".png"));
  EXPECT_TRUE(p.ok) << path << " unreadable";
  return p.ok ? Pieces(InkOf(p)) : -1;
}

class StoreInk : public ::testing::Test {
 protected:
  void TearDown() override { GameController::ResetSharedState(); }
};

TEST_F(StoreInk, EveryMarkIsAShapeOfItsOwnOnTheAlifSukunAndTasydidCards) {
  // The alif row: alif, its hamzah, and the vowel (fathatain and kasrotain are two
  // strokes each; this font draws dhommatain as one).
  const std::pair<const char*, int> alif[] = {{"aiu_%s/a", 3},    {"aiu_%s/i", 3},    {"aiu_%s/u", 3},
                                              {"aninun_%s/an", 4}, {"aninun_%s/in", 4}, {"aninun_%s/un", 3}};
  for (const char* variant : {"green", "red"}) {
    for (const auto& [pattern, pieces] : alif) {
      char path[64];
      std::snprintf(path, sizeof path, pattern, variant);
      EXPECT_EQ(PiecesOf(std::string("Pictures/") + path), pieces) << path;
    }
  }
  // أَبْ and أَبَّ: alif, hamzah and fathah, the letter with its dots as its own card shows
  // it, then sukun, or shadda and fathah.
  auto gc = std::make_shared<GameController>();
  const auto letters = gc->arrHijaiyah;
  int checked = 0;
  for (int category : {7, 8}) {
    GameController::SetCategory(category);
    const auto names = gc->GetObjects();
    ASSERT_EQ(names.size(), 27u);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // The rows follow the letters without alif, lam-alif and hamzah.
      const std::string& letter = letters[i < 26 ? i + 1 : 29];
      int expected = 3 + PiecesOf("Pictures/hijaiyah_green/" + letter) + (category == 7 ? 1 : 2);
      EXPECT_EQ(PiecesOf("Pictures/sukun_green/" + names[i]), expected) << names[i] << " (" << letter << ")";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 54);
}

TEST_F(StoreInk, NoLetterExampleWordIsLostOnItsCard) {
  std::vector<std::pair<int, std::string>> heights;
  for (const auto& path : StoreFiles(".png")) {
    if (path.rfind("Pictures/hijaiyah_samples/", 0) != 0) continue;
    Picture p = ReadPicture(StoreRoot() / (path + ".png"));
    ASSERT_TRUE(p.ok) << path;
    heights.push_back({InkHeight(InkOf(p)), path});
  }
  ASSERT_EQ(heights.size(), 89u);
  std::sort(heights.begin(), heights.end());
  const int median = heights[heights.size() / 2].first;
  ASSERT_GT(median, 100);
  for (const auto& [height, path] : heights)
    EXPECT_GE(height, 0.75 * median) << path << ": " << height << " px of ink against a median of " << median;
}

}  // namespace
}  // namespace hj::test::assets
