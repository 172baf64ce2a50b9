#include "platform/consent_service.h"

#include <stdexcept>

#include "engine/sdk_delivery.h"
#include "platform/process_state.h"

namespace hj {

void ConsentService::Refresh(const ConsentCheck& check, CallbackOwner owner, Done done) {
  DoRefresh(check, DeliveredOnce(std::move(owner), std::move(done)));
}

void ConsentService::LoadPrompt(CallbackOwner owner, PromptLoaded done) {
  DoLoadPrompt(DeliveredOnce(std::move(owner), std::move(done)));
}

void ConsentService::ShowPrompt(std::shared_ptr<ConsentPrompt> prompt, CallbackOwner owner, Done dismissed) {
  DoShowPrompt(std::move(prompt), DeliveredOnce(std::move(owner), std::move(dismissed)));
}

namespace Consent {
namespace {
std::shared_ptr<ConsentService>& Slot() {
  static std::shared_ptr<ConsentService> service;
  return service;
}
[[maybe_unused]] const bool kRegistered = ProcessState::AddReset("consent SDK", [] { Slot().reset(); });
}  // namespace

ConsentService& Service() {
  if (!Slot()) throw std::runtime_error("no consent SDK in this run");
  return *Slot();
}

void Install(std::shared_ptr<ConsentService> service) { Slot() = std::move(service); }
}  // namespace Consent

}  // namespace hj
