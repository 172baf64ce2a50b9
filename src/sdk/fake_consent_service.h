#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/consent_service.h"

namespace hj {

// A consent SDK for tests: records what the app asks for and answers as the
// test scripts it. A shown prompt stays up until the test dismisses it.
class FakeConsentService : public ConsentService {
 public:
  // Script.
  std::optional<ConsentFailure> refreshFailure, loadFailure, showFailure;
  bool promptAvailable = true;
  ConsentState state = ConsentState::Required;
  // Operations that throw: "Refresh", "PromptAvailable", "LoadPrompt",
  // "State", "ShowPrompt".
  std::set<std::string> throwIn;

  // Record.
  mutable std::vector<std::string> calls;
  std::vector<ConsentCheck> checks;
  std::vector<std::shared_ptr<ConsentPrompt>> promptsLoaded;
  std::shared_ptr<ConsentPrompt> shownPrompt;

  bool PromptAvailable() const override;
  ConsentState State() const override;
  bool showing() const { return static_cast<bool>(dismissed_); }
  // The user closes the shown prompt; a choice records consent as obtained.
  void Dismiss(bool choose);
  int Count(const std::string& call) const;

 protected:
  void DoRefresh(const ConsentCheck& check, Done done) override;
  void DoLoadPrompt(PromptLoaded done) override;
  void DoShowPrompt(std::shared_ptr<ConsentPrompt> prompt, Done dismissed) override;

 private:
  void Enter(const std::string& call) const;
  Done dismissed_;
};

}  // namespace hj
