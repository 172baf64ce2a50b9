#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/scene_object.h"

// A panel on an image element that promotes the maker's other apps: one of
// five pictures at a time, the next every 10 seconds of wall clock, and the
// shown app's store page (or the maker's site) when pressed. All panels of
// a run share the position in the rotation.
class AdsCustomScript : public hj::Component {
 public:
  static void Describe(hj::Describer<AdsCustomScript>& d);

  static constexpr double kRotateSeconds = 10;

  bool isBanner = false;
  // Wall-clock seconds of this panel's last rotation.
  double timeAdsDisplayed;

  // The slot counter shared by every panel; -1 before the first rotation.
  static int rotateAds;

  AdsCustomScript();

  void RotateAds();
  void Button_Ads_Click();

  // The picture name and page of a slot; any value beyond 0 to 3 is the
  // fifth slot, the maker's site.
  static const char* PictureName(int slot);
  static const char* PageOf(int slot);
  static void ResetSharedState() { rotateAds = -1; }

  void OnStart() override;
  void EachFixedStep() override;
};
