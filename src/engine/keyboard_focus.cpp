// The keyboard's focus: which pressable thing the ring is on, how the keys
// move it, and the ring itself.
#include "engine/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/button_binding.h"
#include "engine/layout.h"
#include "engine/world.h"
#include "platform/camera.h"
#include "platform/drawable.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hj {

bool FocusTarget::SameAs(const FocusTarget& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case Kind::Button:
    case Kind::Collider: return !component.owner_before(o.component) && !o.component.owner_before(component);
    case Kind::GuiButton: return index == o.index && texturePath == o.texturePath;
    case Kind::Overlay: return overlay == o.overlay && index == o.index;
  }
  return false;
}

namespace {

Rect Bounds(const std::vector<Vector3>& points) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& p : points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A collider's extent on the screen, through the main camera.
std::optional<Rect> ScreenBounds(const Collider& c, const Camera& cam) {
  const SceneObject* o = c.owner();
  if (!o) return std::nullopt;
  const Vector3 p = o->position(), s = o->worldScale();
  Vector3 centre = p, half{};
  if (auto* q = dynamic_cast<const CollisionQuad*>(&c)) {
    half = {q->size.x * s.x / 2, q->size.y * s.y / 2, 0};
  } else if (auto* b = dynamic_cast<const CollisionBox*>(&c)) {
    centre = {p.x + b->center.x * s.x, p.y + b->center.y * s.y, p.z + b->center.z * s.z};
    half = {b->size.x * s.x / 2, b->size.y * s.y / 2, 0};
  } else {
    return std::nullopt;
  }
  std::vector<Vector3> corners;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      corners.push_back(cam.WorldToScreen({centre.x + sx * half.x, centre.y + sy * half.y, centre.z}));
  return Bounds(corners);
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Rows from top to bottom; in a row, left to right, except GUI buttons of
// one group, which keep the order they were drawn in (a right-to-left
// board reads right to left).
void SortRows(std::vector<FocusTarget>& t) {
  std::stable_sort(t.begin(), t.end(), [](const FocusTarget& a, const FocusTarget& b) { return a.centre().y < b.centre().y; });
  std::size_t start = 0;
  while (start < t.size()) {
    // A row: what starts above the bottom of its first thing's middle half.
    const Rect& head = t[start].rect;
    const float rowBottom = head.y + head.height * 0.75f;
    std::size_t end = start + 1;
    while (end < t.size() && t[end].centre().y < rowBottom) ++end;
    std::stable_sort(t.begin() + static_cast<long>(start), t.begin() + static_cast<long>(end),
                     [](const FocusTarget& a, const FocusTarget& b) {
                       if (a.kind == FocusTarget::Kind::GuiButton && b.kind == FocusTarget::Kind::GuiButton &&
                           a.guiGroup == b.guiGroup)
                         return a.index < b.index;
                       return a.centre().x < b.centre().x;
                     });
    start = end;
  }
}

// A scrolling group reads as one block where it shows, its buttons in the
// order they were drawn, whatever part of it is scrolled out of view.
void ReadingOrder(std::vector<FocusTarget>& t) {
  std::vector<FocusTarget> flat;
  std::map<int, std::vector<FocusTarget>> blocks;
  for (auto& x : t) {
    if (x.scrollGroup >= 0)
      blocks[x.scrollGroup].push_back(std::move(x));
    else
      flat.push_back(std::move(x));
  }
  for (const auto& [group, members] : blocks) {
    FocusTarget stand;
    stand.kind = FocusTarget::Kind::GuiButton;
    stand.scrollGroup = group;
    stand.guiGroup = -2 - group;
    stand.rect = members.front().groupView;
    flat.push_back(std::move(stand));
  }
  SortRows(flat);
  t.clear();
  for (auto& x : flat) {
    if (x.scrollGroup < 0) {
      t.push_back(std::move(x));
      continue;
    }
    auto& members = blocks[x.scrollGroup];
    std::stable_sort(members.begin(), members.end(), [](const FocusTarget& a, const FocusTarget& b) { return a.index < b.index; });
    for (auto& m : members) t.push_back(std::move(m));
  }
}

// How far b lies from a in a direction, and how far off to the side (0 when
// their sides overlap); nothing when b is not that way at all.
std::optional<float> DirectionalCost(const Rect& a, const Rect& b, Key arrow) {
  const float acx = a.x + a.width / 2, acy = a.y + a.height / 2;
  const float bcx = b.x + b.width / 2, bcy = b.y + b.height / 2;
  float along = 0, side = 0, offset = 0;
  float beyond = -1;  // how far b's middle lies past a's top or bottom edge
  auto gap = [](float a0, float a1, float b0, float b1) { return std::max(0.0f, std::max(b0 - a1, a0 - b1)); };
  switch (arrow) {
    case Key::Right: along = bcx - acx; side = gap(a.y, a.y + a.height, b.y, b.y + b.height); offset = bcy - acy; break;
    case Key::Left: along = acx - bcx; side = gap(a.y, a.y + a.height, b.y, b.y + b.height); offset = bcy - acy; break;
    case Key::Down:
      along = bcy - acy, side = gap(a.x, a.x + a.width, b.x, b.x + b.width), offset = bcx - acx;
      beyond = bcy - (a.y + a.height);
      break;
    case Key::Up:
      along = acy - bcy, side = gap(a.x, a.x + a.width, b.x, b.x + b.width), offset = bcx - acx;
      beyond = a.y - bcy;
      break;
    default: return std::nullopt;
  }
  if (along <= 1) return std::nullopt;
  // First what lies level with it (their sides overlap), then what lies
  // within the quarter turned that way; within each, the nearer and the
  // more in line. When neither holds anything, Up and Down take the nearest
  // thing whose middle lies past a's top or bottom edge, however far to the
  // side, as a line above or below does in a text: a corner's back button
  // over a board's top row, the short last row of a board. A thing only a
  // little higher in the same row is not above it; and Left and Right keep
  // to the quarter (a corner's button is not "left" of the bottom row).
  float tier = 0;
  if (side > 0) tier = std::abs(offset) <= along ? 1e5f : beyond > 0 ? 2e5f : -1;
  if (tier < 0) return std::nullopt;
  return tier + along + 3 * side + 0.5f * std::abs(offset);
}

}  // namespace

float KeyboardFocus::CornerRadius(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return -1;
  auto known = radiusByPath_.find(texture->path());
  if (!texture->path().empty() && known != radiusByPath_.end()) return known->second;
  // The first opaque pixel along the diagonal from the top-left corner lies
  // r (1 - 1/sqrt 2) in from a corner of radius r.
  float radius = -1;
  if (auto data = texture->data()) {
    if (auto px = data->pixels()) {
      const int n = std::min(data->width, data->height);
      for (int i = 0; i < n / 2; ++i) {
        const std::size_t at = (static_cast<std::size_t>(i) * static_cast<std::size_t>(data->width) + i) * 4 + 3;
        if (at < px->size() && (*px)[at] >= 128) {
          radius = std::min(static_cast<float>(n) / 2, static_cast<float>(i) / (1.0f - 1.0f / std::sqrt(2.0f)));
          break;
        }
      }
    }
  }
  if (!texture->path().empty()) radiusByPath_[texture->path()] = radius;
  return radius;
}

// Where a tap reaches: only the scene's area, not a banner's strip, and the
// topmost touchable button under it.
class KeyboardFocus::TapReach {
 public:
  struct Live {
    std::shared_ptr<Button> button;
    Rect rect;
  };

