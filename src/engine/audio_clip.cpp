#include <algorithm>
#include <cstring>

#include "platform/resources.h"

namespace hj {

namespace {
class HeldReader : public SampleReader {
 public:
  HeldReader(std::shared_ptr<const std::vector<std::int16_t>> samples, int channels)
      : samples_(std::move(samples)), channels_(static_cast<std::size_t>(std::max(channels, 1))) {}
  std::size_t Read(std::int16_t* out, std::size_t frames) override {
    const std::size_t n = std::min(frames * channels_, samples_->size() - at_) / channels_ * channels_;
    std::memcpy(out, samples_->data() + at_, n * sizeof(std::int16_t));
    at_ += n;
    return n / channels_;
  }
  bool Rewind() override {
    at_ = 0;
    return true;
  }

 private:
  std::shared_ptr<const std::vector<std::int16_t>> samples_;
  std::size_t channels_, at_ = 0;
};
}  // namespace

std::unique_ptr<SampleReader> AudioClip::OpenReader() const {
  if (source_) return source_();
  return std::make_unique<HeldReader>(samples_, channels_);
}

const std::vector<std::int16_t>& AudioClip::samples() const {
  if (!samples_) {
    std::vector<std::int16_t> all(count_);
    std::size_t got = 0;
    if (auto reader = source_ ? source_() : nullptr; reader && channels_ > 0) {
      const auto ch = static_cast<std::size_t>(channels_);
      while (got < all.size()) {
        const std::size_t n = reader->Read(all.data() + got, (all.size() - got) / ch);
        if (n == 0) break;
        got += n * ch;
      }
    }
    all.resize(got);  // a recording shorter than its header said is as long as it is
    samples_ = std::make_shared<const std::vector<std::int16_t>>(std::move(all));
  }
  return *samples_;
}

}  // namespace hj
