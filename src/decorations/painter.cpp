#include "decorations/painter.h"

#include <algorithm>

#include "core/game_controller.h"
#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/registry.h"

void Painter::Describe(hj::Describer<Painter>& d) {
  d.State("texelsPainted", &Painter::texelsPainted_)
      .State("lastTexel", &Painter::lastTexel_)
      .State("lastColor", &Painter::lastColor_);
}

namespace {
// The texel a texture coordinate falls on; 1 is the last texel, not one past.
int TexelOf(float t, int size) { return std::clamp(static_cast<int>(t * static_cast<float>(size)), 0, size - 1); }
}  // namespace

void Painter::EachFrame() {
  if (!hj::Input::PointerHeld(0)) return;
  auto* cam = Get<hj::Camera>();
  if (!cam) return;
  hj::RayHit hit;
  if (!hj::Physics::CastRay(cam->RayThroughScreen(hj::Input::PointerPosition()), hit)) return;
  hj::SceneObject* target = hit.collider ? hit.collider->owner() : nullptr;
  // Only a textured quad holds a private copy of its texture: a world
  // picture shows the store's own picture, which other elements share.
  auto* quad = target ? target->Get<hj::TexturedQuad>() : nullptr;
  if (!quad) return;
  const hj::TexturePtr& texture = quad->material().texture;
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
  const int x = TexelOf(hit.texturePoint.x, texture->width());
  const int y = TexelOf(hit.texturePoint.y, texture->height());
  const hj::Color colour = GameController::GameColor();
  if (!texture->SetPixel(x, y, colour)) return;
  texture->Apply();
  ++texelsPainted_;
  lastTexel_ = {static_cast<float>(x), static_cast<float>(y)};
  lastColor_ = colour;
}