  TapReach(const World& world, std::vector<std::shared_ptr<Overlay>> overlays, int w, int h)
      : area(SceneArea(w, h)), width(w), height(h), overlays_(std::move(overlays)) {
    // In the order a press looks for the topmost one.
    for (const auto& o : world.objects()) {
      if (o->destroyed() || !o->activeInTree()) continue;
      auto b = o->GetShared<Button>();
      if (b && b->isLive() && b->touchable) buttons.push_back({b, UiRect(*o, w, h)});
    }
  }

  bool Untappable(Vector2 p) const {
    if (p.x < area.x || p.y < area.y || p.x >= area.x + area.width || p.y >= area.y + area.height) return true;
    for (const auto& o : overlays_)
      if (o->Claims(p.x, p.y, width, height)) return true;
    return false;
  }
  const Button* TopButtonAt(Vector2 p) const {
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
      if (it->rect.Contains(p.x, p.y)) return it->button.get();
    return nullptr;
  }
  // Neither under a button nor off the tappable area.
  bool Free(Vector2 p) const { return !TopButtonAt(p) && !Untappable(p); }

  const Rect area;  // the scene's screen: a portrait window's band
  const int width, height;
  std::vector<Live> buttons;

 private:
  std::vector<std::shared_ptr<Overlay>> overlays_;
};

std::vector<FocusTarget> KeyboardFocus::Targets() {
  const int w = world_.device_.ScreenWidth(), h = world_.device_.ScreenHeight();
  std::vector<FocusTarget> out;
  auto overlays = world_.LiveOverlays();
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
    if (!(*it)->Covers()) continue;
    auto stops = (*it)->FocusStops(w, h);
    for (std::size_t i = 0; i < stops.size(); ++i) {
      FocusTarget t;
      t.kind = FocusTarget::Kind::Overlay;
      t.overlay = it->get();
      t.index = static_cast<int>(i);
      t.rect = t.shown = stops[i].rect;
      t.radius = stops[i].radius;
      t.first = stops[i].first;
      out.push_back(std::move(t));
    }
    return out;  // a covering overlay takes every press
  }
  const TapReach reach(world_, std::move(overlays), w, h);
  AddButtons(reach, out);
  AddGuiButtons(reach, out);
  AddColliders(reach, out);
  ReadingOrder(out);
  return out;
}

