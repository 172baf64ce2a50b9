#include "shell/transform_resolution.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/display.h"

void TransformResolution::Describe(hj::Describer<TransformResolution>& d) {
  d.State("strPlatform", &TransformResolution::strPlatform);
}

void TransformResolution::OnCreate() {
  if (strPlatform == "Android") return;
  AspectRatioPass();
}

void TransformResolution::AspectRatioPass() {
  // Without a camera or a view there is no shape to fit to.
  hj::Camera* camera = hj::Camera::Main();
  if (!camera || hj::Display::Width() <= 0 || hj::Display::Height() <= 0) return;
  const float a = camera->aspect();
  if (!std::isfinite(a) || a <= 0) return;

  float sx = 1.0f, sy = 1.0f, px = 1.0f;
  if (a >= 1.7f) {
    sx = 0.92f;
  } else if (a >= 1.5f) {
    sy = 0.92f;
    px = 0.81f;
  } else {
    sy = 0.82f;
    px = 0.71f;
  }

  for (hj::SceneObject* o : hj::SceneObject::ActiveObjects()) {
    if (o->destroyed()) continue;
    const bool position = o->HasTag("ScalePosition");
    if (!position && !o->HasTag("ScaleSize")) continue;
    hj::Vector3 s = o->localScale();
    o->SetLocalScale({s.x * sx, s.y * sy, s.z});
    if (position) {
      hj::Vector3 p = o->position();
      o->SetPosition({p.x * px, p.y, p.z});
    }
  }
}
