// The store generator: its spelling rules, its plan, its levelling of speech, and whole
// runs of the tool on a small table (incremental, deterministic, clear failures).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "plan.h"
#include "sound.h"
#include "speech.h"
#include "spelling.h"

namespace fs = std::filesystem;

namespace assetgen {
namespace {

TEST(Spelling, CheckArabicTellsWhatIsWrong) {
  struct Case {
    const char* set;
    const char* text;
    const char* problem;  // empty: fine; otherwise a part of the message
  };
  const Case cases[] = {
      {"fathah", "بَ", ""},
      {"fathah", "ب", "has no vowel mark"},
      {"sample", "أَبَسَ", ""},
      {"sample", "أَبَس", "has no vowel mark"},              // last letter bare
      {"sample", "بَاسَ", ""},                                // alif of lengthening
      {"sample", "دَخَلُوا", ""},                             // long u and the silent alif after it
      {"sample", "وَكِيلًا", ""},                             // long i, alif after tanwin
      {"sample", "ذَٰلِكَ", ""},                              // dagger alif beside the fathah
      {"tasydid", "أَبَّ", ""},
      {"sample", "بَِ", "more than one vowel mark"},
      {"sample", "ـبَ", "tatweel"},
      {"spoken", "تَـ", ""},                                  // the voice's tatweel
      {"sample", "\u06a9\u064e", "U+06A9"},                   // Persian keheh, not kaf
      {"sample", "ba", "U+0062"},
      {"letter", "ب", ""},
      {"joined", "ـبـ", ""},
      {"joined", "\u064eب", "starts with a mark"},
      {"sample", "", "empty"},
      // Phrases print a merging pair as recited: the first letter bare before a letter
      // with shadda, also across the space; ط into ت in part, with neither.
      {"idghom_phrase", "قُل رَّبِّ", ""},
      {"idghom_phrase", "يُكْرِههُّنَّ", ""},
      {"idghom_phrase", "أَحَطتُ", ""},
      {"idghom_phrase", "قُل رَبِّ", "has no vowel mark"},     // bare, and nothing merges
      {"idghom_phrase", "أَحَدتُ", "has no vowel mark"},       // only ط merges in part
      {"sample", "قُل رَّبِّ", "has no vowel mark"},           // only in the phrases
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + c.text);
    std::string problem = CheckArabic(c.set, c.text);
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
  }
}

TEST(Spelling, SpeechPutsShaddaBeforeTheVowel) {
  // The voice drops the vowel after a doubled letter unless shadda comes first.
  EXPECT_EQ(SpeechText("\u0623\u064e\u0628\u064e\u0651"), "\u0623\u064e\u0628\u0651\u064e");
  EXPECT_EQ(SpeechText("\u0623\u064e\u0628\u0651\u064e"), "\u0623\u064e\u0628\u0651\u064e");
  EXPECT_EQ(SpeechText("\u0628\u0650\u0651"), "\u0628\u0651\u0650");
}

fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("assetgen_test_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Spelling, BadRowsAreRefusedWithFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"fathah\tba\tba\tبَ\nfathah\tbi\tbi\tب\n", "spelling.tsv:2: bi: letter"},
      {"# comment\nvowels\tba\tba\tبَ\n", "spelling.tsv:2: unknown set"},
      {"fathah\tBa\tba\tبَ\n", "spelling.tsv:1: name \"Ba\""},
      {"fathah\tba\tba\tبَ\nfathah\tba\tba\tبَ\n", "spelling.tsv:2: duplicate fathah ba"},
      {"fathah\tba\tبَ\n", "spelling.tsv:1: expected"},
      {"fathah\tta\tta\tتَ\tت\n", "spelling.tsv:1: ta (spoken)"},
      {"fathah\tta\tta\tتَ\t[[t'a]] ]]\n", "spelling.tsv:1: ta (spoken): phonemes"},
      {"fathah\tta\tta\tتَ\t[[t 'a]]\n", "spelling.tsv:1: ta (spoken): phonemes"},
  };
  fs::path dir = TempDir("bad_rows");
  for (const auto& [table, message] : cases) {
    SCOPED_TRACE(table);
    Write(dir / "spelling.tsv", table);
    try {
      LoadSpelling((dir / "spelling.tsv").string());
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

TEST(Plan, FoldersOfASetAndCollisions) {
  std::vector<SpellingRow> rows = {{"sukun", "b", "b", "أَبْ", "أَبْ", 1}, {"tasydid", "bb", "bb", "أَبَّ", "أَبَّ", 2}};
  auto plan = BuildPlan(rows);
  std::map<std::string, const Output*> byFile;
  for (const auto& o : plan) byFile[o.File()] = &o;
  // Sukun and tasydid share one picture folder and keep their own sound folders.
  for (const char* f : {"Pictures/sukun_green/b.png", "Pictures/sukun_green/bb.png", "Sounds/sukun/b.wav",
                        "Sounds/tasydid/bb.wav", "Audio/SoundWin.wav", "UI/btn_play.png"}) {
    EXPECT_TRUE(byFile.count(f)) << f;
  }
  EXPECT_FALSE(byFile.count("Pictures/sukun_red/b.png"));
  EXPECT_EQ(byFile.at("Pictures/sukun_green/b.png")->width, 256);

  // Two sets writing the same file of a shared folder.
  std::vector<SpellingRow> clash = {{"fathah", "ba", "ba", "بَ", "بَ", 1}, {"kasroh", "ba", "bi", "بِ", "بِ", 2}};
  EXPECT_THROW(BuildPlan(clash), std::runtime_error);
}

TEST(Sound, TrimAndLevelCutsTheSilenceAndSetsTheLoudness) {
  const int rate = kSampleRate;
  std::vector<float> in(static_cast<std::size_t>(rate), 0.0f);  // 1 s: 0.3 silent, 0.4 tone, 0.3 silent
  for (int i = int(0.3 * rate); i < int(0.7 * rate); ++i) in[static_cast<std::size_t>(i)] = 0.05f * std::sin(i * 0.2f);
  auto out = TrimAndLevel(in, rate);
  double seconds = double(out.size()) / rate;
  EXPECT_GT(seconds, 0.4);
  EXPECT_LT(seconds, 0.5);
  double sum = 0, peak = 0;
  for (float v : out) {
    sum += double(v) * v;
    peak = std::max(peak, double(std::abs(v)));
  }
  EXPECT_NEAR(std::sqrt(sum / out.size()), kSpeechRms, 0.01);
  EXPECT_LE(peak, kPeakCeiling + 1e-6);
  EXPECT_LT(std::abs(out.front()), 1e-3);  // faded in
  EXPECT_LT(std::abs(out.back()), 1e-3);   // faded out

  EXPECT_THROW(TrimAndLevel(std::vector<float>(1000, 0.0f), rate), std::runtime_error);
}

// The library opens once a process; every test here shares it.
Voice& TheVoice() {
  static Voice voice = Voice::Open();
  return voice;
}

TEST(Voice, ReadsTheSameTextTheSameWayWhateverItReadBefore) {
  // The library's state drifts from one reading to the next; clips must not depend on
  // which worker read them or in what order.
  Voice& voice = TheVoice();
  auto first = voice.Speak("بَ");
  ASSERT_FALSE(first.samples.empty());
  voice.Speak("اِضْرِبْ بِعَصَاكَ");
  EXPECT_EQ(voice.Speak("بَ").samples, first.samples);
  EXPECT_EQ(voice.Speak("بَ").samples, first.samples);
  EXPECT_NE(voice.Speak("بِ").samples, first.samples);
}

TEST(Voice, BackVowelsAfterHeavyLettersOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"X|'a", "X|'a."},                                  // خَ
      {"q|'a:|f", "q|'a.:|f"},                            // قَافْ
      {"Q|'a|i|n", "Q|'a.|i|n"},                          // غَيْنْ: the diphthong's first half
      {"?|'a|R|R|a", "?|'a|R|R|a."},                      // أَرَّ: the doubled letter's vowel
      {"?|'a|q:|a", "?|'a|q:|a."},                        // أَقَّ written with a length mark
      {"X|'a|b|a|R|,a", "X|'a.|b|a|R|,a."},               // خَبَرَ: not the a after b
      {"s[|'a.", "s[|'a."},                               // already heavy
      {"X|'i", "X|'i"}, {"R|'u", "R|'u"},                 // kasroh and dhommah keep theirs
      {"?|'a|R", "?|'a|R"},                               // the vowel before is not touched
      {"q|'a|d t|'a", "q|'a.|d t|'a"},                    // words apart
      {"l|a|R a|m", "l|a|R a|m"},                         // no reach across a word boundary
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(BackVowelsAfterHeavyLetters(in), out) << in;
  EXPECT_EQ(PhonemeInput("X|'a.|b|a|R|,a."), "[[X'a.baR,a.]]");
}

TEST(Voice, BackVowelsBesideHeavyLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"?|'a|Z", "?|'a.|Z"},                              // أَظْ: the carrier vowel too
      {"?|'a|dH|dH|a.", "?|'a.|dH|dH|a."},                // أَضَّ
      {"f|a|s[|'a.|l|a", "f|a.|s[|'a.|l|a"},              // فَصَلَ: before, not after ل
      {"?|'a|H|a|t[|t|u", "?|'a|H|a.|t[|t|u"},            // أَحَطتُ
      {"?|'a|X", "?|'a.|X"}, {"?|'a:|q", "?|'a.:|q"},     // خ ق, long vowels too
      {"?|'a|R", "?|'a|R"},                               // ر only after itself
      {"b|'i|s[", "b|'i|s["},                             // i and u keep theirs
      {"b|a s[|a.", "b|a s[|a."},                         // not across a word boundary
      {"X|'a|b|a|R|,a", "X|'a.|b|a|R|,a."},               // the rule after, as before
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(BackVowelsBesideHeavyLetters(in), out) << in;
}

TEST(Voice, GhunnahIsHeldAndTheLaterPhonesMoveWithIt) {
  // A tone stands for the voice: 120 Hz, a doubled n of 2 x 0.1 s between two vowels.
  const int rate = 22050;
  Reading r;
  r.phonemes = "?|'i|n|n|a|m|,a:";
  const std::size_t ms = rate / 1000;
  const std::size_t lengths[] = {20, 140, 100, 100, 40, 120, 250};
  std::size_t at = 0;
  auto tokens = std::vector<std::string>{"?", "'i", "n", "n", "a", "m", ",a:"};
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    r.phones.push_back({tokens[k], at, lengths[k] * ms});
    at += lengths[k] * ms;
  }
  for (std::size_t i = 0; i < at; ++i) r.samples.push_back(0.3f * std::sin(2 * M_PI * 120.0 * i / rate));
  const auto before = r.samples.size();
  const auto vowelStart = r.phones[4].start;
  HoldGhunnah(r, rate);
  const std::size_t nasal = r.phones[2].length + r.phones[3].length;
  EXPECT_GE(nasal, std::size_t(kGhunnahSeconds * rate)) << "at least two counts";
  EXPECT_GE(nasal, r.phones[6].length) << "as long as the word's long vowel";
  EXPECT_LT(nasal, std::size_t((kGhunnahSeconds + 0.02) * rate)) << "whole periods, not more";
  const std::size_t added = r.samples.size() - before;
  EXPECT_EQ(nasal, 200 * ms + added);
  EXPECT_EQ(r.phones[4].start, vowelStart + added);
  EXPECT_EQ(r.phones.back().start + r.phones.back().length, r.samples.size());
  // Whole periods of the tone: the held sound joins without a step.
  float step = 0;
  for (std::size_t i = 1; i < r.samples.size(); ++i) step = std::max(step, std::abs(r.samples[i] - r.samples[i - 1]));
  EXPECT_LT(step, 0.3f * 2 * M_PI * 120.0 / rate * 1.5);
  EXPECT_EQ(PhoneLengths(r, rate).substr(0, 11), "?=20|'i=140");

