#include "sdk/fake_consent_service.h"

#include <algorithm>
#include <stdexcept>

namespace hj {

void FakeConsentService::Enter(const std::string& call) const {
  calls.push_back(call);
  if (throwIn.count(call)) throw std::runtime_error("fake consent SDK: " + call + " failed");
}

int FakeConsentService::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeConsentService::DoRefresh(const ConsentCheck& check, Done done) {
  Enter("Refresh");
  checks.push_back(check);
  done(refreshFailure);
}

bool FakeConsentService::PromptAvailable() const {
  Enter("PromptAvailable");
  return promptAvailable;
}

ConsentState FakeConsentService::State() const {
  Enter("State");
  return state;
}

void FakeConsentService::DoLoadPrompt(PromptLoaded done) {
  Enter("LoadPrompt");
  if (loadFailure) return done(nullptr, loadFailure);
  auto prompt = std::make_shared<ConsentPrompt>();
  promptsLoaded.push_back(prompt);
  done(prompt, std::nullopt);
}

void FakeConsentService::DoShowPrompt(std::shared_ptr<ConsentPrompt> prompt, Done dismissed) {
  Enter("ShowPrompt");
  if (showFailure) return dismissed(showFailure);
  shownPrompt = std::move(prompt);
  dismissed_ = std::move(dismissed);
}

void FakeConsentService::Dismiss(bool choose) {
  if (choose) state = ConsentState::Obtained;
  auto done = std::move(dismissed_);
  dismissed_ = nullptr;
  if (done) done(std::nullopt);
}

}  // namespace hj
