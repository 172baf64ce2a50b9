#include "sdk/offline_ad_network.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/layout.h"
#include "platform/input.h"
#include "sdk/overlay_art.h"
#include "sdk/wall_timer.h"

namespace hj {
namespace art = overlay_art;

namespace {
const char* kNoFill = "no fill";

const char* RatingName(AudienceRating r) {
  switch (r) {
    case AudienceRating::General: return "G";
    case AudienceRating::ParentalGuidance: return "PG";
    case AudienceRating::Teen: return "T";
    case AudienceRating::Mature: return "MA";
  }
  return "";
}

nlohmann::json RectJson(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
}  // namespace

// Banner -------------------------------------------------------------------------

class OfflineAdNetwork::StripBanner : public Banner, public std::enable_shared_from_this<StripBanner> {
 public:
  StripBanner(std::weak_ptr<OfflineAdNetwork> network, std::string unitId, BannerShape shape, ScreenEdge edge)
      : network_(std::move(network)), unitId_(std::move(unitId)), shape_(shape), edge_(edge) {}

  void Load(const AdLoadOptions&) override {
    auto network = network_.lock();
    if (!network) return;
    const bool fills = network->fill_ == Fill::TestAds;
    AfterWallSeconds(network->loadDelaySeconds, [weak = weak_from_this(), fills] {
      auto me = weak.lock();
      if (!me || me->removed()) return;
      if (!fills) return me->RaiseLoadFailed({kNoFill});
      // A loaded banner shows at its edge by itself.
      me->loaded_ = true;
      me->visible_ = true;
      me->RaiseLoaded();
    });
  }
  void Show() override { visible_ = loaded_; }
  void Hide() override { visible_ = false; }

  bool onScreen() const { return loaded_ && visible_ && !removed(); }
  const std::string& unitId() const { return unitId_; }
  ScreenEdge edge() const { return edge_; }
  Rect RectOn(int w, int h) const {
    const float s = UiScale(w, h);
    const float width = shape_.width == BannerShape::kFullWidth ? static_cast<float>(w) : shape_.width * s;
    const float height = shape_.height * s;
    const float x = (w - width) / 2;
    return {x, edge_ == ScreenEdge::Top ? 0.0f : h - height, width, height};
  }

 protected:
  void OnRemoved() override { visible_ = false; }

