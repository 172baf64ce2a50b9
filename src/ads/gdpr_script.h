#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/consent_service.h"
#include "platform/registry.h"
#include "platform/scene_object.h"

// The user-consent flow, once a run, in its first scene: refresh the consent
// information, load the service's prompt when there is one, and show it for
// as long as consent is required. The flow outlives its scene: the service's
// answers keep this component alive until the flow has finished.
class GDPRScript : public hj::Component {
 public:
  enum class Stage { NotStarted, Updating, LoadingForm, ShowingForm, Finished };

  static void Describe(hj::Describer<GDPRScript>& d);

  // The prompt most recently loaded; only shown.
  std::shared_ptr<hj::ConsentPrompt> _consentForm;

  Stage stage() const { return stage_; }
  static const char* StageName(Stage s);

  void OnStart() override;

 private:
  void OnConsentInfoUpdated(std::optional<hj::ConsentFailure> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<hj::ConsentPrompt> form, std::optional<hj::ConsentFailure> error);
  void OnShowForm(std::optional<hj::ConsentFailure> error);
  // Ends the flow (and lets the component go once its scene has).
  void Finish() { stage_ = Stage::Finished; }
  std::shared_ptr<GDPRScript> self();

  Stage stage_ = Stage::NotStarted;
};
