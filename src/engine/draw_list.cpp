// Turns the scene into draw commands, back to front.
#include <algorithm>
#include <cmath>

#include "engine/effect_drawing.h"
#include "engine/layout.h"
#include "engine/world.h"
#include "platform/drawable.h"
#include "platform/effect.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hj {

namespace {
bool IsUi(const SceneObject& o) {
  return o.Get<Image>() || o.Get<Text>() || o.Get<Button>();
}

// Nine pieces of a framed picture: corners at their own size (times the
// interface scale), edges stretched along one axis, the middle along both.
// A frame too small for its corners shrinks them alike in both directions,
// so a short pill keeps round ends instead of squashed ones.
void AddSliced(const DrawCommand& whole, float border, float scale, std::vector<DrawCommand>& out) {
  const float tw = static_cast<float>(whole.texture->width()), th = static_cast<float>(whole.texture->height());
  float bx = std::min(border, tw / 2), by = std::min(border, th / 2);
  float fit = 1;
  if (bx * scale > 0) fit = std::min(fit, whole.dst.width / 2 / (bx * scale));
  if (by * scale > 0) fit = std::min(fit, whole.dst.height / 2 / (by * scale));
  float dx = bx * scale * fit, dy = by * scale * fit;
  const float sx[4] = {0, bx, tw - bx, tw}, sy[4] = {0, by, th - by, th};
  const Rect& r = whole.dst;
  const float px[4] = {r.x, r.x + dx, r.x + r.width - dx, r.x + r.width};
  const float py[4] = {r.y, r.y + dy, r.y + r.height - dy, r.y + r.height};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (sx[i + 1] <= sx[i] || sy[j + 1] <= sy[j] || px[i + 1] <= px[i] || py[j + 1] <= py[j]) continue;
      DrawCommand piece = whole;
      piece.src = {sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      piece.dst = {px[i], py[j], px[i + 1] - px[i], py[j + 1] - py[j]};
      out.push_back(std::move(piece));
    }
}

using ObjectList = std::vector<std::shared_ptr<SceneObject>>;

bool Shows(const SceneObject& o) { return !o.destroyed() && o.activeInTree(); }

// World renderers as the main camera shows them, back to front by sorting
// order then depth.
void AddWorldPictures(const ObjectList& objects, const Camera& cam, const Rect& area, std::vector<DrawCommand>& out) {
  struct Item {
    const Drawable* r;
    float z;
    std::size_t order;
  };
  std::vector<Item> items;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto& o = objects[i];
    if (!Shows(*o)) continue;
    if (auto* r = o->Get<Drawable>(); r && r->enabled())
      items.push_back({r, o->position().z, i});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.r->drawOrder != b.r->drawOrder) return a.r->drawOrder < b.r->drawOrder;
    return a.z > b.z;  // larger z is farther from the camera
  });
  for (const auto& it : items) {
    const SceneObject& o = *it.r->owner();
    TexturePtr tex = it.r->material().texture;
    Vector2 size{1, 1};
    Color tint = it.r->material().color;
    bool multiply = false;
    if (auto* sr = dynamic_cast<const WorldPicture*>(it.r)) {
      if (sr->sprite) tex = sr->sprite->texture();
      size = sr->size;
      if ((size.x == 0 || size.y == 0) && tex) size = {tex->width() / 100.0f, tex->height() / 100.0f};
      tint = sr->color;
      multiply = sr->multiply;
    } else if (auto* mr = dynamic_cast<const TexturedQuad*>(it.r)) {
      size = mr->size;
    }
    if (!tex) continue;
    Vector3 sc = o.worldScale();
    float ww = size.x * std::fabs(sc.x), wh = size.y * std::fabs(sc.y);
    Vector3 c = cam.WorldToScreen(o.position());
    float ppu = area.height / (2.0f * cam.halfHeight);
    DrawCommand d;
    d.kind = DrawCommand::Kind::Image;
    d.dst = {c.x - ww * ppu / 2, c.y - wh * ppu / 2, ww * ppu, wh * ppu};
    d.texture = tex;
    d.color = tint;
    d.rotation = -o.rotation().z;
    d.flipX = sc.x < 0;
    d.flipY = sc.y < 0;
    d.multiply = multiply;
    out.push_back(std::move(d));
  }
}

// The effects playing now: how each moves its element, and what it draws over it.
struct PlayingEffects {
  struct Moved {
    const SceneObject* target;
    Rect rect;
    ElementMotion motion;
    float scale;
  };
  struct Shown {
    Effect* effect;
    Effect::Running play;
    Rect rect;
  };
  std::vector<Moved> moved;
  std::vector<Shown> shown;

