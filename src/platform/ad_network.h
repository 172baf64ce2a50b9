#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/main_thread.h"

// The advertising SDK as the app sees it: audience rules, a start, banners
// and full-screen ads. Every event and completion an implementation raises
// reaches the app through the main-thread queue at a later frame, never
// inside the call that asked, and only while the owner given with the
// handler is alive.
namespace hj {

// What a failed load reports; its text is for the log.
struct AdFailure {
  std::string text;
};

// The most grown-up content an ad may have.
enum class AudienceRating { General, ParentalGuidance, Teen, Mature };

// Rules that apply to every ad request made after they are set.
struct AdAudience {
  AudienceRating maxRating = AudienceRating::Mature;
  bool underAgeOfConsent = false;
  std::vector<std::string> testDeviceIds;
};

// What a load asks for beyond the unit; the app asks for nothing more.
struct AdLoadOptions {};

// A banner's size in the SDK's units; the width may be the whole screen's.
struct BannerShape {
  static constexpr int kFullWidth = -1;
  int width = kFullWidth;
  int height = 50;
};

enum class ScreenEdge { Top, Bottom };

// A banner on the screen. Each Load raises exactly one of its two events;
// a loaded banner appears at its edge without a separate Show.
class Banner {
 public:
  virtual ~Banner() = default;
  void WhenLoaded(CallbackOwner owner, std::function<void()> handler);
  void WhenLoadFailed(CallbackOwner owner, std::function<void(const AdFailure&)> handler);

  virtual void Load(const AdLoadOptions& options) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Takes the banner off the screen for good. It raises no event after
  // this, not even one already on its way to the main thread.
  void Remove();
  bool removed() const { return *removed_; }

 protected:
  virtual void OnRemoved() = 0;
  void RaiseLoaded();
  void RaiseLoadFailed(const AdFailure& failure);

 private:
  CallbackOwner loadedOwner_, failedOwner_;
  std::function<void()> loaded_;
  std::function<void(const AdFailure&)> failed_;
  std::shared_ptr<bool> removed_ = std::make_shared<bool>(false);
};

// A full-screen ad, loaded once and shown at most once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // Raised when the user closes the shown ad.
  void WhenClosed(CallbackOwner owner, std::function<void()> handler);

  // True while it is loaded and neither shown nor released.
  virtual bool ReadyToShow() const = 0;
  virtual void Show() = 0;
  // Afterwards ReadyToShow answers false.
  virtual void Release() = 0;
  // The text of its load response for the log; empty when there is none.
  virtual std::string LoadReport() const = 0;

 protected:
  void RaiseClosed();

 private:
  CallbackOwner closedOwner_;
  std::function<void()> closed_;
};

class AdNetwork {
 public:
  using FullScreenLoaded = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdFailure>)>;

  virtual ~AdNetwork() = default;
  // Whether the SDK raises its events on the main thread; this layer moves
  // them there in any case.
  virtual void EventsOnMainThread(bool on) = 0;
  virtual void SetAudience(const AdAudience& audience) = 0;
  void Start(CallbackOwner owner, std::function<void()> done);
  virtual std::shared_ptr<Banner> MakeBanner(const std::string& unitId, BannerShape shape, ScreenEdge edge) = 0;
  // done runs once: an ad and no failure on success.
  void LoadFullScreenAd(const std::string& unitId, const AdLoadOptions& options, CallbackOwner owner,
                        FullScreenLoaded done);

 protected:
  virtual void DoStart(std::function<void()> done) = 0;
  virtual void DoLoadFullScreenAd(const std::string& unitId, const AdLoadOptions& options,
                                  FullScreenLoaded done) = 0;
};

namespace Ads {
// The SDK this run uses; throws when none has been installed.
AdNetwork& Network();
void Install(std::shared_ptr<AdNetwork> network);
}  // namespace Ads

}  // namespace hj
