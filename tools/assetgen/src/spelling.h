#pragma once
#include <string>
#include <vector>

namespace assetgen {

struct SpellingRow {
  std::string set;
  std::string name;
  std::string display; // the transliteration the app shows beside it (may be empty)
  std::string arabic;  // as shown
  std::string speech;  // as spoken; never empty after loading
  int line = 0;
};

// The sets the table may use; each maps to folders in the store plan.
const std::vector<std::string>& KnownSets();

// Sets whose shown text is a bare letter form, exempt from the vowelling rule.
bool IsBareSet(const std::string& set);

// Reads the table; throws std::runtime_error naming the file and line of a bad row.
std::vector<SpellingRow> LoadSpelling(const std::string& file);

// What is wrong with one Arabic text of a set, or empty when it is fine: only Arabic
// letters, marks, tatweel and spaces; in the vowelled sets every letter carries a mark
// unless it is a letter of lengthening after its vowel. The set "spoken" checks a text for
// the voice, which may also carry a tatweel after a vowelled letter.
std::string CheckArabic(const std::string& set, const std::string& text);

// UTF-8 helpers.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);

// Whether a spoken text is the voice's phonemes, "[[?'aHa.t[tu]]", rather than Arabic.
bool IsPhonemeInput(const std::string& text);

// The text handed to the voice: shadda moved in front of a vowel mark on the same letter,
// the order the voice reads as a doubled consonant followed by its vowel.
std::string SpeechText(const std::string& arabic);

}  // namespace assetgen
