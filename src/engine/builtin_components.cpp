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
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("volume", &AudioSource::volume)
      .StateGetter("isPlaying", FieldKind::Bool, [](const AudioSource& a) { return a.isPlaying(); })
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop);
  r.Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor);
  r.Register<RectTransform>("RectTransform")
      .Field("anchor", &RectTransform::anchor)
      .Field("position", &RectTransform::position)
      .Field("size", &RectTransform::size)
      .Field("fill", &RectTransform::fill);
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
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("slice", &Image::slice);
  r.Register<Button>("Button").Field("interactable", &Button::interactable).Operation("Click", &Button::Click);
  r.Register<BoxCollider>("BoxCollider").Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
  r.Register<QuadCollider>("QuadCollider").Field("size", &QuadCollider::size);
  r.Register<Rigidbody2D>("Rigidbody2D").Field("velocity", &Rigidbody2D::velocity);
  r.Register<SpriteRenderer>("SpriteRenderer")
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder);
  r.Register<MeshRenderer>("MeshRenderer")
      .Field("texture", &MeshRenderer::texture)
      .Field("size", &MeshRenderer::size)
      .Field("sortingOrder", &MeshRenderer::sortingOrder);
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
      .StateGetter("value", FieldKind::Bool, [](const Animator& a) { return a.GetBool(a.parameter); })
      .StateGetter("progress", FieldKind::Float, [](const Animator& a) { return a.progress(); });
}

}  // namespace hj
