#include "sdk/fake_ad_network.h"

#include <algorithm>
#include <stdexcept>

namespace hj {

void FakeAdNetwork::Enter(const std::string& call) {
  calls.push_back(call);
  if (throwIn.count(call)) throw std::runtime_error("fake SDK: " + call + " failed");
}

int FakeAdNetwork::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeAdNetwork::EventsOnMainThread(bool on) {
  Enter("EventsOnMainThread");
  eventsOnMainThread = on;
}

void FakeAdNetwork::SetAudience(const AdAudience& audience) {
  Enter("SetAudience");
  audiences.push_back(audience);
}

void FakeAdNetwork::DoStart(std::function<void()> done) {
  Enter("Start");
  done();
}

std::shared_ptr<Banner> FakeAdNetwork::MakeBanner(const std::string& unitId, BannerShape shape, ScreenEdge edge) {
  Enter("MakeBanner");
  auto b = std::make_shared<FakeBanner>(*this, unitId, shape, edge);
  banners.push_back(b);
  return b;
}

void FakeAdNetwork::DoLoadFullScreenAd(const std::string& unitId, const AdLoadOptions&, FullScreenLoaded done) {
  Enter("LoadFullScreenAd");
  if (holdLoads)
    pendingAds_.push_back({unitId, std::move(done)});
  else
    Answer(unitId, done);
}

void FakeAdNetwork::Answer(const std::string& unitId, const FullScreenLoaded& done) {
  if (fullScreenFailure) return done(nullptr, fullScreenFailure);
  if (fullScreenWithoutAd) return done(nullptr, std::nullopt);
  auto ad = std::make_shared<FakeFullScreenAd>(*this, unitId);
  ads.push_back(ad);
  done(ad, std::nullopt);
}

void FakeAdNetwork::FinishLoads() {
  auto pending = std::move(pendingAds_);
  pendingAds_.clear();
  for (auto& p : pending) Answer(p.unitId, p.done);
  for (auto& b : banners)
    if (b->loadPending) b->FinishLoad(bannerFailure);
}

void FakeBanner::Load(const AdLoadOptions&) {
  network_.Enter("Banner.Load");
  ++loads;
  loadPending = true;
  if (!network_.holdLoads) FinishLoad(network_.bannerFailure);
}

void FakeBanner::FinishLoad(std::optional<AdFailure> failure) {
  loadPending = false;
  if (failure) return RaiseLoadFailed(*failure);
  loaded = true;
  visible = !removed();
  RaiseLoaded();
}

void FakeBanner::Show() {
  network_.Enter("Banner.Show");
  ++shows;
  visible = loaded;
}

void FakeBanner::Hide() {
  network_.Enter("Banner.Hide");
  ++hides;
  visible = false;
}

bool FakeFullScreenAd::ReadyToShow() const {
  network_.Enter("Ad.ReadyToShow");
  return !shown && !released;
}

void FakeFullScreenAd::Show() {
  network_.Enter("Ad.Show");
  shown = true;
}

void FakeFullScreenAd::Release() {
  network_.Enter("Ad.Release");
  released = true;
}

std::string FakeFullScreenAd::LoadReport() const {
  network_.Enter("Ad.LoadReport");
  return report;
}

}  // namespace hj
