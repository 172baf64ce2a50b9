#include "engine/builtin_components.h"

#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/effect.h"
#include "platform/gui_grid.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hj {

void RegisterEngineComponents(ComponentRegistry& r) {
  r.Add<AudioSource>("AudioSource");
  r.Add<Camera>("Camera");
  r.Add<InterfaceRect>("InterfaceRect");
  r.Add<Text>("Text");
  r.Add<Image>("Image");
  r.Add<Button>("Button");
  r.Add<CollisionBox>("CollisionBox");
  r.Add<CollisionQuad>("CollisionQuad");
  r.Add<Body2D>("Body2D");
  r.Add<WorldPicture>("WorldPicture");
  r.Add<TexturedQuad>("TexturedQuad");
  r.Add<GuiButtonGrid>("GuiButtonGrid");
  r.Add<Animator>("Animator");
  r.Add<Effect>("Effect");
}

}  // namespace hj