void KeyboardFocus::AddButtons(const TapReach& reach, std::vector<FocusTarget>& out) {
  const Rect& area = reach.area;
  for (const auto& live : reach.buttons) {
    const ButtonBinding* binding = ButtonBinding::Get(*live.button);
    if (!binding || binding->calls.empty()) continue;  // a backdrop that only stops presses
    // Nor one that covers the whole screen: a tap beside a panel, not a thing to go to.
    if (live.rect.x <= area.x && live.rect.y <= area.y && live.rect.x + live.rect.width >= area.x + area.width &&
        live.rect.y + live.rect.height >= area.y + area.height)
      continue;
    FocusTarget t;
    t.kind = FocusTarget::Kind::Button;
    t.component = live.button;
    t.name = live.button->owner()->name();
    t.rect = live.rect;
    t.radius = std::min(t.rect.width, t.rect.height) * 0.18f;
    if (const Image* img = live.button->owner()->Get<Image>(); img && img->enabled() && img->sprite) {
      const auto& tex = img->sprite->texture();
      const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
      if (img->keepAspect && img->slice <= 0 && tw > 0 && th > 0) t.rect = FitInside(live.rect, tw, th);
      const float r = CornerRadius(tex);
      if (r >= 0 && tw > 0)
        t.radius = img->slice > 0 ? std::min(r, img->slice) * UiElementScale(*live.button->owner(), reach.width, reach.height)
                                  : r * t.rect.width / tw;
    }
    t.shown = t.rect;
    t.first = live.button->focusFirst;
    if (reach.TopButtonAt(t.centre()) != live.button.get() || reach.Untappable(t.centre())) continue;
    out.push_back(std::move(t));
  }
}

void KeyboardFocus::AddGuiButtons(const TapReach& reach, std::vector<FocusTarget>& out) {
  for (const auto& b : world_.lastGuiButtons()) AddGuiButton(reach, b, true, out);
  for (const auto& b : world_.gui().lastOutOfView()) AddGuiButton(reach, b, false, out);
}

