// What the clips say, from the phonemes the voice listed when it made them (the
// manifest's last column): the idghom and ghunnah examples are heard as they are recited,
// and the heavy letters' vowel is the back "o" the display texts teach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
// Those that colour the vowel before them too: all but ر.
bool BacksTheVowelBefore(const std::string& p) { return IsHeavy(p) && Consonant(p) != "R"; }
bool IsA(const std::string& p) { return Core(p) == "a" || Core(p) == "a:" || IsBackVowel(p); }

// Vowels the display text writes "o" ("kho", "thooifatun": one each).
int OVowels(const std::string& display) {
  int n = 0;
  for (std::size_t i = 0; i < display.size(); ++i)
    if (display[i] == 'o' && (i == 0 || display[i - 1] != 'o')) ++n;
  return n;
}

// The heavy letters colour the a on both of their sides: after one it is the back vowel
// the display writes "o", and before ص ض ط ظ خ غ ق it is backed too; no back vowel
// stands anywhere else. With no display (the sukun and tasydid items show only their
// consonants) the "o" count is not checked.
void ExpectHeavyVowels(const std::vector<Word>& said, const std::string* display) {
  int afterHeavy = 0;
  for (const auto& w : said) {
    for (std::size_t k = 0; k < w.size(); ++k) {
      bool after = k > 0 && IsHeavy(w[k - 1]);
      bool before = k + 1 < w.size() && BacksTheVowelBefore(w[k + 1]);
      if (IsA(w[k]) && before) {
        EXPECT_TRUE(IsBackVowel(w[k])) << "front a before the heavy " << w[k + 1];
      }
      if (!IsBackVowel(w[k])) continue;
      if (after) ++afterHeavy;
      EXPECT_TRUE(after || before) << "back vowel beside no heavy letter";
    }
  }
  if (display) {
    EXPECT_EQ(afterHeavy, OVowels(*display)) << "back vowels after heavy letters against \"o\" written";
  }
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
    const std::string display = row.display;
    ExpectHeavyVowels(said, &display);
  }
}

std::u32string Utf32(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
    for (int k = 1; k < len && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(c);
    i += len;
  }
  return out;
}

TEST_F(StoreSpeech, ThePhrasePicturesPrintTheMeetingAsItIsRecited) {
  // What each picture shows, from the manifest: the first letter of the meeting pair
  // (its pair picture's first letter) bare, the letter it merges into with the shadda;
  // in أَحَطتُ, merged only in part, neither sukun nor shadda.
  constexpr char32_t kShadda = 0x0651, kSukun = 0x0652;
  auto marksAfter = [](const std::u32string& s, std::size_t i) {
    std::u32string m;
    for (++i; i < s.size() && s[i] >= 0x064B && s[i] <= 0x0670; ++i) m += s[i];
    return m;
  };
  auto shown = [&](const std::string& picture) {
    auto line = manifest_.find(picture + ".png");
    return line == manifest_.end() ? std::u32string() : Utf32(line->second[2]);
  };
  const std::pair<const char*, const char*> rows[] = {
      {"idghom1_1", "b_ba"}, {"idghom1_2", "t_ta"},  {"idghom1_3", "d_da"},   {"idghom1_4", "ng_nga"},
      {"idghom1_5", "h1_ha1"}, {"idghom2_1", "q_ka"}, {"idghom2_2", "l_ro"},  {"idghom2_3", "b_ma"},
      {"idghom3_1", "t_tho"}, {"idghom3_2", "dz_zho"}, {"idghom3_3", "d_ta"}, {"idghom3_4", "t_da"},
      {"idghom3_5", "th_ta"}, {"idghom3_6", "ts_dza"}};
  for (const auto& [phrase, pair] : rows) {
    SCOPED_TRACE(phrase);
    std::u32string text = shown(std::string("Pictures/idghom_samples/") + phrase);
    std::u32string letters = shown(std::string("Pictures/idghom/") + pair);
    ASSERT_FALSE(text.empty());
    ASSERT_GE(letters.size(), 4u);
    const char32_t first = letters[0], second = letters[3];
    bool met = false;
    for (std::size_t i = 0; i + 1 < text.size() && !met; ++i) {
      if (text[i] != first) continue;
      std::u32string marks = marksAfter(text, i);
      std::size_t j = i + 1 + marks.size();
      if (j < text.size() && text[j] == U' ') ++j;
      if (j >= text.size() || text[j] != second) continue;
      met = true;
      const bool partial = std::string(phrase) == "idghom3_5";
      EXPECT_EQ(marks.find(kSukun), std::u32string::npos) << "a sukun on the first letter says: read it clearly";
      EXPECT_TRUE(marks.empty()) << "the first letter carries a mark";
      EXPECT_EQ(marksAfter(text, j).find(kShadda) != std::u32string::npos, !partial)
          << (partial ? "a shadda on a partial merge" : "no shadda on the receiving letter");
    }
    EXPECT_TRUE(met) << "the pair's letters do not meet in the phrase";
  }
  // The tanwin of خَيْرٌ goes into the doubled mim that follows.
  std::u32string khoir = shown("Pictures/ghunnah_samples/mim_tasydid_3");
  auto space = khoir.find(U' ');
  ASSERT_NE(space, std::u32string::npos);
  EXPECT_NE(marksAfter(khoir, space + 1).find(kShadda), std::u32string::npos) << "no shadda on the mim after the tanwin";
}

