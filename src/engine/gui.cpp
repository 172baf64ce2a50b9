#include <algorithm>

#include "engine/world.h"
#include "platform/gui.h"

namespace hj {

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

const GuiStyle& GuiSkin::GetStyle(const std::string& name) const {
  for (const auto& s : styles)
    if (s.name == name) return s;
  static const GuiStyle kPlain{};
  return kPlain;
}

void World::GuiBeginGroup(const Rect& r, bool scrolls) {
  Rect parent = guiGroups_.empty() ? Rect{0, 0, 1e9f, 1e9f} : guiGroups_.back().screen;
  Rect parentClip = guiGroups_.empty() ? Rect{0, 0, 1e9f, 1e9f} : guiGroups_.back().clip;
  Rect screen{parent.x + r.x, parent.y + r.y, r.width, r.height};
  // Inside a scrolling group, a fixed group scrolls with it.
  scrolls = scrolls || (!guiGroups_.empty() && guiGroups_.back().scrolls);
  guiGroups_.push_back({screen, Intersect(screen, parentClip), guiGroupCounter_++, scrolls});
}

void World::GuiEndGroup() {
  if (!guiGroups_.empty()) guiGroups_.pop_back();
}

// A rect of the innermost group in window pixels, and that group's clip.
void World::GuiPlace(const Rect& r, Rect& screen, Rect& clip) const {
  Rect origin = guiGroups_.empty() ? Rect{} : guiGroups_.back().screen;
  clip = guiGroups_.empty() ? Rect{0, 0, 1e9f, 1e9f} : guiGroups_.back().clip;
  screen = {origin.x + r.x, origin.y + r.y, r.width, r.height};
}

bool World::GuiButton(const Rect& r, const TexturePtr& image, const std::string& label, const GuiStyle& style) {
  Rect screen, clip;
  GuiPlace(r, screen, clip);
  Rect visible = Intersect(screen, clip);
  int id = guiButtonCounter_++;
  bool visibleAny = visible.width > 0 && visible.height > 0;

  if (guiPressThisFrame_ && visibleAny && visible.Contains(guiPressPoint_.x, guiPressPoint_.y))
    guiActiveButton_ = id;
  bool pressed = false;
  if (guiReleaseThisFrame_ && guiActiveButton_ == id && visibleAny &&
      visible.Contains(guiReleasePoint_.x, guiReleasePoint_.y))
    pressed = true;
  bool held = guiActiveButton_ == id && pointerHeld_;

  GuiButtonRecord record{visible, image ? image->path() : std::string(), label, style.normal ? style.normal : image,
                         guiGroups_.empty() ? -1 : guiGroups_.back().id, id, screen,
                         !guiGroups_.empty() && guiGroups_.back().scrolls, clip};
  guiLastTexturePath_ = record.texturePath;
  if (!visibleAny && record.scrolls) guiOutOfView_.push_back(std::move(record));
  if (visibleAny) {
    guiButtons_.push_back(std::move(record));
    const TexturePtr& frame = held && style.active ? style.active : style.normal;
    float s = std::min(screen.width / 80.0f, screen.height / 80.0f);
    if (frame) {
      DrawCommand f;
      f.kind = DrawCommand::Kind::Image;
      f.dst = screen;
      f.clip = clip;
      f.texture = frame;
      guiCommands_.push_back(std::move(f));
    }
    float pad = style.padding * s;
    Rect content{screen.x + pad, screen.y + pad, std::max(0.0f, screen.width - 2 * pad),
                 std::max(0.0f, screen.height - 2 * pad)};
    if (image) {
      DrawCommand c;
      c.kind = DrawCommand::Kind::Image;
      // Keep the picture's aspect inside the content box.
      float iw = static_cast<float>(image->width()), ih = static_cast<float>(image->height());
      float k = (iw > 0 && ih > 0) ? std::min(content.width / iw, content.height / ih) : 0;
      c.dst = {content.x + (content.width - iw * k) / 2, content.y + (content.height - ih * k) / 2, iw * k, ih * k};
      c.clip = clip;
      c.texture = image;
      if (held) c.color = {0.85f, 0.85f, 0.85f, 1};
      guiCommands_.push_back(std::move(c));
    }
    if (!label.empty()) {
      DrawCommand t;
      t.kind = DrawCommand::Kind::Text;
      t.dst = content;
      t.clip = clip;
      t.text = label;
      t.color = style.textColor;
      t.fontSize = style.fontSize * std::max(0.1f, s);
      guiCommands_.push_back(std::move(t));
    }
  }
  return pressed;
}

bool World::GuiFocusArrived() const {
  return guiButtonCounter_ > 0 && focus_.ArrivedAt(guiButtonCounter_ - 1, guiLastTexturePath_);
}

void World::GuiLabel(const Rect& r, const std::string& text, const GuiStyle& style) {
  Rect screen, clip;
  GuiPlace(r, screen, clip);
  DrawCommand t;
  t.kind = DrawCommand::Kind::Text;
  t.dst = screen;
  t.clip = clip;
  t.text = text;
  t.color = style.textColor;
  t.fontSize = style.fontSize;
  guiCommands_.push_back(std::move(t));
}

namespace Gui {
void UseSkin(GuiSkinPtr skin) {
  if (auto* w = World::Current()) w->guiSkin = std::move(skin);
}
GuiSkinPtr CurrentSkin() { return World::Current() ? World::Current()->guiSkin : nullptr; }
bool Button(const Rect& r, const TexturePtr& image, const GuiStyle& style) {
  return World::Current() && World::Current()->GuiButton(r, image, {}, style);
}
bool Button(const Rect& r, const std::string& label, const GuiStyle& style) {
  return World::Current() && World::Current()->GuiButton(r, nullptr, label, style);
}
void Label(const Rect& r, const std::string& text, const GuiStyle& style) {
  if (World::Current()) World::Current()->GuiLabel(r, text, style);
}
void BeginGroup(const Rect& r) {
  if (World::Current()) World::Current()->GuiBeginGroup(r);
}
void BeginScrollingGroup(const Rect& r) {
  if (World::Current()) World::Current()->GuiBeginGroup(r, true);
}
bool FocusArrived() { return World::Current() && World::Current()->GuiFocusArrived(); }
void EndGroup() {
  if (World::Current()) World::Current()->GuiEndGroup();
}
}  // namespace Gui

}  // namespace hj
