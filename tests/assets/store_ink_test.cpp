// The ink on the item pictures, measured: every mark a shape of its own where marks are
// stacked (hamzah and vowel on alif, shadda and vowel), and no example word lost on its
// card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/game_controller.h"
#include "store_files.h"

namespace hj::test::assets {
namespace {

// The card's cream and the inks (dark green, highlight red, and the quiet grey of a
// carrier letter).
constexpr unsigned char kCard[3] = {0xFF, 0xF8, 0xE6};
constexpr unsigned char kInks[3][3] = {{0x1B, 0x5E, 0x20}, {0xD6, 0x28, 0x39}, {0x9C, 0x98, 0x8E}};
constexpr int kGreyInk = 2;

// Pixels of the card at least a quarter of the way from its cream to an ink: strict
// enough that two shapes joined by a faint bridge count as one.
struct Ink {
  int width = 0, height = 0;
  std::vector<char> on;  // 0, or 1 + the index of the ink
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x]; }
};

Ink InkOf(const Picture& p) {
  Ink ink{p.width, p.height, std::vector<char>(static_cast<std::size_t>(p.width) * p.height, 0)};
  for (int i = 0; i < p.width * p.height; ++i) {
    const unsigned char* px = &p.rgba[static_cast<std::size_t>(i) * 4];
    if (px[3] < 255) continue;  // outside the card
    double nearest = 40;  // the ink the pixel lies closest to, within this much of its line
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
      if (t >= 0.25 && std::sqrt(rest) < nearest) {
        nearest = std::sqrt(rest);
        ink.on[static_cast<std::size_t>(i)] = static_cast<char>(1 + (&colour - kInks));
      }
    }
  }
  return ink;
}

// A separate piece of ink: its pixels, box and the ink most of it is in.
struct Piece {
  std::vector<std::pair<int, int>> pixels;
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  int ink = 0;
  int Width() const { return x1 - x0 + 1; }
  int Height() const { return y1 - y0 + 1; }
};

// Separate pieces of ink, touching diagonally counting as touching; specks of a pixel or
// two are edge noise, not shapes.
std::vector<Piece> PieceList(const Ink& ink) {
  std::vector<char> seen(ink.on.size(), 0);
  std::vector<Piece> pieces;
  for (int start = 0; start < ink.width * ink.height; ++start) {
    if (!ink.on[start] || seen[start]) continue;
    std::vector<int> stack = {start};
    seen[start] = 1;
    Piece piece;
    int votes[3] = {0, 0, 0};
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      int x = p % ink.width, y = p / ink.width;
      piece.pixels.push_back({x, y});
      ++votes[ink.on[p] - 1];
      piece.x0 = std::min(piece.x0, x);
      piece.x1 = std::max(piece.x1, x);
      piece.y0 = std::min(piece.y0, y);
      piece.y1 = std::max(piece.y1, y);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int q = (y + dy) * ink.width + (x + dx);
          if (ink.At(x + dx, y + dy) && !seen[q]) {
            seen[q] = 1;
            stack.push_back(q);
          }
        }
    }
    piece.ink = static_cast<int>(std::max_element(votes, votes + 3) - votes);
    if (piece.pixels.size() >= 3) pieces.push_back(std::move(piece));
  }
  return pieces;
}

int Pieces(const Ink& ink) { return static_cast<int>(PieceList(ink).size()); }

// The least distance between two pieces' pixels.
double Apart(const Piece& a, const Piece& b) {
  double best = 1e9;
  for (auto [ax, ay] : a.pixels) {
    if (ax < b.x0 - best || ax > b.x1 + best || ay < b.y0 - best || ay > b.y1 + best) continue;
    for (auto [bx, by] : b.pixels) best = std::min(best, std::hypot(double(ax - bx), double(ay - by)));
  }
  return best;
}

// Two strokes one above the other, measured down the columns they share: the least clear
// space between them and how thick a stroke is (the median of their columns' runs).
std::pair<int, int> StackedGap(const Piece& a, const Piece& b) {
  const Piece& upper = a.y0 + a.y1 <= b.y0 + b.y1 ? a : b;
  const Piece& lower = &upper == &a ? b : a;
  auto spans = [](const Piece& p) {
    std::map<int, std::pair<int, int>> s;  // column: top, bottom
    for (auto [x, y] : p.pixels) {
      auto [it, fresh] = s.emplace(x, std::pair{y, y});
      if (!fresh) it->second = {std::min(it->second.first, y), std::max(it->second.second, y)};
    }
    return s;
  };
  auto up = spans(upper), down = spans(lower);
  int gap = 1 << 20;
  std::vector<int> runs;
  for (const auto& [x, u] : up) {
    auto d = down.find(x);
    if (d == down.end()) continue;
    gap = std::min(gap, d->second.first - u.second - 1);
    runs.push_back(u.second - u.first + 1);
    runs.push_back(d->second.second - d->second.first + 1);
  }
  if (runs.empty()) return {0, 1 << 20};
  std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
  return {gap, runs[runs.size() / 2]};
}

