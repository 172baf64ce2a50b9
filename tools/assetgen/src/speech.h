#pragma once
#include <string>
#include <vector>

namespace assetgen {

// espeak-ng's Arabic voice. The library keeps one global state and is not thread-safe:
// open it once, before forking workers, and use it from one thread. What it reads also
// depends on what it read before, so each reading is done by a short-lived child
// process that starts from the state the voice had when it was opened: the same text
// gives the same samples whichever worker reads it and in whatever order.
// What the voice said: the samples, and espeak-ng's phoneme listing of them as
// `espeak-ng -q -x` prints it, but with '|' between the phonemes of a word (stress marks
// stay in front of their vowel) and one space between words: "X|'a.|b|a|R|,a.".
// One phoneme of the listing where the voice's own phoneme events put it: its first
// sample and how many samples it lasts (up to the next phoneme or pause).
struct Phone {
  std::string name;  // as in the listing, stress mark included: "'a", "n", "a:"
  std::size_t start = 0, length = 0;
};

struct Reading {
  std::vector<float> samples;
  std::string phonemes;
  // The listing's phonemes in order, timed; empty when the events did not match it.
  std::vector<Phone> phones;
};

class Voice {
 public:
  // Throws MissingDependency naming the package when the data or the Arabic voice is absent.
  // Once a process: the library does not start again cleanly after it was closed (its
  // readings then never finish), so a second call throws instead.
  static Voice Open();
  ~Voice();
  Voice(Voice&& other) noexcept : open_(other.open_), rate_(other.rate_), identity_(std::move(other.identity_)) {
    other.open_ = false;
  }
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  Voice& operator=(Voice&&) = delete;

  int SampleRate() const { return rate_; }
  // Version and voice data, for the inputs hash of every spoken clip.
  const std::string& Identity() const { return identity_; }
  // Reads the text aloud as written: Arabic, or espeak-ng phonemes inside [[ ]]. Samples
  // in [-1, 1], untrimmed.
  Reading Speak(const std::string& text);

 private:
  Voice() = default;
  Reading SpeakHere(const std::string& text);
  bool open_ = false;
  int rate_ = 0;
  std::string identity_;
};

// The voice's Arabic rules make the fathah heavy only after the letters ص ض ط ظ; after
// خ غ ق ر it stays the front "a" of "ba", where a child is taught "kho", "gho", "qo",
// "ro". This turns every a and a: right after those letters' phonemes (X, Q, q, R) into
// the back a. and a.: of the other four. Other phonemes and the separators are kept.
std::string BackVowelsAfterHeavyLetters(const std::string& phonemes);

// The voice backs the fathah only after ص ض ط ظ. A heavy letter colours the vowel on
// both of its sides, as a child here is taught to hear it: this also turns every a and
// a: right before s[ dH t[ Z X Q q (ص ض ط ظ خ غ ق, in the same word) into a. and a.:.
std::string BackVowelsBesideHeavyLetters(const std::string& phonemes);

// The listing as input for the voice: "[[X'a.baR,a.]]".
std::string PhonemeInput(const std::string& phonemes);

// A doubled nun or mim carries ghunnah, held two counts: about as long as the voice says
// a long vowel. The voice makes it no longer than any other doubled consonant, so the
// tool holds the sound itself: whole pitch periods from the middle of the nasal are
// repeated until it lasts kGhunnahSeconds, or the longest long vowel of the same
// reading if that is longer. The phones after it move with it.
inline constexpr double kGhunnahSeconds = 0.34;
void HoldGhunnah(Reading& reading, int rate);

// The phones' lengths in milliseconds, laid out like the listing ('|' within a word, a
// space between words): "?=20|'i=142|n=302|m=116|a:=297". Empty without phones.
std::string PhoneLengths(const Reading& reading, int rate);

// Reads an Arabic text as it is taught here: the voice's own reading, again from its
// phonemes with the back vowel wherever the heavy letters need it, and the ghunnah held.
// Text already in phonemes ("[[...]]") is read as it stands, with the ghunnah held.
Reading SpeakAsTaught(Voice& voice, const std::string& arabic);

}  // namespace assetgen