  PlayingEffects(const ObjectList& objects, double now, int w, int h) {
    for (const auto& o : objects) {
      if (!Shows(*o)) continue;
      for (const auto& c : o->components()) {
        auto* e = dynamic_cast<Effect*>(c.get());
        if (!e || !e->isLive()) continue;
        for (const auto& play : e->Plays(now)) {
          auto target = play.target.lock();
          if (!target || !target->activeInTree()) continue;
          const double elapsed = now - play.start;
          const UiPlace place = PlaceUi(*target, w, h);
          moved.push_back({target.get(), place.rect, EffectMotion(*e, elapsed), place.scale});
          shown.push_back({e, play, place.rect});
        }
      }
    }
  }

  // An element moves with every effect on it or on an element it sits in.
  void Move(const SceneObject& o, Rect& r, float& rotation, float& textScale) const {
    for (const SceneObject* a = &o; a; a = a->parent())
      for (const auto& m : moved) {
        if (m.target != a) continue;
        const float cx = m.rect.x + m.rect.width / 2, cy = m.rect.y + m.rect.height / 2;
        r = {cx + (r.x - cx) * m.motion.scale + m.motion.dx * m.scale, cy + (r.y - cy) * m.motion.scale,
             r.width * m.motion.scale, r.height * m.motion.scale};
        rotation += m.motion.rotation;
        textScale *= m.motion.scale;
      }
  }
};

// One interface element's picture and text, at `place` as laid out and at
// `r` as its effects move it; `held`: its button is pressed.
void AddInterfaceElement(const SceneObject& o, const UiPlace& place, const Rect& r, float rotation, float textScale,
                         bool held, std::vector<DrawCommand>& out) {
  const Rect& own = place.rect;
  if (auto* img = o.Get<Image>(); img && img->enabled() && img->sprite) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Image;
    d.texture = img->sprite->texture();
    d.color = img->color;
    d.dst = img->keepAspect ? FitInside(r, static_cast<float>(d.texture->width()),
                                            static_cast<float>(d.texture->height()))
                                : r;
    d.rotation = rotation;
    // A held button shows it is pressed.
    if (held) {
      d.color.r *= 0.8f;
      d.color.g *= 0.8f;
      d.color.b *= 0.8f;
    }
    if (img->slice > 0 && !img->keepAspect)
      AddSliced(d, img->slice, place.scale, out);
    else
      out.push_back(std::move(d));
  }
  if (auto* t = o.Get<Text>(); t && t->enabled() && !t->text.empty()) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    // A moved text keeps its own box, following the motion's centre, and
    // grows its letters inside it: a text set against an edge stays inside.
    d.dst = {own.x + (r.x + r.width / 2) - (own.x + own.width / 2),
             own.y + (r.y + r.height / 2) - (own.y + own.height / 2), own.width, own.height};
    d.text = t->text;
    d.color = t->color;
    d.fontSize = t->fontSize * place.scale * textScale;
    d.align = t->alignment == "left" ? -1 : t->alignment == "right" ? 1 : 0;
    d.wrap = t->wrap;
    d.bold = t->bold;
    out.push_back(std::move(d));
  }
}

// Cuts the commands from `first` on at `clip`'s edges.
void ClipCommands(const Rect& clip, std::size_t first, std::vector<DrawCommand>& commands) {
  for (std::size_t i = first; i < commands.size(); ++i) {
    Rect& c = commands[i].clip;
    const float x0 = std::max(c.x, clip.x), y0 = std::max(c.y, clip.y);
    const float x1 = std::min(c.x + c.width, clip.x + clip.width), y1 = std::min(c.y + c.height, clip.y + clip.height);
    c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
}
}  // namespace

void World::BuildDrawList(DrawList& out) {
  const int w = device_.ScreenWidth(), h = device_.ScreenHeight();
  const std::size_t first = out.commands.size();
  Camera* cam = Camera::Main();
  if (cam) {
    out.clearColor = cam->backgroundColor;
    AddWorldPictures(objects_, *cam, SceneArea(w, h), out.commands);
  }

  // Interface elements in scene order, over the world, moved by the effects on them.
  PlayingEffects effects(objects_, gameSeconds_, w, h);
  for (const auto& o : objects_) {
    if (!Shows(*o) || !IsUi(*o)) continue;
    const UiPlace place = PlaceUi(*o, w, h);
    Rect r = place.rect;
    float rotation = 0, textScale = 1;
    if (!effects.moved.empty()) effects.Move(*o, r, rotation, textScale);
    const auto* button = o->Get<Button>();
    const bool held = button && pointerHeld_ && pressedButton_.lock().get() == button;
    AddInterfaceElement(*o, place, r, rotation, textScale, held, out.commands);
  }
  for (const auto& sh : effects.shown)
    EffectOverlay(*sh.effect, sh.play, gameSeconds_ - sh.play.start, sh.rect, w, h, out.commands);

  // A portrait window's bands stay the background colour: the scene is cut
  // at its area's edges (a panel waiting below it, the world beyond it).
  if (h > w) ClipCommands(SceneClip(w, h), first, out.commands);
}

}  // namespace hj