// Areas of the holes of a picture's ink: card pixels enclosed by ink, not reachable from
// the card's edge.
std::vector<int> Holes(const Ink& ink) {
  std::vector<char> seen(ink.on.size(), 0);
  std::vector<int> holes;
  for (int start = 0; start < ink.width * ink.height; ++start) {
    if (ink.on[start] || seen[start]) continue;
    std::vector<int> stack = {start};
    seen[start] = 1;
    int size = 0;
    bool edge = false;
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      ++size;
      int x = p % ink.width, y = p / ink.width;
      if (x == 0 || y == 0 || x == ink.width - 1 || y == ink.height - 1) edge = true;
      const int next[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (auto [dx, dy] : next) {
        int u = x + dx, v = y + dy;
        if (u < 0 || v < 0 || u >= ink.width || v >= ink.height) continue;
        int q = v * ink.width + u;
        if (!ink.on[q] && !seen[q]) {
          seen[q] = 1;
          stack.push_back(q);
        }
      }
    }
    if (!edge) holes.push_back(size);
  }
  return holes;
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

Ink InkAt(const std::string& path) {
  Picture p = ReadPicture(StoreRoot() / (path + ".png"));
  EXPECT_TRUE(p.ok) << path << " unreadable";
  return p.ok ? InkOf(p) : Ink{};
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

// The two strokes of a tanwin among a picture's pieces: one shape twice, longer than high,
// one above the other (the dots of ت or ي are not); the closest such pair, or none.
std::pair<const Piece*, const Piece*> TanwinStrokes(const std::vector<Piece>& pieces) {
  std::pair<const Piece*, const Piece*> pair{nullptr, nullptr};
  for (std::size_t a = 0; a < pieces.size(); ++a)
    for (std::size_t b = a + 1; b < pieces.size(); ++b) {
      const Piece &p = pieces[a], &q = pieces[b];
      double ratio = double(p.pixels.size()) / double(q.pixels.size());
      int overlap = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
      bool stacked = overlap > 0.5 * std::min(p.Width(), q.Width()) &&
                     std::abs((p.y0 + p.y1) - (q.y0 + q.y1)) > 0.8 * std::min(p.Height(), q.Height());
      bool twins = ratio > 0.9 && ratio < 1.11 && std::abs(p.Width() - q.Width()) <= 3 &&
                   std::abs(p.Height() - q.Height()) <= 3 && p.Width() > 1.1 * p.Height();
      if (twins && stacked && (!pair.first || Apart(p, q) < Apart(*pair.first, *pair.second))) pair = {&p, &q};
    }
  return pair;
}

double Closest(const std::vector<Piece>& pieces) {
  double closest = 1e9;
  for (std::size_t a = 0; a < pieces.size(); ++a)
    for (std::size_t b = a + 1; b < pieces.size(); ++b) closest = std::min(closest, Apart(pieces[a], pieces[b]));
  return closest;
}

// The ink of a menu tile: its inner panel is one colour, the text a darker one; pixels
// at least a third of the way from the panel to the darkest.
Ink TileInk(const Picture& p) {
  Ink ink{p.width, p.height, std::vector<char>(static_cast<std::size_t>(p.width) * p.height, 0)};
  auto at = [&](int x, int y) { return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4]; };
  const unsigned char* panel = at(48, 48);
  auto far = [&](int x, int y) {
    double d = 0;
    for (int c = 0; c < 3; ++c) d += std::pow(double(at(x, y)[c]) - panel[c], 2);
    return std::sqrt(d);
  };
  double darkest = 0;
  for (int y = 40; y < 276; ++y)
    for (int x = 40; x < 280; ++x) darkest = std::max(darkest, far(x, y));
  for (int y = 40; y < 276; ++y)
    for (int x = 40; x < 280; ++x)
      if (far(x, y) >= darkest / 3) ink.on[static_cast<std::size_t>(y) * p.width + x] = 1;
  return ink;
}

// The marks a child must tell apart at board size, one row a fault.
TEST_F(StoreInk, MarksStayApartAtBoardSize) {
  auto gc = std::make_shared<GameController>();
  int checked = 0;
  // Tanwin: on every fathatain and kasrotain card the two strokes of the mark (the two
  // pieces of like size one above the other) are at least as far apart as a stroke is thick.
  for (int category : {4, 5}) {
    GameController::SetCategory(category);
    for (const auto& name : gc->GetObjects()) {
      for (const char* folder : {"aninun_green/", "aninun_red/"}) {
        const std::string path = std::string("Pictures/") + folder + name;
        auto pieces = PieceList(InkAt(path));
        auto [first, second] = TanwinStrokes(pieces);
        const Piece* pair[2] = {first, second};
        if (!pair[0]) {
          std::string seen;
          for (const auto& p : pieces)
            seen += " [" + std::to_string(p.x0) + "," + std::to_string(p.y0) + " " + std::to_string(p.Width()) + "x" +
                    std::to_string(p.Height()) + " " + std::to_string(p.pixels.size()) + "]";
          ADD_FAILURE() << path << ": the two strokes of the tanwin are not two shapes:" << seen;
          continue;
        }
        auto [gap, thick] = StackedGap(*pair[0], *pair[1]);
        EXPECT_GE(gap, thick) << path << ": strokes " << gap << " px apart, " << thick << " px thick";
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 2 * 29 * 2);
  // Dhammah and dhammatain keep their loop open: the card has a hole the plain letter
  // does not, of a size a child sees.
  for (int category : {3, 6}) {
    GameController::SetCategory(category);
    const auto names = gc->GetObjects();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string letter = gc->arrHijaiyah[i < 27 ? i : i + 1];
      auto big = [](const std::vector<int>& holes) {
        return std::count_if(holes.begin(), holes.end(), [](int a) { return a >= 20; });
      };
      const std::string path = std::string(category == 3 ? "Pictures/aiu_green/" : "Pictures/aninun_green/") + names[i];
      const auto holes = Holes(InkAt(path));
      EXPECT_GT(big(holes), big(Holes(InkAt("Pictures/hijaiyah_green/" + letter))))
          << path << ": the loop is shut (largest hole " << (holes.empty() ? 0 : *std::max_element(holes.begin(), holes.end()))
          << " px2)";
    }
  }
  // Stacked marks: shadda with fathah beside hamzah with fathah (كَأَنَّهُمْ), and every
  // other phrase and word picture, keep every two shapes apart: the 4 px the drawing keeps,
  // less the half-covered pixels at each edge (3 px as measured here; they stood 2 px).
  for (const auto& path : StoreFiles(".png")) {
    if (path.rfind("Pictures/ghunnah_samples/", 0) != 0 && path.rfind("Pictures/idghom_samples/", 0) != 0) continue;
    const double closest = Closest(PieceList(InkAt(path)));
    EXPECT_GE(closest, 3.0) << path << ": two shapes " << closest << " px apart";
  }
  // The menu tiles' letters: marks as clear of each other, and the tanwin strokes as far
  // apart, as on the cards.
  for (const char* tile : {"tile_vowels", "tile_double", "tile_sukun", "tile_tasydid", "tile_idghom", "tile_ghunnah"}) {
    const std::string path = std::string("UI/") + tile;
    Picture p = ReadPicture(StoreRoot() / (path + ".png"));
    ASSERT_TRUE(p.ok) << path;
    auto pieces = PieceList(TileInk(p));
    ASSERT_GE(pieces.size(), 3u) << path;
    const double closest = Closest(pieces);
    EXPECT_GE(closest, 3.0) << path << ": two shapes " << closest << " px apart";
    if (std::string(tile) == "tile_double") {
      auto [a, b] = TanwinStrokes(pieces);
      ASSERT_TRUE(a) << path << ": the fathatain is not two strokes";
      auto [gap, thick] = StackedGap(*a, *b);
      EXPECT_GE(gap, thick) << path << ": strokes " << gap << " px apart, " << thick << " px thick";
    }
  }
}

TEST_F(StoreInk, TheCarrierIsQuietAndTheSameSizeOnEverySukunAndTasydidCard) {
  // أَبْ under the text "b": the carrier alif with its hamzah and fathah in grey, the
  // taught letter and its mark in the board's ink; the alif drawn the same height on
  // every card, whatever tail the letter has.
  auto gc = std::make_shared<GameController>();
  std::vector<std::pair<int, std::string>> alifs;
  for (int category : {7, 8}) {
    GameController::SetCategory(category);
    for (const auto& name : gc->GetObjects()) {
      const std::string path = "Pictures/sukun_green/" + name;
      auto pieces = PieceList(InkAt(path));
      ASSERT_FALSE(pieces.empty()) << path;
      // The carrier is the rightmost letter: its alif the tallest piece at the right.
      const Piece* alif = nullptr;
      int right = 0;
      for (const auto& p : pieces) right = std::max(right, p.x1);
      for (const auto& p : pieces)
        if (p.x1 > right - 24 && (!alif || p.Height() > alif->Height())) alif = &p;
      int grey = 0, ink = 0;
      for (const auto& p : pieces) (p.ink == kGreyInk ? grey : ink) += 1;
      EXPECT_EQ(alif->ink, kGreyInk) << path << ": the carrier alif is not grey";
      EXPECT_EQ(grey, 3) << path << ": alif, hamzah and fathah grey";
      EXPECT_GE(ink, 2) << path << ": the letter and its mark in ink";
      alifs.push_back({alif->Height(), path});
    }
  }
  ASSERT_EQ(alifs.size(), 54u);
  std::sort(alifs.begin(), alifs.end());
  EXPECT_LE(alifs.back().first - alifs.front().first, 3)
      << "alif " << alifs.front().first << " px tall on " << alifs.front().second << ", " << alifs.back().first
      << " px on " << alifs.back().second;
}

}  // namespace
}  // namespace hj::test::assets