TEST_F(StoreSpeech, AhattuMergesTheHeavyTIntoTheLightOneOnlyInPart) {
  // Idgham naqis: the ط keeps its heaviness (a back vowel before it, its own closure)
  // and is released as the ت; not a plain doubled t.
  auto said = Said(manifest_, "Sounds/idghom/idghom3_5");
  SCOPED_TRACE(Listing(said));
  ASSERT_EQ(said.size(), 1u);
  const Word& w = said[0];
  bool found = false;
  for (std::size_t k = 1; k + 2 < w.size(); ++k)
    found = found || (IsBackVowel(w[k - 1]) && Core(w[k]) == "t[" && Core(w[k + 1]) == "t" && IsVowel(w[k + 2]));
  EXPECT_TRUE(found) << "no back vowel, heavy closure, light release";
  for (const auto& p : w) EXPECT_NE(Core(p), "t:") << "a plain doubled t";
}

TEST_F(StoreSpeech, HeavyLettersColourTheVowelOnBothSides) {
  // Every category by the controller's own paths; sukun and tasydid items show only
  // their consonants, so only their carrier vowel's colour is checked (أَظْ: a back a).
  auto gc = std::make_shared<GameController>();
  int rows = 0, heavy = 0;
  for (int category : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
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
        ExpectHeavyVowels(said, category == 7 || category == 8 ? nullptr : &texts[i]);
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
  EXPECT_EQ(rows, 30 * 2 + 29 * 6 + 27 * 2 + 10 + 10 + 90);
  EXPECT_GE(heavy, 100);  // written "o" vowels checked, about a third of all
}

// A clip's phonemes with how long each lasts, from the voice's own phoneme events (the
// manifest's seventh column, "?=20|'i=142|n=283|...").
std::vector<std::pair<std::string, int>> Timed(const std::map<std::string, std::vector<std::string>>& manifest,
                                               const std::string& clip) {
  std::vector<std::pair<std::string, int>> out;
  auto line = manifest.find(clip + ".wav");
  if (line == manifest.end() || line->second.size() < 7) return out;
  std::string item;
  for (char c : line->second[6] + " ") {
    if (c != '|' && c != ' ') {
      item += c;
      continue;
    }
    auto eq = item.rfind('=');
    if (eq != std::string::npos && eq > 0) out.push_back({item.substr(0, eq), std::atoi(item.c_str() + eq + 1)});
    item.clear();
  }
  return out;
}

TEST_F(StoreSpeech, GhunnahIsHeldTwoCounts) {
  // The six ghunnah words, the idghom phrases whose meeting is a nasal, and the nasal
  // tasydid items: every doubled n or m lasts about as long as a long vowel (of the same
  // word where it has one), and longer than any other doubled consonant there.
  const char* clips[] = {"Sounds/ghunnah/nun_tasydid_1", "Sounds/ghunnah/nun_tasydid_2",
                         "Sounds/ghunnah/nun_tasydid_3", "Sounds/ghunnah/mim_tasydid_1",
                         "Sounds/ghunnah/mim_tasydid_2", "Sounds/ghunnah/mim_tasydid_3",
                         "Sounds/idghom/idghom2_3",      "Sounds/idghom/idghom1_5",
                         "Sounds/tasydid/nn",            "Sounds/tasydid/mm"};
  for (const char* clip : clips) {
    auto timed = Timed(manifest_, clip);
    std::string listing;
    for (const auto& [p, ms] : timed) listing += p + "=" + std::to_string(ms) + " ";
    SCOPED_TRACE(std::string(clip) + ": " + listing);
    ASSERT_FALSE(timed.empty()) << "no phoneme lengths in the manifest";
    int longVowel = 0;
    for (const auto& [p, ms] : timed)
      if (Core(p).size() >= 2 && Core(p).back() == ':' && IsVowel(p)) longVowel = std::max(longVowel, ms);
    // Doubled consonants: written long, or the same one twice in a row.
    std::vector<std::pair<std::string, int>> doubled;
    for (std::size_t k = 0; k < timed.size(); ++k) {
      if (IsVowel(timed[k].first)) continue;
      std::string c = Consonant(timed[k].first);
      if (Core(timed[k].first) != c) {
        doubled.push_back({c, timed[k].second});
      } else if (k + 1 < timed.size() && Core(timed[k + 1].first) == c) {
        doubled.push_back({c, timed[k].second + timed[k + 1].second});
        ++k;
      }
    }
    int nasals = 0, longestOther = 0, shortestNasal = 1 << 30;
    for (const auto& [c, ms] : doubled) {
      if (c == "n" || c == "m") {
        ++nasals;
        shortestNasal = std::min(shortestNasal, ms);
      } else {
        longestOther = std::max(longestOther, ms);
      }
    }
    ASSERT_GE(nasals, 1) << "no doubled nasal";
    EXPECT_GE(shortestNasal, 300) << "under two counts";
    if (longVowel > 0) {
      EXPECT_GE(shortestNasal, 0.85 * longVowel) << "shorter than the word's long vowel " << longVowel;
    }
    EXPECT_GT(shortestNasal, 1.3 * longestOther) << "no longer than another doubled consonant";
  }
  // A clip's length is its phonemes' lengths: the hold is in the sound, not only in the
  // figures (within the trimmed ends).
  for (const char* clip : {"Sounds/ghunnah/nun_tasydid_1", "Sounds/ghunnah/mim_tasydid_3"}) {
    int sum = 0;
    for (const auto& [p, ms] : Timed(manifest_, clip)) sum += ms;
    Clip c = ReadClip(StoreRoot() / (std::string(clip) + ".wav"));
    ASSERT_TRUE(c.ok) << clip;
    EXPECT_NEAR(c.Seconds() * 1000, sum, 150) << clip;
  }
}

TEST_F(StoreSpeech, ClipsThatSayDifferentThingsAreDifferentClips) {
  // Item clips with the same bytes must say the same phonemes (أَ and ءَ are both "a";
  // صً read صَنْ and the word صَنْ are one sound); any other sharing is a fault, as
  // أَذْ and أَظْ once were.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> byBytes;  // bytes: clip, said
  for (const auto& path : StoreFiles(".wav")) {
    if (path.rfind("Sounds/", 0) != 0 || path.rfind("Sounds/Alphabets/", 0) == 0) continue;
    std::ifstream in(StoreRoot() / (path + ".wav"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string said;
    for (const auto& w : Said(manifest_, path)) {
      for (const auto& p : w) said += Core(p);
      said += ' ';
    }
    byBytes[bytes].push_back({path, said});
  }
  ASSERT_GT(byBytes.size(), 300u);
  for (const auto& [bytes, clips] : byBytes)
    for (const auto& [clip, said] : clips)
      EXPECT_EQ(said, clips.front().second) << clip << " is the same clip as " << clips.front().first;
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