void KeyboardFocus::AddGuiButton(const TapReach& reach, const GuiButtonRecord& b, bool inView,
                                 std::vector<FocusTarget>& out) {
  FocusTarget t;
  t.kind = FocusTarget::Kind::GuiButton;
  t.index = b.id;
  t.texturePath = b.texturePath;
  t.name = b.label;
  t.rect = b.scrolls ? b.whole : b.rect;
  // The ring goes round the frame as drawn (its centre, where Enter taps, is the button's).
  t.shown = inView ? b.rect : Rect{};
  if (b.keepsShape && b.shape && b.shape->width() > 0 && b.shape->height() > 0) {
    const float sw = static_cast<float>(b.shape->width()), sh = static_cast<float>(b.shape->height());
    t.rect = FitInside(t.rect, sw, sh);
    if (inView) t.shown = FitInside(t.shown, sw, sh);
  }
  t.guiGroup = b.group;
  t.radius = std::min(t.rect.width, t.rect.height) * 0.18f;
  if (float r = CornerRadius(b.shape); r >= 0 && b.shape->width() > 0)
    t.radius = r * std::min(t.rect.width / static_cast<float>(b.shape->width()),
                            t.rect.height / static_cast<float>(b.shape->height()));
  if (!b.scrolls) {
    if (reach.Free(t.centre())) out.push_back(std::move(t));
    return;
  }
  // On a scrolling board every item can be gone to while the board itself
  // can be reached where the item would come into view.
  t.scrollGroup = b.group;
  t.groupView = Intersect(b.groupView, reach.area);
  if (t.groupView.width <= 0 || t.groupView.height <= 0) return;
  const Vector2 c = t.centre();
  const Vector2 entry{std::clamp(c.x, t.groupView.x, t.groupView.x + t.groupView.width - 1),
                      std::clamp(c.y, t.groupView.y, t.groupView.y + t.groupView.height - 1)};
  if (!reach.Free(entry)) return;
  // A later button drawn over a point takes a press there.
  const Vector2 tap = t.tapPoint();
  bool coveredByLater = false;
  for (const auto& later : world_.lastGuiButtons())
    if (later.id > b.id && later.rect.Contains(tap.x, tap.y)) coveredByLater = true;
  t.tappable = inView && reach.Free(tap) && !coveredByLater;
  out.push_back(std::move(t));
}

void KeyboardFocus::AddColliders(const TapReach& reach, std::vector<FocusTarget>& out) {
  Camera* cam = Camera::Main();
  if (!cam) return;
  for (const auto& o : world_.objects_) {
    if (o->destroyed() || !o->activeInTree()) continue;
    auto c = o->GetShared<Collider>();
    if (!c || !c->isLive() || !c->focusable) continue;
    auto rect = ScreenBounds(*c, *cam);
    if (!rect) continue;
    FocusTarget t;
    t.kind = FocusTarget::Kind::Collider;
    t.component = c;
    t.name = o->name();
    t.rect = t.shown = *rect;
    t.radius = std::min(t.rect.width, t.rect.height) * 0.18f;
    if (const auto* pic = o->Get<WorldPicture>(); pic && pic->sprite) {
      const auto& tex = pic->sprite->texture();
      if (float r = CornerRadius(tex); r >= 0 && tex->width() > 0) t.radius = r * t.rect.width / static_cast<float>(tex->width());
    }
    const Vector2 p = t.centre();
    if (!reach.Free(p)) continue;
    RayHit hit;
    if (!Physics::CastRay(cam->RayThroughScreen({p.x, p.y, 0}), hit) || !hit.collider || hit.collider->owner() != o.get())
      continue;
    out.push_back(std::move(t));
  }
}

