// Turns the scene into draw commands, and routes presses to interface
// buttons and world colliders.
#include <algorithm>
#include <cmath>

#include "engine/layout.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hj {

float UiScale(int w, int h) {
  return std::min(static_cast<float>(w) / kReferenceWidth, static_cast<float>(h) / kReferenceHeight);
}

Rect UiRect(const GameObject& obj, int w, int h) {
  const auto* rt = obj.GetComponent<RectTransform>();
  if (!rt) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
  float s = UiScale(w, h);
  float cx = rt->anchor.x * w + rt->position.x * s;
  float cy = rt->anchor.y * h + rt->position.y * s;
  float sw = rt->size.x * s, sh = rt->size.y * s;
  return {cx - sw / 2, cy - sh / 2, sw, sh};
}

namespace {
bool IsUi(const GameObject& o) {
  return o.GetComponent<Image>() || o.GetComponent<Text>() || o.GetComponent<Button>();
}
}  // namespace

void World::BuildDrawList(DrawList& out) {
  const int w = device_.ScreenWidth(), h = device_.ScreenHeight();
  Camera* cam = Camera::main();
  if (cam) out.clearColor = cam->backgroundColor;

  // World renderers, back to front by sorting order then depth.
  struct Item {
    const Renderer* r;
    float z;
    std::size_t order;
  };
  std::vector<Item> items;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const auto& o = objects_[i];
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    if (auto* r = o->GetComponent<Renderer>(); r && r->enabled())
      items.push_back({r, o->position().z, i});
  }
  if (cam) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
      return a.z > b.z;  // larger z is farther from the camera
    });
    for (const auto& it : items) {
      const GameObject& o = *it.r->gameObject();
      TexturePtr tex = it.r->material().mainTexture;
      Vector2 size{1, 1};
      Color tint = it.r->material().color;
      if (auto* sr = dynamic_cast<const SpriteRenderer*>(it.r)) {
        if (sr->sprite) tex = sr->sprite->texture();
        size = sr->size;
        if ((size.x == 0 || size.y == 0) && tex) size = {tex->width() / 100.0f, tex->height() / 100.0f};
        tint = sr->color;
      } else if (auto* mr = dynamic_cast<const MeshRenderer*>(it.r)) {
        size = mr->size;
      }
      if (!tex) continue;
      Vector3 sc = o.lossyScale();
      float ww = size.x * std::fabs(sc.x), wh = size.y * std::fabs(sc.y);
      Vector3 c = cam->WorldToScreenPoint(o.position());
      float ppu = h / (2.0f * cam->orthographicSize);
      DrawCommand d;
      d.kind = DrawCommand::Kind::Image;
      d.dst = {c.x - ww * ppu / 2, c.y - wh * ppu / 2, ww * ppu, wh * ppu};
      d.texture = tex;
      d.color = tint;
      d.rotation = -o.rotation().z;
      d.flipX = sc.x < 0;
      d.flipY = sc.y < 0;
      out.commands.push_back(std::move(d));
    }
  }

  // Interface elements in scene order, over the world.
  for (const auto& o : objects_) {
    if (o->destroyed_ || !o->activeInHierarchy() || !IsUi(*o)) continue;
    Rect r = UiRect(*o, w, h);
    if (auto* img = o->GetComponent<Image>(); img && img->enabled() && img->sprite) {
      DrawCommand d;
      d.kind = DrawCommand::Kind::Image;
      d.texture = img->sprite->texture();
      d.color = img->color;
      d.dst = r;
      if (img->preserveAspect && d.texture->width() > 0 && d.texture->height() > 0) {
        float k = std::min(r.width / d.texture->width(), r.height / d.texture->height());
        float iw = d.texture->width() * k, ih = d.texture->height() * k;
        d.dst = {r.x + (r.width - iw) / 2, r.y + (r.height - ih) / 2, iw, ih};
      }
      out.commands.push_back(std::move(d));
    }
    if (auto* t = o->GetComponent<Text>(); t && t->enabled() && !t->text.empty()) {
      DrawCommand d;
      d.kind = DrawCommand::Kind::Text;
      d.dst = r;
      d.text = t->text;
      d.color = t->color;
      d.fontSize = t->fontSize * UiScale(w, h);
      d.align = t->alignment == "left" ? -1 : t->alignment == "right" ? 1 : 0;
      d.wrap = t->wrap;
      d.bold = t->bold;
      out.commands.push_back(std::move(d));
    }
  }
}

void World::DispatchPress(float x, float y) {
  const int w = device_.ScreenWidth(), h = device_.ScreenHeight();
  // The topmost interface button takes the press.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    GameObject& o = **it;
    if (o.destroyed_ || !o.activeInHierarchy()) continue;
    auto b = o.GetComponentShared<Button>();
    if (!b || !b->isActiveAndEnabled() || !b->interactable) continue;
    if (UiRect(o, w, h).Contains(x, y)) {
      pressedButton_ = b;
      return;
    }
  }
  Camera* cam = Camera::main();
  if (!cam) return;
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay({x, y, 0}), hit) || !hit.collider) return;
  GameObject* target = hit.collider->gameObject();
  if (!target) return;
  auto keep = target->shared();
  auto comps = target->components();
  for (auto& c : comps)
    if (c->isActiveAndEnabled() && c->started_) c->OnMouseDown();
}

void World::DispatchRelease(float x, float y) {
  auto b = std::static_pointer_cast<Button>(pressedButton_.lock());
  pressedButton_.reset();
  if (!b || !b->gameObject() || !b->isActiveAndEnabled()) return;
  if (UiRect(*b->gameObject(), device_.ScreenWidth(), device_.ScreenHeight()).Contains(x, y)) b->Click();
}

}  // namespace hj