  // Other doubled consonants and single nasals are left alone.
  Reading plain;
  plain.phonemes = "?|'a|b|b|a|n";
  for (const char* t : {"?", "'a", "b", "b", "a", "n"}) plain.phones.push_back({t, plain.samples.size(), 2205});
  plain.samples.assign(plain.phones.size() * 2205, 0.1f);
  HoldGhunnah(plain, rate);
  EXPECT_EQ(plain.samples.size(), 6u * 2205);
}

TEST(Voice, SpeaksTheHeavyLettersAsTaughtAndListsWhatItSaid) {
  Voice& voice = TheVoice();
  struct Case {
    const char* arabic;
    const char* said;
  } cases[] = {
      {"بَ", "b|'a"},                      // as written
      {"خَ", "X|'a."},                     // from its phonemes
      {"صَ", "s[|'a."},                    // the voice's own heavy vowel
      {"إِنَّمَا", "?|'i|n|n|a|m|,a:"},     // shadda before the vowel: the vowel is kept
      {"قُرَّبِّ", "q|'u|R|R|a.|b:|,i"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arabic);
    Reading r = SpeakAsTaught(voice, SpeechText(c.arabic));
    EXPECT_EQ(r.phonemes, c.said);
    EXPECT_GT(r.samples.size(), 2000u);
  }
  // Read from phonemes, خَ sounds otherwise than as written.
  EXPECT_NE(SpeakAsTaught(voice, "خَ").samples, voice.Speak("خَ").samples);
  // Phonemes in the table are read as they stand; every phoneme is timed by the voice's
  // events, and the doubled nasal of إِنَّمَا is held.
  EXPECT_EQ(SpeakAsTaught(voice, "[[?'aHa.t[tu]]").phonemes, "?|'a|H|a.|t[|t|u");
  Reading innama = SpeakAsTaught(voice, SpeechText("إِنَّمَا"));
  ASSERT_EQ(innama.phones.size(), 7u);
  EXPECT_EQ(innama.phones[2].name, "n");
  EXPECT_GE(innama.phones[2].length + innama.phones[3].length, std::size_t(kGhunnahSeconds * voice.SampleRate()));
  for (std::size_t k = 1; k < innama.phones.size(); ++k)
    EXPECT_GE(innama.phones[k].start, innama.phones[k - 1].start + innama.phones[k - 1].length) << k;
}

