// Effects: plays kept on game time, and what they add to the draw list.
#include "platform/effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/effect_drawing.h"
#include "engine/layout.h"
#include "engine/world.h"
#include "platform/registry.h"

namespace hj {

void Effect::Describe(Describer<Effect>& d) {
  d.Field("duration", &Effect::duration)
      .Field("bounce", &Effect::bounce)
      .Field("shake", &Effect::shake)
      .Field("shakes", &Effect::shakes)
      .Field("wobble", &Effect::wobble)
      .Field("halo", &Effect::halo)
      .Field("haloScale", &Effect::haloScale)
      .Field("particle", &Effect::particle)
      .Field("particleCount", &Effect::particleCount)
      .Field("acrossScreen", &Effect::acrossScreen)
      .Field("particleSpeed", &Effect::particleSpeed)
      .Field("particleLife", &Effect::particleLife)
      .Field("particleSize", &Effect::particleSize)
      .Field("gravity", &Effect::gravity)
      .Field("text", &Effect::text)
      .Field("textSize", &Effect::textSize)
      .Field("textColor", &Effect::textColor)
      .StateGetter("running", FieldKind::Bool, [](const Effect& e) { return e.running(); })
      .StateGetter("runningOn", FieldKind::StringList, [](const Effect& e) { return e.RunningOn(); })
      .Operation("Play", &Effect::PlayHere);
}

namespace {
double Now() { return World::Current() ? World::Current()->gameSeconds() : 0.0; }
// Particles start a little apart, so a burst reads as a burst.
constexpr float kStagger = 0.25f;
}  // namespace

float Effect::Length() const {
  float length = std::max(duration, 0.0f);
  if (particle && particleCount > 0) length = std::max(length, particleLife + (acrossScreen ? kStagger : 0.0f));
  return length;
}

void Effect::Play(SceneObject* target) {
  if (!target) target = owner();
  if (!target) return;
  std::erase_if(plays_, [&](const Running& r) { return r.target.lock().get() == target; });
  plays_.push_back({target->shared(), Now(), nextSeed_++});
}

const std::vector<Effect::Running>& Effect::Plays(double now) {
  const double length = Length();
  std::erase_if(plays_, [&](const Running& r) {
    auto t = r.target.lock();
    return !t || t->destroyed() || now - r.start >= length;
  });
  return plays_;
}

bool Effect::running() const {
  const double now = Now(), length = Length();
  return std::any_of(plays_.begin(), plays_.end(), [&](const Running& r) {
    auto t = r.target.lock();
    return t && !t->destroyed() && now - r.start < length;
  });
}

std::vector<std::string> Effect::RunningOn() const {
  std::vector<std::string> out;
  const double now = Now(), length = Length();
  for (const auto& r : plays_)
    if (auto t = r.target.lock(); t && !t->destroyed() && now - r.start < length) out.push_back(t->name());
  return out;
}

// Drawing ---------------------------------------------------------------------

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// A number in [0, 1) from a play's seed and a particle's index.
float Hash01(unsigned seed, unsigned i, unsigned salt) {
  unsigned long long z = (static_cast<unsigned long long>(seed) << 32) ^ (i * 0x9E3779B97F4A7C15ull) ^ salt;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}
}  // namespace

ElementMotion EffectMotion(const Effect& e, double elapsed) {
  ElementMotion m;
  if (e.duration <= 0 || elapsed >= e.duration) return m;
  const float t = static_cast<float>(elapsed / e.duration);
  const float fade = 1 - t;
  m.scale = 1 + e.bounce * std::sin(kPi * t);
  m.dx = e.shake * std::sin(2 * kPi * e.shakes * t) * fade;
  m.rotation = e.wobble * std::sin(4 * kPi * t) * fade;
  return m;
}

void EffectOverlay(const Effect& e, const Effect::Running& play, double elapsed, const Rect& target, int w, int h,
                   std::vector<DrawCommand>& out) {
  const float s = UiScale(w, h);
  // Across the screen means across the scene's area (a portrait window's bands stay still).
  const Rect area = SceneArea(w, h);
  const float cx = target.x + target.width / 2, cy = target.y + target.height / 2;
  const float t = e.duration > 0 ? static_cast<float>(elapsed / e.duration) : 1;
  if (e.halo && t < 1) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Image;
    d.texture = e.halo->texture();
    const float size = std::max(target.width, target.height) * e.haloScale;
    d.dst = {cx - size / 2, cy - size / 2, size, size};
    d.color.a = std::sin(kPi * t);
    out.push_back(std::move(d));
  }
  if (e.particle && e.particleCount > 0) {
    const float life = std::max(e.particleLife, 0.01f);
    for (int i = 0; i < e.particleCount; ++i) {
      const unsigned k = static_cast<unsigned>(i);
      const float delay = e.acrossScreen ? Hash01(play.seed, k, 1) * kStagger : 0.0f;
      const float pt = static_cast<float>(elapsed) - delay;
      if (pt < 0 || pt >= life) continue;
      const float speed = e.particleSpeed.x + (e.particleSpeed.y - e.particleSpeed.x) * Hash01(play.seed, k, 2);
      float x, y;
      if (e.acrossScreen) {
        x = area.x + (i + Hash01(play.seed, k, 3)) / e.particleCount * area.width;
        y = area.y - e.particleSize * s;
        x += (Hash01(play.seed, k, 4) - 0.5f) * speed * 0.5f * pt * s;
        y += (speed * pt + 0.5f * e.gravity * pt * pt) * s;
      } else {
        const float angle = 2 * kPi * (i + Hash01(play.seed, k, 3) * 0.6f) / e.particleCount;
        x = cx + std::cos(angle) * speed * pt * s;
        y = cy + (std::sin(angle) * speed * pt + 0.5f * e.gravity * pt * pt) * s;
      }
      const float age = pt / life;
      const float size = e.particleSize * s * (1 - 0.4f * age);
      DrawCommand d;
      d.kind = DrawCommand::Kind::Image;
      d.texture = e.particle->texture();
      d.dst = {x - size / 2, y - size / 2, size, size};
      d.color.a = 1 - age * age;
      d.rotation = (Hash01(play.seed, k, 5) - 0.5f) * 360 * pt;
      out.push_back(std::move(d));
    }
  }
  if (!e.text.empty() && t < 1) {
    // Pops in a little too large, settles, and fades at the end.
    const float pop = t < 0.15f ? 0.6f + 0.5f * (t / 0.15f) : t < 0.25f ? 1.1f - (t - 0.15f) : 1.0f;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    const float tw = e.acrossScreen ? area.width : std::max(target.width * 2, 200 * s);
    const float th = e.textSize * s * 1.6f;
    const float tx = e.acrossScreen ? area.x + area.width / 2 : cx;
    const float ty = e.acrossScreen ? area.y + area.height / 2 : cy;
    d.dst = {tx - tw / 2, ty - th / 2, tw, th};
    d.text = e.text;
    d.fontSize = e.textSize * s * pop;
    d.color = e.textColor;
    d.color.a *= t > 0.7f ? (1 - t) / 0.3f : 1.0f;
    d.bold = true;
    d.wrap = false;
    // A soft shadow keeps it readable over any picture.
    DrawCommand shadow = d;
    shadow.dst.x += 3 * s;
    shadow.dst.y += 3 * s;
    shadow.color = {0.2f, 0.12f, 0.35f, 0.35f * d.color.a};
    out.push_back(std::move(shadow));
    out.push_back(std::move(d));
  }
}

}  // namespace hj
