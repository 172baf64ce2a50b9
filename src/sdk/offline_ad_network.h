#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/overlay.h"
#include "platform/ad_network.h"

namespace hj {

// The advertising SDK of a desktop build, with no ad network behind it.
// NoNetwork: every load fails with "no fill" after a short delay, so the app
// takes its failure paths and nothing is shown. TestAds: creatives of our
// own, marked "Test Ad": a banner strip at its edge, full width, as high as
// asked in reference pixels; a full-screen ad with a big close button, which
// the Back key closes too. A shown full-screen ad covers the scene and takes
// its input; a press on the banner strip is the banner's.
class OfflineAdNetwork : public AdNetwork, public Overlay, public std::enable_shared_from_this<OfflineAdNetwork> {
 public:
  enum class Fill { NoNetwork, TestAds };
  explicit OfflineAdNetwork(Fill fill) : fill_(fill) {}

  // Seconds of wall clock from a load to its answer.
  double loadDelaySeconds = 0.5;

  void EventsOnMainThread(bool on) override { eventsOnMainThread_ = on; }
  void SetAudience(const AdAudience& audience) override { audience_ = audience; }
  std::shared_ptr<Banner> MakeBanner(const std::string& unitId, BannerShape shape, ScreenEdge edge) override;

  bool Covers() const override;
  bool Claims(float x, float y, int screenWidth, int screenHeight) const override;
  // The strips of the banners on screen.
  ScreenInsets Insets(int screenWidth, int screenHeight) const override;
  void TakeInput(const InputEvent& e, int screenWidth, int screenHeight) override;
  std::vector<FocusStop> FocusStops(int screenWidth, int screenHeight) const override;
  void Draw(std::vector<DrawCommand>& out, int screenWidth, int screenHeight) const override;

  // What the SDK shows, for the state dump: the banner on screen and the
  // full-screen ad, with their rectangles in window pixels.
  nlohmann::json Dump(int screenWidth, int screenHeight) const;
  // The close button of the shown full-screen ad, in window pixels.
  static Rect CloseButtonRect(int screenWidth, int screenHeight);

 protected:
  void DoStart(std::function<void()> done) override;
  void DoLoadFullScreenAd(const std::string& unitId, const AdLoadOptions& options, FullScreenLoaded done) override;

 private:
  class StripBanner;
  class TestFullScreenAd;
  friend class StripBanner;
  friend class TestFullScreenAd;

  std::vector<std::shared_ptr<StripBanner>> VisibleBanners() const;
  void Close();

  Fill fill_;
  bool eventsOnMainThread_ = false;
  bool started_ = false;
  AdAudience audience_;
  std::vector<std::weak_ptr<StripBanner>> banners_;
  // Kept while shown, whatever the app holds.
  std::shared_ptr<TestFullScreenAd> shown_;
  bool closePressed_ = false;
  bool bannerPressed_ = false;
  int bannerTaps_ = 0;
};

}  // namespace hj
