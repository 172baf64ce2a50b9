#pragma once
#include <memory>
#include <vector>

#include "backends/sdl/sdl_decoder.h"
#include "engine/device.h"

namespace hj {

// A deterministic device: fixed 1/60 s frames, clips that "play" for their
// real length on a frame clock, no sound output, addresses recorded only.
class HeadlessDevice : public Device {
 public:
  HeadlessDevice(int width = 800, int height = 480, float dpi = 160);
  ~HeadlessDevice() override;

  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  float ScreenDpi() const override { return dpi_; }
  void SetScreen(int w, int h, float dpi) {
    width_ = w;
    height_ = h;
    dpi_ = dpi;
  }

  void PollEvents(std::vector<InputEvent>& out) override {}
  double BeginFrame() override;
  void Render(const DrawList& list) override;
  bool SaveScreenshot(const std::string& file, std::string& error) override;

  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
  void Stop(int channel) override;
  bool IsPlaying(int channel) const override;

  bool NetworkReachable() const override { return network_; }
  void SetNetworkReachable(bool on) { network_ = on; }
  void OpenAddress(const std::string& url) override {}

  ResourceDecoder& Decoder() override { return decoder_; }

  double clock() const { return clock_; }
  static constexpr double kFrame = 1.0 / 60.0;

 private:
  struct Channel {
    bool open = false;
    std::shared_ptr<AudioClip> clip;
    double startedAt = 0;
    bool loop = false;
    bool playing = false;
  };
  int width_, height_;
  float dpi_;
  bool network_ = false;
  double clock_ = 0;
  bool firstFrame_ = true;
  std::vector<Channel> channels_;
  SdlDecoder decoder_;
};

}  // namespace hj
