#include "platform/ad_network.h"

#include <stdexcept>

#include "engine/sdk_delivery.h"
#include "platform/process_state.h"

namespace hj {

void Banner::WhenLoaded(CallbackOwner owner, std::function<void()> handler) {
  loadedOwner_ = std::move(owner);
  loaded_ = std::move(handler);
}

void Banner::WhenLoadFailed(CallbackOwner owner, std::function<void(const AdFailure&)> handler) {
  failedOwner_ = std::move(owner);
  failed_ = std::move(handler);
}

void Banner::Remove() {
  if (*removed_) return;
  *removed_ = true;
  OnRemoved();
}

void Banner::RaiseLoaded() {
  if (*removed_ || !loaded_) return;
  // Checked again on delivery: a banner removed meanwhile stays silent.
  PostToLaterFrame(loadedOwner_, [removed = removed_, handler = loaded_] {
    if (!*removed) handler();
  });
}

void Banner::RaiseLoadFailed(const AdFailure& failure) {
  if (*removed_ || !failed_) return;
  PostToLaterFrame(failedOwner_, [removed = removed_, handler = failed_, failure] {
    if (!*removed) handler(failure);
  });
}

void FullScreenAd::WhenClosed(CallbackOwner owner, std::function<void()> handler) {
  closedOwner_ = std::move(owner);
  closed_ = std::move(handler);
}

void FullScreenAd::RaiseClosed() { Deliver(closedOwner_, closed_); }

void AdNetwork::Start(CallbackOwner owner, std::function<void()> done) {
  DoStart(DeliveredOnce(std::move(owner), std::move(done)));
}

void AdNetwork::LoadFullScreenAd(const std::string& unitId, const AdLoadOptions& options, CallbackOwner owner,
                                 FullScreenLoaded done) {
  DoLoadFullScreenAd(unitId, options, DeliveredOnce(std::move(owner), std::move(done)));
}

namespace Ads {
namespace {
std::shared_ptr<AdNetwork>& Slot() {
  static std::shared_ptr<AdNetwork> network;
  return network;
}
[[maybe_unused]] const bool kRegistered = ProcessState::AddReset("advertising SDK", [] { Slot().reset(); });
}  // namespace

AdNetwork& Network() {
  if (!Slot()) throw std::runtime_error("no advertising SDK in this run");
  return *Slot();
}

void Install(std::shared_ptr<AdNetwork> network) { Slot() = std::move(network); }
}  // namespace Ads

}  // namespace hj
