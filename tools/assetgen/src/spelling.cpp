#include "spelling.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "hash.h"

namespace assetgen {

namespace {

constexpr char32_t kShadda = 0x0651;
constexpr char32_t kSukun = 0x0652;
constexpr char32_t kTatweel = 0x0640;
constexpr char32_t kDaggerAlif = 0x0670;

bool IsLetter(char32_t c) { return c >= 0x0621 && c <= 0x064A && c != kTatweel; }
bool IsMark(char32_t c) { return (c >= 0x064B && c <= 0x0652) || c == kDaggerAlif; }
bool IsVowelMark(char32_t c) { return c >= 0x064B && c <= 0x0650; }

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  while (true) {
    auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool IsStoreName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

std::string HashFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  Hasher h;
  std::string chunk(1 << 16, '\0');
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    h.Add(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
  }
  return h.Hex();
}

const std::vector<std::string>& KnownSets() {
  static const std::vector<std::string> sets = {
      "letter",       "fathah",         "kasroh",      "dhommah",       "fathatain",
      "kasrotain",    "dhommatain",     "sukun",       "tasydid",       "joined",
      "sample",       "sukun_sample",   "tasydid_sample", "idghom_pair", "idghom_phrase",
      "ghunnah"};
  return sets;
}

bool IsBareSet(const std::string& set) { return set == "letter" || set == "joined"; }

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) throw std::runtime_error("invalid UTF-8");
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
      auto cont = static_cast<unsigned char>(s[i + k]);
      if ((cont >> 6) != 2) throw std::runtime_error("invalid UTF-8");
      c = (c << 6) | (cont & 0x3f);
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xc0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xe0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xf0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
  }
  return out;
}

std::string CheckArabic(const std::string& set, const std::string& text) {
  std::u32string s;
  try {
    s = DecodeUtf8(text);
  } catch (const std::exception&) {
    return "not valid UTF-8";
  }
  if (s.empty()) return "empty text";
  for (char32_t c : s) {
    if (!IsLetter(c) && !IsMark(c) && c != kTatweel && c != U' ') {
      char buf[64];
      std::snprintf(buf, sizeof buf, "U+%04X is not an Arabic letter, mark or space",
                    static_cast<unsigned>(c));
      return buf;
    }
  }
  if (IsMark(s.front())) return "starts with a mark";
  if (IsBareSet(set)) return {};

  // The phrases are printed as recited: the first letter of a pair that merges is left
  // bare, the letter it merges into carries the shadda (قُل رَّبِّ); a ط merging into ت
  // only in part keeps its place without either (أَحَطتُ).
  const bool phrase = set == "idghom_phrase" || set == "ghunnah";
  auto mergesIntoNext = [&](std::size_t after, char32_t c) {
    std::size_t j = after;
    if (j < s.size() && s[j] == U' ') ++j;
    if (j >= s.size() || !IsLetter(s[j])) return false;
    bool shadda = j + 1 < s.size() && (s[j + 1] == kShadda || (j + 2 < s.size() && s[j + 2] == kShadda));
    return shadda || (c == 0x0637 && s[j] == 0x062A && j == after);
  };

  // Vowelled text: walk letter by letter with the marks that follow each.
  char32_t prevLetter = 0;
  std::u32string prevMarks;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = s[i++];
    if (c == U' ') {
      prevLetter = 0;
      prevMarks.clear();
      continue;
    }
    if (c == kTatweel) {
      // The voice needs a tatweel after some lone syllables; shown texts never have one.
      if (set == "spoken" && !prevMarks.empty()) continue;
      return "tatweel in a vowelled text";
    }
    std::u32string marks;
    while (i < s.size() && IsMark(s[i])) marks.push_back(s[i++]);
    auto vowels = std::count_if(marks.begin(), marks.end(),
                                [](char32_t m) { return IsVowelMark(m) || m == kSukun; });
    if (vowels > 1) return "a letter with more than one vowel mark";
    if (marks.empty()) {
      auto has = [&](char32_t m) { return prevMarks.find(m) != std::u32string::npos; };
      bool lengthening =
          (c == 0x0627 && (has(0x064E) || has(0x064B) ||
                           (prevLetter == 0x0648 && prevMarks.empty()))) ||  // ā, tanwin alif, -ū alif
          (c == 0x0648 && has(0x064F)) ||                                  // ū
          (c == 0x064A && has(0x0650)) ||                                  // ī
          (c == 0x0649 && has(0x064E));                                    // alif maqsura
      if (!lengthening && !(phrase && mergesIntoNext(i, c))) {
        return "letter " + EncodeUtf8(std::u32string(1, c)) + " has no vowel mark";
      }
    }
    prevLetter = c;
    prevMarks = marks;
  }
  return {};
}

bool IsPhonemeInput(const std::string& text) {
  return text.size() > 4 && text.rfind("[[", 0) == 0 && text.compare(text.size() - 2, 2, "]]") == 0;
}

std::string SpeechText(const std::string& arabic) {
  if (IsPhonemeInput(arabic)) return arabic;
  std::u32string s = DecodeUtf8(arabic);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (IsVowelMark(s[i]) && s[i + 1] == kShadda) std::swap(s[i], s[i + 1]);
  }
  return EncodeUtf8(s);
}

std::vector<SpellingRow> LoadSpelling(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  const auto& sets = KnownSets();
  std::vector<SpellingRow> rows;
  std::set<std::pair<std::string, std::string>> keys;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto where = [&](const std::string& what) {
      return std::runtime_error(file + ":" + std::to_string(lineNo) + ": " + what);
    };
    auto f = SplitTabs(line);
    if (f.size() < 4 || f.size() > 5) throw where("expected set, name, display text, Arabic and optional speech");
    SpellingRow row{f[0], f[1], f[2], f[3], f.size() == 5 ? f[4] : std::string(), lineNo};
    if (std::find(sets.begin(), sets.end(), row.set) == sets.end()) throw where("unknown set \"" + row.set + "\"");
    if (!IsStoreName(row.name)) throw where("name \"" + row.name + "\" is not lower-case ASCII");
    if (!keys.insert({row.set, row.name}).second) throw where("duplicate " + row.set + " " + row.name);
    if (auto err = CheckArabic(row.set, row.arabic); !err.empty()) throw where(row.name + ": " + err);
    if (IsPhonemeInput(row.speech)) {
      // The voice's own phonemes, for what no spelling makes it say.
      if (row.speech.find("]]") != row.speech.size() - 2 ||
          !std::all_of(row.speech.begin(), row.speech.end(), [](char c) { return c > ' ' && c < 0x7f; }))
        throw where(row.name + " (spoken): phonemes go inside one [[ ]], in printable ASCII without spaces");
    } else if (!row.speech.empty()) {
      // Spoken texts are always vowelled, whatever the set shows.
      if (auto err = CheckArabic("spoken", row.speech); !err.empty()) throw where(row.name + " (spoken): " + err);
    } else {
      row.speech = row.arabic;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace assetgen
