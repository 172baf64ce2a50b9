/*
 * Registers the fields of three interface components by name and member pointer with a Describer,
 * and computes where an interface rect lies in the window.
 */
#include "platform/ui.h"
#include "engine/layout.h"
#include "platform/registry.h"
#include "platform/display.h"

namespace hj {

void InterfaceRect::Describe(Describer<InterfaceRect>& d) {
  d.Field("anchor", &InterfaceRect::anchor)
      .Field("position", &InterfaceRect::position)
      .Field("size", &InterfaceRect::size)
      .Field("fill", &InterfaceRect::fill)
      .Field("wholeScreen", &InterfaceRect::wholeScreen);
}

// Worked out from the current window size on each call; without an owner it gives a default Rect.
Rect InterfaceRect::ScreenRect() const {
  return owner() ? UiRect(*owner(), Display::WindowWidth(), Display::WindowHeight()) : Rect{};
}

void Text::Describe(Describer<Text>& d) {
  // visible is computed through a getter, with no member pointer behind it.
  d.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("bold", &Text::bold)
      .StateGetter("visible", FieldKind::Bool, [](const Text& t) { return t.visible(); });
}

void Image::Describe(Describer<Image>& d) {
  // The keyboard's ring follows keepAspect only while slice is 0 or less.
  d.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("keepAspect", &Image::keepAspect)
      .Field("slice", &Image::slice);
}

}  // namespace hj