int KeyboardFocus::Find(const std::vector<FocusTarget>& targets, const FocusTarget& t) const {
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (targets[i].SameAs(t)) return static_cast<int>(i);
  // A GUI pass that drew other buttons before it: the same picture elsewhere.
  if (t.kind == FocusTarget::Kind::GuiButton && !t.texturePath.empty())
    for (std::size_t i = 0; i < targets.size(); ++i)
      if (targets[i].kind == t.kind && targets[i].texturePath == t.texturePath) return static_cast<int>(i);
  return -1;
}

// Still there, though perhaps covered by something on top of it.
bool KeyboardFocus::Alive(const FocusTarget& t) const {
  switch (t.kind) {
    case FocusTarget::Kind::Button:
    case FocusTarget::Kind::Collider: {
      auto c = t.component.lock();
      return c && c->isLive();
    }
    case FocusTarget::Kind::GuiButton: return t.index < world_.gui().lastButtonCount();
    case FocusTarget::Kind::Overlay: return false;
  }
  return false;
}

void KeyboardFocus::Resolve(const std::vector<FocusTarget>& targets) {
  if (current_) {
    if (int i = Find(targets, *current_); i >= 0) {
      current_ = targets[i];
      return;
    }
    if (Alive(*current_) && !returnTo_) returnTo_ = current_;
  }
  current_.reset();
  if (returnTo_) {
    int i = Find(targets, *returnTo_);
    if (i >= 0) {
      current_ = targets[i];
      returnTo_.reset();
      return;
    }
    if (!Alive(*returnTo_)) returnTo_.reset();
  }
  if (targets.empty()) return;
  // The marked first control, else the first one a tap reaches now.
  auto first = std::find_if(targets.begin(), targets.end(), [](const FocusTarget& t) { return t.first && t.tappable; });
  if (first == targets.end())
    first = std::find_if(targets.begin(), targets.end(), [](const FocusTarget& t) { return t.tappable; });
  current_ = first != targets.end() ? *first : targets.front();
}

void KeyboardFocus::NoteArrival(const std::optional<FocusTarget>& before) {
  if (current_ && (!before || !before->SameAs(*current_))) arrived_ = true;
}

bool KeyboardFocus::ArrivedAt(int guiId, const std::string& texturePath) const {
  return arrived_ && shown_ && current_ && current_->kind == FocusTarget::Kind::GuiButton && current_->index == guiId &&
         current_->texturePath == texturePath;
}

int KeyboardFocus::ArrowStep(const std::vector<FocusTarget>& targets, int at, Key arrow) {
  if (at < 0 || at >= static_cast<int>(targets.size())) return -1;
  int best = -1;
  float bestCost = 0;
  for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
    if (i == at) continue;
    // A scrolling board is entered where it shows.
    if (targets[i].scrollGroup >= 0 && targets[i].scrollGroup != targets[at].scrollGroup && !targets[i].tappable)
      continue;
    auto cost = DirectionalCost(targets[at].rect, targets[i].rect, arrow);
    if (cost && (best < 0 || *cost < bestCost)) {
      best = i;
      bestCost = *cost;
    }
  }
  return best;
}

std::optional<Vector2> KeyboardFocus::TakeKeys(const Keys& keys) {
  if (!keys.any()) return std::nullopt;
  auto targets = Targets();
  const auto before = current_;
  if (!shown_ && current_) {
    // Shown anew where the eye is: not on an item the board was scrolled away from.
    if (int i = Find(targets, *current_); i >= 0 && !targets[i].tappable) current_.reset();
  }
  Resolve(targets);
  if (!shown_) {
    // The first key shows where the ring is; the next ones move and press.
    shown_ = true;
    arrived_ = current_.has_value();
    return std::nullopt;
  }
  NoteArrival(before);
  if (!current_ || !(keys.tab || keys.press || keys.arrow != Key::None)) return std::nullopt;
  const int at = Find(targets, *current_);
  if (at < 0) return std::nullopt;
  const int n = static_cast<int>(targets.size());
  if (keys.tab) {
    current_ = targets[(at + (keys.backwards ? n - 1 : 1)) % n];
  } else if (keys.arrow != Key::None) {
    if (int to = ArrowStep(targets, at, keys.arrow); to >= 0) current_ = targets[to];
  } else if (keys.press) {
    // An item still on its way into view is pressed once it is there.
    if (!targets[at].tappable) return std::nullopt;
    return targets[at].tapPoint();
  }
  NoteArrival(before);
  return std::nullopt;
}

