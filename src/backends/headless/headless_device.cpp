#include "backends/headless/headless_device.h"

namespace hj {

HeadlessDevice::HeadlessDevice(int width, int height, float dpi) : width_(width), height_(height), dpi_(dpi) {}
HeadlessDevice::~HeadlessDevice() = default;

double HeadlessDevice::BeginFrame() {
  clock_ += kFrame;
  return kFrame;
}

void HeadlessDevice::Render(const DrawList&) {}

bool HeadlessDevice::SaveScreenshot(const std::string&, std::string& error) {
  error = "screenshots are not available in this build";
  return false;
}

int HeadlessDevice::OpenChannel() {
  for (std::size_t i = 0; i < channels_.size(); ++i)
    if (!channels_[i].open) {
      channels_[i] = Channel{};
      channels_[i].open = true;
      return static_cast<int>(i);
    }
  channels_.push_back(Channel{});
  channels_.back().open = true;
  return static_cast<int>(channels_.size() - 1);
}

void HeadlessDevice::CloseChannel(int c) {
  if (c >= 0 && c < static_cast<int>(channels_.size())) channels_[c] = Channel{};
}

void HeadlessDevice::Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float) {
  if (c < 0 || c >= static_cast<int>(channels_.size()) || !channels_[c].open) return;
  auto& ch = channels_[c];
  ch.clip = clip;
  ch.loop = loop;
  ch.startedAt = clock_;
  ch.playing = clip && clip->length() > 0;
}

void HeadlessDevice::Stop(int c) {
  if (c >= 0 && c < static_cast<int>(channels_.size())) channels_[c].playing = false;
}

bool HeadlessDevice::IsPlaying(int c) const {
  if (c < 0 || c >= static_cast<int>(channels_.size())) return false;
  const auto& ch = channels_[c];
  if (!ch.playing || !ch.clip) return false;
  return ch.loop || clock_ - ch.startedAt < ch.clip->length() - 1e-9;
}

}  // namespace hj
