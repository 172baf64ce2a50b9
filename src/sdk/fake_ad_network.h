#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ad_network.h"

namespace hj {

class FakeAdNetwork;

// A banner of the fake SDK: what the app did with it, and its load, which
// the test finishes.
class FakeBanner : public Banner {
 public:
  FakeBanner(FakeAdNetwork& network, std::string unitId, BannerShape shape, ScreenEdge edge)
      : unitId(std::move(unitId)), shape(shape), edge(edge), network_(network) {}
  const std::string unitId;
  const BannerShape shape;
  const ScreenEdge edge;
  int loads = 0, shows = 0, hides = 0;
  bool loaded = false, visible = false, loadPending = false;

  void Load(const AdLoadOptions& options) override;
  void Show() override;
  void Hide() override;
  // Ends the pending load: loaded without a failure, else failed. Also after
  // the banner was removed, so a test can see that the event goes nowhere.
  void FinishLoad(std::optional<AdFailure> failure = std::nullopt);

 protected:
  void OnRemoved() override { visible = false; }

 private:
  FakeAdNetwork& network_;
};

class FakeFullScreenAd : public FullScreenAd {
 public:
  FakeFullScreenAd(FakeAdNetwork& network, std::string unitId) : unitId(std::move(unitId)), network_(network) {}
  const std::string unitId;
  bool shown = false, released = false;
  std::string report = "fake load response";

  bool ReadyToShow() const override;
  void Show() override;
  void Release() override;
  std::string LoadReport() const override;
  // The user closes the shown ad.
  void UserCloses() { RaiseClosed(); }

 private:
  FakeAdNetwork& network_;
};

// An advertising SDK for tests: records what the app asks for and answers as
// the test scripts it (failures, missing ads, held loads, thrown exceptions).
// Its answers reach the app through the main-thread queue like any SDK's.
class FakeAdNetwork : public AdNetwork {
 public:
  // Script.
  // Loads wait for FinishLoads (or a banner's FinishLoad); otherwise they
  // finish inside the call, and the app hears of them at the next frame.
  bool holdLoads = false;
  std::optional<AdFailure> bannerFailure, fullScreenFailure;
  // A full-screen load that reports neither an ad nor a failure.
  bool fullScreenWithoutAd = false;
  // Operations that throw: "EventsOnMainThread", "SetAudience", "Start",
  // "MakeBanner", "Banner.Load", "Banner.Show", "Banner.Hide",
  // "LoadFullScreenAd", "Ad.ReadyToShow", "Ad.Show", "Ad.Release",
  // "Ad.LoadReport".
  std::set<std::string> throwIn;

  // Record.
  std::vector<std::string> calls;
  std::vector<AdAudience> audiences;
  bool eventsOnMainThread = false;
  std::vector<std::shared_ptr<FakeBanner>> banners;
  std::vector<std::shared_ptr<FakeFullScreenAd>> ads;

  void EventsOnMainThread(bool on) override;
  void SetAudience(const AdAudience& audience) override;
  std::shared_ptr<Banner> MakeBanner(const std::string& unitId, BannerShape shape, ScreenEdge edge) override;

  // Finishes every held load as scripted.
  void FinishLoads();
  int pendingFullScreenLoads() const { return static_cast<int>(pendingAds_.size()); }
  // How many of the calls are this one.
  int Count(const std::string& call) const;
  // Notes the call, and throws when the script says so.
  void Enter(const std::string& call);

 protected:
  void DoStart(std::function<void()> done) override;
  void DoLoadFullScreenAd(const std::string& unitId, const AdLoadOptions& options, FullScreenLoaded done) override;

 private:
  void Answer(const std::string& unitId, const FullScreenLoaded& done);
  struct PendingAd {
    std::string unitId;
    FullScreenLoaded done;
  };
  std::vector<PendingAd> pendingAds_;
};

}  // namespace hj
