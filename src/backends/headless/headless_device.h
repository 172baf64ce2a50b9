#pragma once
#include <memory>
#include <vector>

#include "backends/headless/clock_audio.h"
#include "engine/device.h"

namespace hj {

class SoftwareCanvas;
class SdlDecoder;

// A deterministic device: fixed 1/60 s frames, clips that "play" for their
// real length on a frame clock, no sound output, addresses recorded only.
// It draws every frame through the window's drawing code into an offscreen
// surface, so screenshots show exactly what a window would.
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
  bool EncodeScreenshot(std::string& png, std::string& error) override;

  int OpenChannel() override { return audio_.Open(); }
  void CloseChannel(int channel) override { audio_.Close(channel); }
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override {
    audio_.Play(channel, clip, loop, volume, clock_);
  }
  void Stop(int channel) override { audio_.Stop(channel); }
  bool IsPlaying(int channel) const override { return audio_.IsPlaying(channel, clock_); }
  double SecondsLeft(int channel) const override { return audio_.SecondsLeft(channel, clock_); }
  void SetVolume(int channel, float volume) override { audio_.SetVolume(channel, volume); }
  // The loudness the channel would sound at now; 0 for a closed channel.
  float Volume(int channel) const { return audio_.Volume(channel); }

  bool NetworkReachable() const override { return network_; }
  void SetNetworkReachable(bool on) { network_ = on; }
  void OpenAddress(const std::string& url) override {}

  ResourceDecoder& Decoder() override;

  double clock() const { return clock_; }
  double WallSeconds() const override { return clock_; }
  static constexpr double kFrame = 1.0 / 60.0;

 protected:
  // For devices built on this one that pace frames otherwise.
  void AdvanceClock(double seconds) { clock_ += seconds; }

 public:
  // The offscreen picture of the last frame (backends/sdl/canvas.h).
  SoftwareCanvas& canvas() { return *canvas_; }
  // The colour drawn at a window pixel in the last frame; clear outside it.
  Color PixelAt(int x, int y) const;

 private:
  int width_, height_;
  float dpi_;
  bool network_ = false;
  double clock_ = 0;
  ClockAudio audio_;
  // Held apart so that users of the device do not see SDL.
  std::unique_ptr<SoftwareCanvas> canvas_;
  std::unique_ptr<SdlDecoder> decoder_;
};

}  // namespace hj