 private:
  std::weak_ptr<OfflineAdNetwork> network_;
  std::string unitId_;
  BannerShape shape_;
  ScreenEdge edge_;
  bool loaded_ = false, visible_ = false;
};

std::shared_ptr<Banner> OfflineAdNetwork::MakeBanner(const std::string& unitId, BannerShape shape, ScreenEdge edge) {
  auto banner = std::make_shared<StripBanner>(weak_from_this(), unitId, shape, edge);
  std::erase_if(banners_, [](const std::weak_ptr<StripBanner>& b) { return b.expired(); });
  banners_.push_back(banner);
  return banner;
}

std::vector<std::shared_ptr<OfflineAdNetwork::StripBanner>> OfflineAdNetwork::VisibleBanners() const {
  std::vector<std::shared_ptr<StripBanner>> out;
  for (const auto& b : banners_)
    if (auto p = b.lock(); p && p->onScreen()) out.push_back(std::move(p));
  return out;
}

// Full-screen ad ----------------------------------------------------------------------

class OfflineAdNetwork::TestFullScreenAd : public FullScreenAd,
                                           public std::enable_shared_from_this<TestFullScreenAd> {
 public:
  TestFullScreenAd(std::weak_ptr<OfflineAdNetwork> network, std::string unitId)
      : network_(std::move(network)), unitId_(std::move(unitId)) {}

  bool ReadyToShow() const override { return !shown_ && !released_; }
  void Show() override {
    auto network = network_.lock();
    if (!network || !ReadyToShow() || network->shown_) return;
    shown_ = true;
    network->shown_ = shared_from_this();
    network->closePressed_ = false;
  }
  void Release() override { released_ = true; }
  std::string LoadReport() const override { return "offline test ad for " + unitId_; }

  const std::string& unitId() const { return unitId_; }
  void Closed() { RaiseClosed(); }

 private:
  std::weak_ptr<OfflineAdNetwork> network_;
  std::string unitId_;
  bool shown_ = false, released_ = false;
};

void OfflineAdNetwork::DoStart(std::function<void()> done) {
  AfterWallSeconds(loadDelaySeconds, [weak = weak_from_this(), done = std::move(done)] {
    if (auto me = weak.lock()) me->started_ = true;
    done();
  });
}

void OfflineAdNetwork::DoLoadFullScreenAd(const std::string& unitId, const AdLoadOptions&, FullScreenLoaded done) {
  AfterWallSeconds(loadDelaySeconds, [weak = weak_from_this(), unitId, done = std::move(done)] {
    auto me = weak.lock();
    if (!me || me->fill_ == Fill::NoNetwork) return done(nullptr, AdFailure{kNoFill});
    done(std::make_shared<TestFullScreenAd>(weak, unitId), std::nullopt);
  });
}

void OfflineAdNetwork::Close() {
  auto ad = std::move(shown_);
  closePressed_ = false;
  if (ad) ad->Closed();
}

// Overlay ----------------------------------------------------------------------------

bool OfflineAdNetwork::Covers() const { return shown_ != nullptr; }

bool OfflineAdNetwork::Claims(float x, float y, int w, int h) const {
  for (const auto& b : VisibleBanners())
    if (b->RectOn(w, h).Contains(x, y)) return true;
  return false;
}

ScreenInsets OfflineAdNetwork::Insets(int w, int h) const {
  ScreenInsets in;
  for (const auto& b : VisibleBanners()) {
    const Rect r = b->RectOn(w, h);
    if (b->edge() == ScreenEdge::Top)
      in.top = std::max(in.top, r.y + r.height);
    else
      in.bottom = std::max(in.bottom, static_cast<float>(h) - r.y);
  }
  return in;
}

Rect OfflineAdNetwork::CloseButtonRect(int w, int h) {
  const float s = UiScale(w, h);
  return {w - 152 * s, 16 * s, 136 * s, 72 * s};
}

std::vector<FocusStop> OfflineAdNetwork::FocusStops(int w, int h) const {
  if (!shown_) return {};
  return {{CloseButtonRect(w, h), 0, true}};
}

void OfflineAdNetwork::TakeInput(const InputEvent& e, int w, int h) {
  if (!shown_) {
    // A tap on the banner strip stays the banner's; a test banner leads nowhere.
    if (e.kind == InputEvent::Kind::PointerDown) bannerPressed_ = Claims(e.x, e.y, w, h);
    if (e.kind == InputEvent::Kind::PointerUp && std::exchange(bannerPressed_, false) && Claims(e.x, e.y, w, h))
      ++bannerTaps_;
    return;
  }
  const Rect close = CloseButtonRect(w, h);
  switch (e.kind) {
    case InputEvent::Kind::PointerDown:
      closePressed_ = close.Contains(e.x, e.y);
      break;
    case InputEvent::Kind::PointerUp:
      if (closePressed_ && close.Contains(e.x, e.y)) Close();
      closePressed_ = false;
      break;
    case InputEvent::Kind::KeyDown:
      if (static_cast<Key>(e.key) == Key::Escape) Close();
      break;
    default:
      break;
  }
}

void OfflineAdNetwork::Draw(std::vector<DrawCommand>& out, int w, int h) const {
  const art::Space sp(w, h);
  const float s = sp.scale;
  for (const auto& b : VisibleBanners()) {
    const Rect r = b->RectOn(w, h);
    art::Framed(out, r, {0.96f, 0.97f, 0.99f, 1}, {0.25f, 0.3f, 0.4f, 1}, std::max(1.0f, 2 * s));
    const float markH = 26 * s;
    art::TestMark(out, r.x + 10 * s, r.y + (r.height - markH) / 2, s);
    art::Words(out, {r.x + 112 * s, r.y, r.width - 124 * s, r.height}, "Iklan uji: bukan iklan sungguhan",
               std::min(18 * s, r.height * 0.5f), {0.2f, 0.25f, 0.35f, 1}, false, -1);
  }
  if (!shown_) return;
  art::Fill(out, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.13f, 0.15f, 0.22f, 1});
  const Rect card = sp.Centred(0, 20, 520, 300);
  art::Framed(out, card, {0.96f, 0.97f, 0.99f, 1}, {0.55f, 0.6f, 0.7f, 1}, std::max(1.0f, 3 * s));
  art::TestMark(out, card.x + 16 * s, card.y + 16 * s, s);
  art::Words(out, sp.Centred(0, -30, 480, 80), "Iklan Uji", 56 * s, {0.2f, 0.25f, 0.35f, 1}, true);
  art::Words(out, sp.Centred(0, 50, 460, 60), "Iklan layar penuh untuk pengujian, tanpa jaringan iklan.", 20 * s,
             {0.3f, 0.35f, 0.45f, 1});
  art::Words(out, sp.Centred(0, 120, 460, 40), shown_->unitId(), 14 * s, {0.5f, 0.55f, 0.6f, 1});
  const Rect close = CloseButtonRect(w, h);
  art::Framed(out, close, {0.9f, 0.3f, 0.25f, 1}, {1, 1, 1, 1}, std::max(1.0f, 3 * s));
  art::Words(out, close, "X  Tutup", 28 * s, {1, 1, 1, 1}, true);
}

nlohmann::json OfflineAdNetwork::Dump(int w, int h) const {
  // The app's current banner is the newest one not removed.
  std::shared_ptr<StripBanner> current;
  for (const auto& b : banners_)
    if (auto p = b.lock(); p && !p->removed()) current = std::move(p);
  nlohmann::json banner = {{"visible", current && current->onScreen()}, {"onScreen", VisibleBanners().size()},
                           {"taps", bannerTaps_}};
  if (current) {
    banner["rect"] = RectJson(current->RectOn(w, h));
    banner["unitId"] = current->unitId();
  }
  nlohmann::json ad = {{"showing", shown_ != nullptr}};
  if (shown_) {
    ad["closeRect"] = RectJson(CloseButtonRect(w, h));
    ad["unitId"] = shown_->unitId();
  }
  // How many test devices, not which: the id is the developer's own.
  nlohmann::json audience = {{"maxRating", RatingName(audience_.maxRating)},
                             {"underAgeOfConsent", audience_.underAgeOfConsent},
                             {"testDevices", audience_.testDeviceIds.size()}};
  return {{"fill", fill_ == Fill::TestAds ? "test" : "none"},
          {"started", started_},
          {"eventsOnMainThread", eventsOnMainThread_},
          {"audience", audience},
          {"banner", banner},
          {"interstitial", ad}};
}

}  // namespace hj
