#include <algorithm>

#include "engine/gui_pass.h"
#include "engine/layout.h"
#include "engine/world.h"
#include "platform/gui.h"

namespace hj {

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

DrawCommand ImageCommand(const Rect& dst, const Rect& clip, const TexturePtr& texture) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Image;
  c.dst = dst;
  c.clip = clip;
  c.texture = texture;
  return c;
}

DrawCommand TextCommand(const Rect& dst, const Rect& clip, const std::string& text, const Color& color, float size) {
  DrawCommand t;
  t.kind = DrawCommand::Kind::Text;
  t.dst = dst;
  t.clip = clip;
  t.text = text;
  t.color = color;
  t.fontSize = size;
  return t;
}
}  // namespace

const GuiStyle& GuiSkin::GetStyle(const std::string& name) const {
  for (const auto& s : styles)
    if (s.name == name) return s;
  static const GuiStyle kPlain{};
  return kPlain;
}

void GuiPass::StartInput() { pressThisFrame_ = releaseThisFrame_ = false; }

void GuiPass::Pressed(Vector2 at) {
  pressThisFrame_ = true;
  pressPoint_ = at;
}

void GuiPass::Released(Vector2 at) {
  releaseThisFrame_ = true;
  releasePoint_ = at;
}

void GuiPass::Begin(bool pointerHeld, const Rect& root, const Rect& rootClip) {
  root_ = root;
  rootClip_ = rootClip;
  groups_.clear();
  buttons_.clear();
  outOfView_.clear();
  lastTexturePath_.clear();
  commands_.clear();
  buttonCounter_ = 0;
  groupCounter_ = 0;
  pointerHeld_ = pointerHeld;
  // A press of this frame picks its button anew while the buttons are drawn.
  if (pressThisFrame_) activeButton_ = -1;
  skin.reset();
}

void GuiPass::End() {
  groups_.clear();
  if (releaseThisFrame_) activeButton_ = -1;
  lastButtons_ = buttons_;
  lastOutOfView_ = outOfView_;
  lastButtonCount_ = buttonCounter_;
}

void GuiPass::BeginGroup(const Rect& r, bool scrolls) {
  Rect parent = groups_.empty() ? root_ : groups_.back().screen;
  Rect parentClip = groups_.empty() ? rootClip_ : groups_.back().clip;
  Rect screen{parent.x + r.x, parent.y + r.y, r.width, r.height};
  // Inside a scrolling group, a fixed group scrolls with it.
  scrolls = scrolls || (!groups_.empty() && groups_.back().scrolls);
  groups_.push_back({screen, Intersect(screen, parentClip), groupCounter_++, scrolls});
}

void GuiPass::EndGroup() {
  if (!groups_.empty()) groups_.pop_back();
}

void GuiPass::Place(const Rect& r, Rect& screen, Rect& clip) const {
  Rect origin = groups_.empty() ? root_ : groups_.back().screen;
  clip = groups_.empty() ? rootClip_ : groups_.back().clip;
  screen = {origin.x + r.x, origin.y + r.y, r.width, r.height};
}

bool GuiPass::Button(const Rect& r, const TexturePtr& image, const std::string& label, const GuiStyle& style) {
  Rect screen, clip;
  Place(r, screen, clip);
  Rect visible = Intersect(screen, clip);
  int id = buttonCounter_++;
  bool visibleAny = visible.width > 0 && visible.height > 0;

  if (pressThisFrame_ && visibleAny && visible.Contains(pressPoint_.x, pressPoint_.y)) activeButton_ = id;
  bool pressed = false;
  if (releaseThisFrame_ && activeButton_ == id && visibleAny && visible.Contains(releasePoint_.x, releasePoint_.y))
    pressed = true;
  bool held = activeButton_ == id && pointerHeld_;

  GuiButtonRecord record{visible, image ? image->path() : std::string(), label, style.normal ? style.normal : image,
                         groups_.empty() ? -1 : groups_.back().id, id, screen,
                         !groups_.empty() && groups_.back().scrolls, clip, style.keepAspect && style.normal};
  lastTexturePath_ = record.texturePath;
  if (!visibleAny && record.scrolls) outOfView_.push_back(std::move(record));
  if (visibleAny) {
    buttons_.push_back(std::move(record));
    DrawButton(screen, clip, image, label, style, held);
  }
  return pressed;
}

void GuiPass::DrawButton(const Rect& screen, const Rect& clip, const TexturePtr& image, const std::string& label,
                         const GuiStyle& style, bool held) {
  const TexturePtr& frame = held && style.active ? style.active : style.normal;
  float s = std::min(screen.width / 80.0f, screen.height / 80.0f);
  Rect box = screen;
  if (frame && style.keepAspect)
    box = FitInside(screen, static_cast<float>(frame->width()), static_cast<float>(frame->height()));
  if (frame) commands_.push_back(ImageCommand(box, clip, frame));
  float pad = style.padding * s;
  Rect content{box.x + pad, box.y + pad, std::max(0.0f, box.width - 2 * pad), std::max(0.0f, box.height - 2 * pad)};
  if (image) {
    // Keep the picture's aspect inside the content box.
    float iw = static_cast<float>(image->width()), ih = static_cast<float>(image->height());
    float k = (iw > 0 && ih > 0) ? std::min(content.width / iw, content.height / ih) : 0;
    DrawCommand c = ImageCommand(
        {content.x + (content.width - iw * k) / 2, content.y + (content.height - ih * k) / 2, iw * k, ih * k}, clip,
        image);
    if (held) c.color = {0.85f, 0.85f, 0.85f, 1};
    commands_.push_back(std::move(c));
  }
  if (!label.empty())
    commands_.push_back(TextCommand(content, clip, label, style.textColor, style.fontSize * std::max(0.1f, s)));
}

void GuiPass::Label(const Rect& r, const std::string& text, const GuiStyle& style) {
  Rect screen, clip;
  Place(r, screen, clip);
  commands_.push_back(TextCommand(screen, clip, text, style.textColor, style.fontSize));
}

namespace Gui {
namespace {
GuiPass* Pass() { return World::Current() ? &World::Current()->gui() : nullptr; }
}  // namespace
void UseSkin(GuiSkinPtr skin) {
  if (auto* p = Pass()) p->skin = std::move(skin);
}
GuiSkinPtr CurrentSkin() { return Pass() ? Pass()->skin : nullptr; }
bool Button(const Rect& r, const TexturePtr& image, const GuiStyle& style) {
  return Pass() && Pass()->Button(r, image, {}, style);
}
bool Button(const Rect& r, const std::string& label, const GuiStyle& style) {
  return Pass() && Pass()->Button(r, nullptr, label, style);
}
void Label(const Rect& r, const std::string& text, const GuiStyle& style) {
  if (auto* p = Pass()) p->Label(r, text, style);
}
void BeginGroup(const Rect& r) {
  if (auto* p = Pass()) p->BeginGroup(r);
}
void BeginScrollingGroup(const Rect& r) {
  if (auto* p = Pass()) p->BeginGroup(r, true);
}
bool FocusArrived() {
  World* w = World::Current();
  if (!w) return false;
  const GuiPass& pass = w->gui();
  return pass.buttonsSoFar() > 0 && w->focus().ArrivedAt(pass.buttonsSoFar() - 1, pass.lastTexturePath());
}
void EndGroup() {
  if (auto* p = Pass()) p->EndGroup();
}
}  // namespace Gui

}  // namespace hj