void KeyboardFocus::Refresh() {
  if (!shown_) return;
  const auto before = current_;
  Resolve(Targets());
  NoteArrival(before);
}

void KeyboardFocus::Draw(std::vector<DrawCommand>& out) {
  if (!shown_ || !current_) return;
  const int w = world_.device_.ScreenWidth(), h = world_.device_.ScreenHeight();
  const float s = UiScale(w, h);
  // Outward from the thing's edge: a gap, a dark line, a wide yellow band and
  // a dark line, so the ring shows on light and dark alike.
  const float gap = 2 * s, dark = 2.5f * s, bright = 5 * s;
  const float reach = gap + 2 * dark + bright;
  const Rect& r = current_->shown;
  // The ring's corners and a two-pixel middle, drawn in nine pieces: a large
  // target costs no larger a picture.
  const float cr = std::min({current_->radius, r.width / 2, r.height / 2});
  const int border = static_cast<int>(std::ceil(cr + reach));
  const int size = 2 * border + 2;
  const int radius = static_cast<int>(std::lround(cr));
  const int band = static_cast<int>(std::lround(reach * 4));
  if (r.width <= 0 || r.height <= 0 || size > 4096) return;
  if (!ring_.texture || ring_.width != size || ring_.radius != radius || ring_.band != band) {
    ImageData::Pixels px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    const float half = size / 2.0f - reach, c = size / 2.0f, rr = std::min(static_cast<float>(radius), half);
    auto cover = [](float d, float from, float to) {  // how much of a pixel at distance d lies in [from, to]
      return std::clamp(std::min(d - from, to - d) + 0.5f, 0.0f, 1.0f);
    };
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float qx = std::abs(x + 0.5f - c) - (half - rr), qy = std::abs(y + 0.5f - c) - (half - rr);
        const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rr;
        const float all = cover(d, gap, reach), yellow = cover(d, gap + dark, gap + dark + bright);
        if (all <= 0) continue;
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + x) * 4];
        // Dark navy blended towards bright yellow inside the middle band.
        p[0] = static_cast<std::uint8_t>(std::lround(20 + yellow * (255 - 20)));
        p[1] = static_cast<std::uint8_t>(std::lround(24 + yellow * (204 - 24)));
        p[2] = static_cast<std::uint8_t>(std::lround(64 - yellow * 64));
        p[3] = static_cast<std::uint8_t>(std::lround(all * 255));
      }
    ring_ = {size, size, radius, band, std::make_shared<Texture>("", std::make_shared<const ImageData>(size, size, std::move(px)))};
  }
  const float bf = static_cast<float>(border);
  const float x0 = r.x + r.width / 2 - (r.width / 2 + reach), y0 = r.y + r.height / 2 - (r.height / 2 + reach);
  const float ringW = r.width + 2 * reach, ringH = r.height + 2 * reach;
  // Where the straight middle falls in the picture and on the screen.
  const float sx[4] = {0, bf, bf + 2, static_cast<float>(size)}, sy[4] = {0, bf, bf + 2, static_cast<float>(size)};
  const float dx[4] = {x0, x0 + bf, x0 + ringW - bf, x0 + ringW}, dy[4] = {y0, y0 + bf, y0 + ringH - bf, y0 + ringH};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (dx[i + 1] <= dx[i] || dy[j + 1] <= dy[j] || (i == 1 && j == 1)) continue;
      DrawCommand piece;
      piece.kind = DrawCommand::Kind::Image;
      piece.texture = ring_.texture;
      piece.src = {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      piece.dst = {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      out.push_back(std::move(piece));
    }
}

}  // namespace hj
