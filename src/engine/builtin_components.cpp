#include "engine/builtin_components.h"

#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/gui_grid.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hj {

void RegisterEngineComponents(ComponentRegistry& r) {
  r.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnCreate", &AudioSource::playOnCreate)
      .Field("volume", &AudioSource::volume)
      .StateGetter("isPlaying", FieldKind::Bool, [](const AudioSource& a) { return a.isPlaying(); })
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop);
  r.Register<Camera>("Camera")
      .Field("halfHeight", &Camera::halfHeight)      .Field("isMain", &Camera::isMain)
      .Field("backgroundColor", &Camera::backgroundColor);
  r.Register<InterfaceRect>("InterfaceRect")
      .Field("anchor", &InterfaceRect::anchor)
      .Field("position", &InterfaceRect::position)
      .Field("size", &InterfaceRect::size)
      .Field("fill", &InterfaceRect::fill);
  r.Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("bold", &Text::bold)
      .StateGetter("visible", FieldKind::Bool, [](const Text& t) { return t.visible(); });
  r.Register<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("keepAspect", &Image::keepAspect)
      .Field("slice", &Image::slice);
  r.Register<Button>("Button").Field("touchable", &Button::touchable).Operation("Click", &Button::Click);
  r.Register<CollisionBox>("CollisionBox").Field("center", &CollisionBox::center).Field("size", &CollisionBox::size);
  r.Register<CollisionQuad>("CollisionQuad").Field("size", &CollisionQuad::size);
  r.Register<Body2D>("Body2D").Field("velocity", &Body2D::velocity);
  r.Register<WorldPicture>("WorldPicture")
      .Field("sprite", &WorldPicture::sprite)
      .Field("color", &WorldPicture::color)
      .Field("size", &WorldPicture::size)
      .Field("drawOrder", &WorldPicture::drawOrder);
  r.Register<TexturedQuad>("TexturedQuad")
      .Field("texture", &TexturedQuad::texture)
      .Field("size", &TexturedQuad::size)
      .Field("drawOrder", &TexturedQuad::drawOrder);
  r.Register<GuiButtonGrid>("GuiButtonGrid")
      .Field("skin", &GuiButtonGrid::skin)
      .Field("style", &GuiButtonGrid::style)
      .Field("pictures", &GuiButtonGrid::pictures)
      .Field("columns", &GuiButtonGrid::columns)
      .Field("anchor", &GuiButtonGrid::anchor)
      .Field("position", &GuiButtonGrid::position)
      .Field("size", &GuiButtonGrid::size)
      .Field("cellSize", &GuiButtonGrid::cellSize)
      .Field("rightToLeft", &GuiButtonGrid::rightToLeft)
      .State("lastPressed", &GuiButtonGrid::lastPressed)
      .State("pressCount", &GuiButtonGrid::pressCount);
  r.Register<Animator>("Animator")
      .Field("parameter", &Animator::parameter)
      .Field("initialValue", &Animator::initialValue)
      .Field("hiddenOffset", &Animator::hiddenOffset)
      .Field("fade", &Animator::fade)
      .Field("duration", &Animator::duration)
      .Field("toggleOnTouch", &Animator::toggleOnTouch)
      .Operation("Toggle", &Animator::Toggle)
      .Operation("SetValue", &Animator::SetValue)
      .StateGetter("value", FieldKind::Bool, [](const Animator& a) { return a.GetFlag(a.parameter); })
      .StateGetter("progress", FieldKind::Float, [](const Animator& a) { return a.progress(); });
}

}  // namespace hj
