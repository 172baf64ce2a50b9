#pragma once
#include <string>

#include "platform/scene_object.h"

// General button handlers of a scene: home, reload, open a scene by name,
// open a web address, quit, and the maker's four fixed pages. Works on the
// engine's scene loading directly; the remembered parent scene is left alone.
class LauncherScript : public hj::Component {
 public:
  static void Describe(hj::Describer<LauncherScript>& d);

  void GoHome();
  void ReloadScene();
  void LoadScene(const std::string& sceneName);
  void OpenURL(const std::string& launchURL);
  void QuitApplication();
  void Button_Store_Click();
  void Button_Social_Click();
  void Button_Privacy_Click();
  void Button_Website_Click();
};
