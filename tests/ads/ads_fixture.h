#pragma once
// Shared pieces of the ads and consent tests: the world's options and the
// manager's scenes.
#include <gtest/gtest.h>

#include <string>

#include "sdk/fake_ad_network.h"
#include "sdk/fake_consent_service.h"
#include "support/test_world.h"

namespace hj::test::ads {

// The ads and consent tests' world: the fake SDKs installed, the network
// up, and the wall clock what the test sets (device().now).
inline WorldOptions AdsOptions(int width = 800, int height = 480, float dpi = 160) {
  return {.width = width, .height = height, .dpi = dpi, .sdks = Sdks::Fakes, .setClock = true};
}

inline std::string Manager(bool banner, bool interstitial) {
  return std::string(R"({"name": "Ads", "components": [{"type": "AdsManagerScript", "isBanner": )") +
         (banner ? "true" : "false") + R"(, "isInterstitial": )" + (interstitial ? "true" : "false") + "}]}";
}

// A scene with its controller and a manager.
inline std::string ManagerScene(bool banner, bool interstitial) {
  return ControllerScene(Manager(banner, interstitial));
}

}  // namespace hj::test::ads
