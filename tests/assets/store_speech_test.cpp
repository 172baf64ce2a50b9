// What the clips say, from the phonemes the voice listed when it made them (the
// manifest's last column): the idghom and ghunnah examples are heard as they are recited,
// and the heavy letters' vowel is the back "o" the display texts teach.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "core/game_controller.h"
#include "store_files.h"

namespace hj::test::assets {
namespace {

using Word = std::vector<std::string>;

// The phonemes of a clip ("Sounds/idghom/idghom2_2"), word by word.
std::vector<Word> Said(const std::map<std::string, std::vector<std::string>>& manifest, const std::string& clip) {
  auto line = manifest.find(clip + ".wav");
  if (line == manifest.end() || line->second.size() < 6) return {};
  std::vector<Word> words(1);
  std::string phoneme;
  for (char c : line->second[5] + " ") {
    if (c == '|' || c == ' ') {
      if (!phoneme.empty()) words.back().push_back(phoneme);
      phoneme.clear();
      if (c == ' ' && !words.back().empty()) words.emplace_back();
    } else {
      phoneme += c;
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

std::string Listing(const std::vector<Word>& words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    for (const auto& p : w) out += p;
  }
  return out;
}

// A phoneme without its stress mark.
std::string Core(const std::string& p) {
  auto start = p.find_first_not_of("',%=");
  return start == std::string::npos ? "" : p.substr(start);
}
// A consonant without the length mark the voice writes for a doubled one.
std::string Consonant(const std::string& p) {
  std::string c = Core(p);
  while (!c.empty() && c.back() == ':') c.pop_back();
  return c;
}
bool IsVowel(const std::string& p) {
  std::string c = Core(p);
  return !c.empty() && (c[0] == 'a' || c[0] == 'i' || c[0] == 'u');
}
bool IsBackVowel(const std::string& p) { return Core(p) == "a." || Core(p) == "a.:"; }
// خ غ ق ر ص ض ط ظ as the voice names them.
bool IsHeavy(const std::string& p) {
  static const std::set<std::string> heavy = {"X", "Q", "q", "R", "s[", "dH", "t[", "Z"};
  return heavy.count(Consonant(p)) > 0;
}

// Vowels the display text writes "o" ("kho", "thooifatun": one each).
int OVowels(const std::string& display) {
  int n = 0;
  for (std::size_t i = 0; i < display.size(); ++i)
    if (display[i] == 'o' && (i == 0 || display[i - 1] != 'o')) ++n;
  return n;
}

// The back vowels are where the display writes "o", each after a heavy letter.
void ExpectHeavyVowels(const std::vector<Word>& said, const std::string& display) {
  int back = 0;
  for (const auto& w : said) {
    for (std::size_t k = 0; k < w.size(); ++k) {
      if (!IsBackVowel(w[k])) continue;
      ++back;
      EXPECT_TRUE(k > 0 && IsHeavy(w[k - 1])) << "back vowel after a light letter";
    }
  }
  EXPECT_EQ(back, OVowels(display)) << "back vowels heard against \"o\" written";
}

class StoreSpeech : public ::testing::Test {
 protected:
  void TearDown() override { GameController::ResetSharedState(); }
  std::map<std::string, std::vector<std::string>> manifest_ = ReadManifest();
};

TEST_F(StoreSpeech, IdghomAndGhunnahAreHeardAssimilated) {
  struct Row {
    const char* clip;
    const char* display;
    const char* doubled;  // the second letter of the meeting, heard twice
    const char* absent;   // the first letter, where it is another one and gone entirely
  };
  const Row rows[] = {
      {"Sounds/idghom/idghom1_1", "idhrib bi'ashooka", "b", ""},
      {"Sounds/idghom/idghom1_2", "robihat tijaarotuhum", "t", ""},
      {"Sounds/idghom/idghom1_3", "waqod dakholuu", "d", ""},
      {"Sounds/idghom/idghom1_4", "lam tastati' 'alaihi", "A", ""},
      {"Sounds/idghom/idghom1_5", "yukrihhunna", "h", ""},
      {"Sounds/idghom/idghom2_1", "alam nakhlukkum", "k", "q"},
      {"Sounds/idghom/idghom2_2", "qur robbi", "R", "l"},
      {"Sounds/idghom/idghom2_3", "irkam ma'anaa", "m", "b"},
      {"Sounds/idghom/idghom3_1", "hammath thooifatun", "t[", ""},  // a plain t stays in "fatun"
      {"Sounds/idghom/idghom3_2", "izh zholamuu", "Z", "D"},
      {"Sounds/idghom/idghom3_3", "qot ta'lamuuna", "t", "d"},
      {"Sounds/idghom/idghom3_4", "atsqolad da'awaa", "d", "t"},
      {"Sounds/idghom/idghom3_5", "ahattu", "t", "t["},
      {"Sounds/idghom/idghom3_6", "yalhadz dzalika", "D", "T"},
      {"Sounds/ghunnah/nun_tasydid_1", "innamaa", "n", ""},
      {"Sounds/ghunnah/nun_tasydid_2", "kaannahum", "n", ""},
      {"Sounds/ghunnah/nun_tasydid_3", "jahannamu", "n", ""},
      {"Sounds/ghunnah/mim_tasydid_1", "tsumma", "m", ""},
      {"Sounds/ghunnah/mim_tasydid_2", "fa mimmaa", "m", ""},
      {"Sounds/ghunnah/mim_tasydid_3", "khoirummimmaa", "m", "n"},  // the tanwin's n goes into the m
  };
  for (const auto& row : rows) {
    auto said = Said(manifest_, row.clip);
    SCOPED_TRACE(std::string(row.clip) + " said " + Listing(said));
    ASSERT_FALSE(said.empty()) << "no phonemes in the manifest";
    // The doubled consonant, with a vowel on both sides: nothing of the first letter is
    // left before it, and the vowel after the shadda is not lost.
    bool found = false;
    for (const auto& w : said) {
      for (std::size_t k = 1; k < w.size() && !found; ++k) {
        std::size_t after = 0;
        if (Core(w[k]) == std::string(row.doubled) + ":") {
          after = k + 1;
        } else if (Core(w[k]) == row.doubled && k + 1 < w.size() && Core(w[k + 1]) == row.doubled) {
          after = k + 2;
        }
        found = after > 0 && IsVowel(w[k - 1]) && after < w.size() && IsVowel(w[after]);
      }
    }
    EXPECT_TRUE(found) << "no doubled " << row.doubled << " between two vowels";
    if (*row.absent) {
      for (const auto& w : said)
        for (const auto& p : w) EXPECT_NE(Consonant(p), row.absent) << "the first letter is still heard";
    }
    ExpectHeavyVowels(said, row.display);
  }
}

TEST_F(StoreSpeech, HeavyLettersSoundHeavyWhereTheDisplayWritesO) {
  // Every category whose display text writes the vowel, by the controller's own paths;
  // sukun and tasydid items show only their consonants, their carrier vowel unwritten.
  auto gc = std::make_shared<GameController>();
  int rows = 0, heavy = 0;
  for (int category : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11}) {
    GameController::SetCategory(category);
    const auto names = gc->GetObjects();
    const auto texts = gc->getTextObjects();
    for (std::size_t i = 0; i < names.size(); ++i) {
      GameController::SetIndex(static_cast<int>(i));
      std::vector<std::string> clips = {gc->GetAudioLocation()};
      if (category == 0) clips.push_back("Sounds/Alphabets/" + names[i]);
      for (const auto& clip : clips) {
        auto said = Said(manifest_, clip);
        SCOPED_TRACE(clip + " \"" + texts[i] + "\" said " + Listing(said));
        ASSERT_FALSE(said.empty()) << "no phonemes in the manifest";
        ExpectHeavyVowels(said, texts[i]);
        // The kasroh and dhommah rows keep their i and u, heavy letter or not.
        char vowel = category == 2 || category == 5 ? 'i' : category == 3 || category == 6 ? 'u' : 0;
        for (const auto& w : said)
          for (const auto& p : w)
            if (vowel && IsVowel(p)) {
              EXPECT_EQ(Core(p)[0], vowel) << p;
            }
        ++rows;
        heavy += OVowels(texts[i]);
      }
    }
  }
  EXPECT_EQ(rows, 30 * 2 + 29 * 6 + 10 + 10 + 90);
  EXPECT_GE(heavy, 100);  // written "o" vowels checked, about a third of all
}

TEST_F(StoreSpeech, TheTableShowsTheCataloguesDisplayTexts) {
  // The listening sheet takes its display texts from the spelling table; they must be
  // the ones the app shows.
  std::map<std::pair<std::string, std::string>, std::string> display;
  std::ifstream in(HJ_SPELLING_TABLE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    ASSERT_GE(f.size(), 4u) << line;
    display[{f[0], f[1]}] = f[2];
  }
  const char* sets[] = {"letter", "fathah", "kasroh", "dhommah", "fathatain", "kasrotain",
                        "dhommatain", "sukun", "tasydid", "sukun_sample", "tasydid_sample", "sample"};
  auto gc = std::make_shared<GameController>();
  for (int category = 0; category <= 11; ++category) {
    GameController::SetCategory(category);
    const auto names = gc->GetObjects();
    const auto texts = gc->getTextObjects();
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto row = display.find({sets[category], names[i]});
      ASSERT_NE(row, display.end()) << sets[category] << " " << names[i];
      EXPECT_EQ(row->second, texts[i]) << sets[category] << " " << names[i];
    }
  }
}

}  // namespace
}  // namespace hj::test::assets
