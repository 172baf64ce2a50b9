#pragma once
#include <string>
#include <vector>

namespace assetgen {

// espeak-ng's Arabic voice. The library keeps one global state and is not thread-safe:
// open it once, before forking workers, and use it from one thread. What it reads also
// depends on what it read before, so each reading is done by a short-lived child
// process that starts from the state the voice had when it was opened: the same text
// gives the same samples whichever worker reads it and in whatever order.
class Voice {
 public:
  // Throws MissingDependency naming the package when the data or the Arabic voice is absent.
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
  // Reads the text aloud; samples in [-1, 1], untrimmed.
  std::vector<float> Speak(const std::string& text);

 private:
  Voice() = default;
  std::vector<float> SpeakHere(const std::string& text);
  bool open_ = false;
  int rate_ = 0;
  std::string identity_;
};

}  // namespace assetgen
