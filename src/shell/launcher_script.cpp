#include "shell/launcher_script.h"

#include "platform/application.h"
#include "platform/registry.h"
#include "platform/scenes.h"
#include "settings.h"

void LauncherScript::Describe(hj::Describer<LauncherScript>& d) {
  d.Operation("GoHome", &LauncherScript::GoHome)
      .Operation("ReloadScene", &LauncherScript::ReloadScene)
      .Operation("LoadScene", &LauncherScript::LoadScene)
      .Operation("OpenURL", &LauncherScript::OpenURL)
      .Operation("QuitApplication", &LauncherScript::QuitApplication)
      .Operation("Button_Store_Click", &LauncherScript::Button_Store_Click)
      .Operation("Button_Social_Click", &LauncherScript::Button_Social_Click)
      .Operation("Button_Privacy_Click", &LauncherScript::Button_Privacy_Click)
      .Operation("Button_Website_Click", &LauncherScript::Button_Website_Click);
}

void LauncherScript::GoHome() { hj::Scenes::Load(0); }

void LauncherScript::ReloadScene() { hj::Scenes::Load(hj::Scenes::Active().buildIndex); }

void LauncherScript::LoadScene(const std::string& sceneName) {
  if (sceneName.empty()) return;
  hj::Scenes::Load(sceneName);
}

void LauncherScript::OpenURL(const std::string& launchURL) {
  if (launchURL.empty()) return;
  hj::App::OpenAddress(launchURL);
}

void LauncherScript::QuitApplication() { hj::App::Quit(); }

void LauncherScript::Button_Store_Click() { OpenURL(hj::settings::kUrlStore); }
void LauncherScript::Button_Social_Click() { OpenURL(hj::settings::kUrlSocial); }
void LauncherScript::Button_Privacy_Click() { OpenURL(hj::settings::kUrlPrivacy); }
void LauncherScript::Button_Website_Click() { OpenURL(hj::settings::kUrlWebsite); }