// ---- whole runs of the tool ------------------------------------------------------------

struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

ToolRun RunTool(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
  fs::path dir = TempDir("run");
  fs::path outFile = dir / "out", errFile = dir / "err";
  pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(126);
    std::vector<char*> argv;
    std::string binary = ASSETGEN_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ToolRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Read(outFile);
  r.err = Read(errFile);
  fs::remove_all(dir);
  return r;
}

// "N made, M unchanged, K removed" from the tool's last line.
std::map<std::string, int> Counts(const std::string& out) {
  std::map<std::string, int> counts;
  std::smatch m;
  if (std::regex_search(out, m, std::regex(R"((\d+) made, (\d+) unchanged, (\d+) removed)"))) {
    counts["made"] = std::stoi(m[1]);
    counts["unchanged"] = std::stoi(m[2]);
    counts["removed"] = std::stoi(m[3]);
  }
  return counts;
}

std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = Read(e.path());
  }
  return files;
}

TEST(Tool, RebuildsNothingWhenNothingChangedAndTheSameBytesEveryTime) {
  fs::path a = TempDir("store_a"), b = TempDir("store_b");
  const std::string data = ASSETGEN_FIXTURES "/small";
  ToolRun first = RunTool({"--data", data, "--out", a.string(), "--jobs", "2"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  auto counts = Counts(first.out);
  ASSERT_FALSE(counts.empty()) << first.out;
  EXPECT_GT(counts["made"], 0);
  EXPECT_EQ(counts["unchanged"], 0);

  ToolRun again = RunTool({"--data", data, "--out", a.string()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Counts(again.out)["made"], 0) << again.out;
  EXPECT_EQ(Counts(again.out)["unchanged"], counts["made"]);

  // A fresh store from the same inputs, with another number of workers: byte for byte.
  ToolRun other = RunTool({"--data", data, "--out", b.string(), "--jobs", "1"});
  ASSERT_EQ(other.exitCode, 0) << other.err;
  auto filesA = Files(a), filesB = Files(b);
  ASSERT_EQ(filesA.size(), filesB.size());
  for (const auto& [name, bytes] : filesA) EXPECT_TRUE(filesB[name] == bytes) << name << " differs";

  // The manifest tells what each file was made from.
  const std::string manifest = filesA["manifest.tsv"];
  EXPECT_NE(manifest.find("Pictures/aiu_green/ba.png\tpicture\tبَ\t"), std::string::npos);
  EXPECT_NE(manifest.find("Sounds/Alphabets/ba.wav\tsound\tب\tبَا\t"), std::string::npos);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(Tool, AChangedRowRemakesItsFilesAndADroppedRowLosesThem) {
  fs::path data = TempDir("data"), store = TempDir("store");
  std::string table = Read(ASSETGEN_FIXTURES "/small/spelling.tsv");
  Write(data / "spelling.tsv", table);
  ASSERT_EQ(RunTool({"--data", data.string(), "--out", store.string()}).exitCode, 0);
  std::string before = Read(store / "Pictures/aiu_green/ba.png");

  // fathah ba gets a different text (both its pictures and its sound); sukun b goes.
  table = std::regex_replace(table, std::regex("fathah\tba\t[^\n]*\n"), "fathah\tba\tba\tبُ\n");
  table = std::regex_replace(table, std::regex("sukun\tb\t[^\n]*\n"), "");
  Write(data / "spelling.tsv", table);
  ToolRun r = RunTool({"--data", data.string(), "--out", store.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto counts = Counts(r.out);
  EXPECT_EQ(counts["made"], 3) << r.out;
  EXPECT_EQ(counts["removed"], 2) << r.out;
  EXPECT_NE(Read(store / "Pictures/aiu_green/ba.png"), before);
  EXPECT_FALSE(fs::exists(store / "Pictures/sukun_green/b.png"));
  EXPECT_FALSE(fs::exists(store / "Sounds/sukun/b.wav"));

  // A file deleted by hand is made again even though its inputs did not change.
  fs::remove(store / "Sounds/fathah/ba.wav");
  r = RunTool({"--data", data.string(), "--out", store.string()});
  EXPECT_EQ(Counts(r.out)["made"], 1) << r.out;
  EXPECT_TRUE(fs::exists(store / "Sounds/fathah/ba.wav"));
  fs::remove_all(data);
  fs::remove_all(store);
}

TEST(Tool, AMissingFontOrVoiceStopsWithOneLineNamingThePackage) {
  fs::path dir = TempDir("missing");
  Write(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  fs::create_directories(dir / "espeak-ng-data");  // a voice folder with nothing in it
  struct Case {
    std::map<std::string, std::string> env;
    const char* package;
  };
  const Case cases[] = {
      {{{"FONTCONFIG_FILE", (dir / "fonts.conf").string()}}, "fonts-sil-scheherazade"},
      {{{"ESPEAK_DATA_PATH", dir.string()}}, "espeak-ng-data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    ToolRun r = RunTool({"--data", ASSETGEN_FIXTURES "/small", "--out", (dir / "store").string()}, c.env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(std::string("install the Debian package ") + c.package), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "store" / "manifest.tsv"));
  }
  fs::remove_all(dir);
}

TEST(Tool, BadCommandLinesAreRefused) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--data"}, {"--data", "x", "--out", "y", "--jobs", "0"}, {"--data", "x", "--bogus"},
           {"--data", "x", "--sheets", "y"}}) {
    ToolRun r = RunTool(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace assetgen
