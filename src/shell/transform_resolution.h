#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/scene_object.h"

// One pass on creation that fits the scene to the main camera's shape:
// objects tagged "ScaleSize" or "ScalePosition" are shrunk, and the
// "ScalePosition" ones are also moved horizontally toward x = 0.
class TransformResolution : public hj::Component {
 public:
  static void Describe(hj::Describer<TransformResolution>& d);

  void OnCreate() override;

 private:
  void AspectRatioPass();

  // "Android" selects no pass; any other value the aspect-ratio pass.
  std::string strPlatform = "iOS";
};
