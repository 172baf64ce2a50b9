#include "decorations/painter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/game_controller.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/process_state.h"
#include "platform/registry.h"

namespace {

// The run's painted pages, by the store path of their line art, and the page
// last shown: leaving the page and coming back finds them as they were.
// Kept as runs of one colour: a page of flat colours takes a few KiB, not a MiB.
struct Runs {
  std::vector<std::uint32_t> lengths, colours;
  std::size_t pixels = 0;
};
Runs Pack(const std::vector<std::uint8_t>& px) {
  Runs r;
  r.pixels = px.size() / 4;
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    const std::uint32_t c = px[i] | (px[i + 1] << 8) | (px[i + 2] << 16) | (static_cast<std::uint32_t>(px[i + 3]) << 24);
    if (!r.colours.empty() && r.colours.back() == c) {
      ++r.lengths.back();
    } else {
      r.colours.push_back(c);
      r.lengths.push_back(1);
    }
  }
  return r;
}
std::vector<std::uint8_t> Unpack(const Runs& r) {
  std::vector<std::uint8_t> px;
  px.reserve(r.pixels * 4);
  for (std::size_t k = 0; k < r.colours.size(); ++k)
    for (std::uint32_t n = 0; n < r.lengths[k]; ++n)
      for (int b = 0; b < 4; ++b) px.push_back(static_cast<std::uint8_t>(r.colours[k] >> (8 * b)));
  return px;
}

struct Book {
  std::map<std::string, Runs> paint;
  int page = 0;
};
Book& TheBook() {
  static Book book;
  return book;
}
const bool kRegistered = hj::ProcessState::AddReset("Painter", [] { Painter::ResetSharedState(); });

std::uint8_t To8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Dark enough to be a line of the outline, not paper.
bool IsLine(const std::vector<std::uint8_t>& px, std::size_t i) {
  return px[i + 3] >= 128 && (px[i] * 299 + px[i + 1] * 587 + px[i + 2] * 114) < 128 * 1000;
}

// The outline's lines, read at their own size, as walls of a w x h layer.
class OutlineWalls {
 public:
  OutlineWalls(const hj::WorldPicture* outline, int w, int h) : w_(w), h_(h) {
    if (!outline || !outline->sprite || !outline->sprite->texture()->data()) return;
    const auto& data = outline->sprite->texture()->data();
    lines_ = data->pixels();
    lw_ = data->width;
    lh_ = data->height;
  }

  bool Any() const { return lines_ != nullptr; }

  bool At(int tx, int ty) const {
    if (!lines_) return false;
    const int lx = std::min(lw_ - 1, tx * lw_ / w_), ly = std::min(lh_ - 1, ty * lh_ / h_);
    return IsLine(*lines_, (static_cast<std::size_t>(ly) * lw_ + lx) * 4);
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> lines_;
  int w_, h_, lw_ = 0, lh_ = 0;
};

// The texels a fill reached, and the box around them.
struct Filled {
  int minX, minY, maxX, maxY, count = 0;
};

// Paints `colour` over the texel (x, y) of a w x h picture and over every
// texel reached from it side by side through texels that `joins` lets in.
template <class Joins>
Filled FloodFill(std::vector<std::uint8_t>& px, int w, int h, int x, int y, const std::uint8_t (&colour)[4],
                 Joins joins) {
  Filled f{x, y, x, y};
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
  std::vector<int> todo{y * w + x};
  seen[static_cast<std::size_t>(y * w + x)] = 1;
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    const int tx = at % w, ty = at / w;
    std::copy(colour, colour + 4, px.begin() + static_cast<long>(at) * 4);
    ++f.count;
    f.minX = std::min(f.minX, tx), f.maxX = std::max(f.maxX, tx);
    f.minY = std::min(f.minY, ty), f.maxY = std::max(f.maxY, ty);
    const int nx[4] = {tx - 1, tx + 1, tx, tx}, ny[4] = {ty, ty, ty - 1, ty + 1};
    for (int k = 0; k < 4; ++k) {
      if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
      const int n = ny[k] * w + nx[k];
      if (seen[static_cast<std::size_t>(n)]) continue;
      seen[static_cast<std::size_t>(n)] = 1;
      if (joins(nx[k], ny[k], static_cast<std::size_t>(n) * 4)) todo.push_back(n);
    }
  }
  return f;
}

// The paint layer under the pointer, and where the ray met it. Only a
// textured quad holds a private copy of its texture: a world picture shows
// the store's own picture, which other elements share.
hj::TexturedQuad* PaintableUnderPointer(const hj::Camera& cam, hj::RayHit& hit) {
  if (!hj::Physics::CastRay(cam.RayThroughScreen(hj::Input::PointerPosition()), hit) || !hit.collider ||
      !hit.collider->owner())
    return nullptr;
  return hit.collider->owner()->Get<hj::TexturedQuad>();
}

}  // namespace

void Painter::ResetSharedState() { TheBook() = Book{}; }

void Painter::Describe(hj::Describer<Painter>& d) {
  (void)kRegistered;
  d.Field("brushWidth", &Painter::brushWidth)
      .Field("layer", &Painter::layer)
      .Field("outline", &Painter::outline)
      .Field("pages", &Painter::pages)
      .Field("pnlClear", &Painter::pnlClear)
      .Field("btnBrush", &Painter::btnBrush)
      .Field("btnFill", &Painter::btnFill)
      .Field("textPage", &Painter::textPage)
      .State("filling", &Painter::filling_)
      .State("page", &Painter::page_)
      .State("canUndo", &Painter::canUndo_)
      .State("texelsPainted", &Painter::texelsPainted_)
      .State("lastTexel", &Painter::lastTexel_)
      .State("lastColor", &Painter::lastColor_)
      .Operation("UseBrush", &Painter::UseBrush)
      .Operation("UseFill", &Painter::UseFill)
      .Operation("Undo", &Painter::Undo)
      .Operation("Button_Clear_Click", &Painter::Button_Clear_Click)
      .Operation("Button_ClearYes_Click", &Painter::Button_ClearYes_Click)
      .Operation("Button_ClearNo_Click", &Painter::Button_ClearNo_Click)
      .Operation("NextPage", &Painter::NextPage)
      .Operation("PreviousPage", &Painter::PreviousPage);
}

hj::TexturedQuad* Painter::Layer() const { return layer.get(); }

void Painter::OnStart() {
  if (pnlClear) pnlClear->SetActive(false);
  if (!pages.empty()) ShowPage(std::clamp(TheBook().page, 0, static_cast<int>(pages.size()) - 1));
  MarkTool();
}

void Painter::OnDestroyed() { KeepPage(); }

void Painter::KeepPage() {
  hj::TexturedQuad* quad = Layer();
  if (pages.empty() || !quad || !quad->material().texture) return;
  if (auto px = quad->material().texture->CurrentPixels())
    TheBook().paint[pages[static_cast<std::size_t>(page_)]] = Pack(*px);
}

void Painter::ShowPage(int page) {
  if (pages.empty()) return;
  const int n = static_cast<int>(pages.size());
  page = ((page % n) + n) % n;
  page_ = page;
  TheBook().page = page;
  const std::string& path = pages[static_cast<std::size_t>(page)];
  if (outline) {
    outline->sprite = hj::Store::LoadSprite(path);
    outline->material().texture = outline->sprite ? outline->sprite->texture() : nullptr;
  }
  if (hj::TexturedQuad* quad = Layer(); quad && quad->material().texture) {
    hj::Texture& t = *quad->material().texture;
    auto kept = TheBook().paint.find(path);
    std::vector<std::uint8_t> px;
    if (kept != TheBook().paint.end() && kept->second.pixels == static_cast<std::size_t>(t.width()) * t.height()) {
      px = Unpack(kept->second);
    } else {
      px.assign(static_cast<std::size_t>(t.width()) * t.height() * 4, 255);  // white paper
    }
    t.SetPixels(px);
    t.Apply();
  }
  canUndo_ = false;
  undo_.clear();
  if (textPage) textPage->SetText(std::to_string(page + 1) + " / " + std::to_string(n));
}

void Painter::NextPage() {
  KeepPage();
  ShowPage(page_ + 1);
}

void Painter::PreviousPage() {
  KeepPage();
  ShowPage(page_ - 1);
}

void Painter::MarkTool() {
  // The chosen tool stands out: a little larger than the other.
  auto mark = [](const hj::Ref<hj::SceneObject>& b, bool on) {
    if (b) b->SetLocalScale(on ? hj::Vector3{1.2f, 1.2f, 1} : hj::Vector3{1, 1, 1});
  };
  mark(btnBrush, !filling_);
  mark(btnFill, filling_);
}

void Painter::UseBrush() {
  filling_ = false;
  MarkTool();
}

void Painter::UseFill() {
  filling_ = true;
  MarkTool();
}

void Painter::Snapshot(const hj::Texture& t) {
  auto px = t.CurrentPixels();
  if (!px) return;
  undo_ = *px;
  canUndo_ = true;
}

void Painter::Undo() {
  hj::TexturedQuad* quad = Layer();
  if (!canUndo_ || !quad || !quad->material().texture) return;
  hj::Texture& t = *quad->material().texture;
  if (!t.SetPixels(undo_)) return;
  t.Apply();
  canUndo_ = false;
  undo_.clear();
}

void Painter::Button_Clear_Click() {
  if (pnlClear) {
    pnlClear->SetActive(true);
  } else {
    Button_ClearYes_Click();
  }
}

void Painter::Button_ClearYes_Click() {
  if (pnlClear) pnlClear->SetActive(false);
  hj::TexturedQuad* quad = Layer();
  if (!quad || !quad->material().texture) return;
  hj::Texture& t = *quad->material().texture;
  Snapshot(t);
  t.SetPixels(std::vector<std::uint8_t>(static_cast<std::size_t>(t.width()) * t.height() * 4, 255));
  t.Apply();
}

void Painter::Button_ClearNo_Click() {
  if (pnlClear) pnlClear->SetActive(false);
}

void Painter::Stamp(hj::Texture& t, hj::Vector2 from, hj::Vector2 to, hj::Color c) {
  // Every texel whose centre lies within the brush's radius of the segment,
  // and the one under the finger even for the finest brush.
  const float r = std::max(0.5f, brushWidth / 2);
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(from.x, to.x) - r)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(from.y, to.y) - r)));
  const int x1 = std::min(t.width() - 1, static_cast<int>(std::ceil(std::max(from.x, to.x) + r)));
  const int y1 = std::min(t.height() - 1, static_cast<int>(std::ceil(std::max(from.y, to.y) + r)));
  const float dx = to.x - from.x, dy = to.y - from.y, len2 = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float px = x + 0.5f - from.x, py = y + 0.5f - from.y;
      const float k = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
      const float ex = px - k * dx, ey = py - k * dy;
      if (ex * ex + ey * ey <= r * r && t.SetPixel(x, y, c)) ++texelsPainted_;
    }
  const int ux = std::clamp(static_cast<int>(to.x), 0, t.width() - 1), uy = std::clamp(static_cast<int>(to.y), 0, t.height() - 1);
  if (t.SetPixel(ux, uy, c)) ++texelsPainted_;
  lastTexel_ = {static_cast<float>(ux), static_cast<float>(uy)};
}

void Painter::Fill(hj::Texture& t, int x, int y, hj::Color c) {
  auto current = t.CurrentPixels();
  if (!current) return;
  std::vector<std::uint8_t> px = *current;
  const int w = t.width(), h = t.height();
  // The region is bounded by the outline's lines, drawn at its own size over
  // the layer; without an outline, by other colours of the layer itself.
  const OutlineWalls walls(outline.get(), w, h);
  if (walls.At(x, y)) return;  // the outline itself never fills
  const std::size_t start = (static_cast<std::size_t>(y) * w + x) * 4;
  const std::uint8_t seed[4] = {px[start], px[start + 1], px[start + 2], px[start + 3]};
  const auto joins = [&](int tx, int ty, std::size_t i) {
    return !walls.At(tx, ty) && (walls.Any() || std::equal(seed, seed + 4, px.begin() + static_cast<long>(i)));
  };
  const std::uint8_t fill[4] = {To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
  const Filled f = FloodFill(px, w, h, x, y, fill, joins);
  t.SetPixels(px, f.minX, f.minY, f.maxX - f.minX + 1, f.maxY - f.minY + 1);
  texelsPainted_ += f.count;
  lastTexel_ = {static_cast<float>(x), static_cast<float>(y)};
}

void Painter::EachFrame() {
  // A press on a button (a tool, the question over the page) is the button's.
  const bool pressed = hj::Input::PointerHeld(0) && !hj::Input::PointerOnButton();
  const bool wentDown = pressed && !wasPressed_;
  wasPressed_ = pressed;
  if (!pressed) {
    stroking_ = false;
    return;
  }
  auto* cam = Get<hj::Camera>();
  if (!cam) return;
  hj::RayHit hit;
  hj::TexturedQuad* quad = PaintableUnderPointer(*cam, hit);
  const hj::TexturePtr texture = quad ? quad->material().texture : nullptr;
  if (!texture || texture->width() <= 0 || texture->height() <= 0) {
    stroking_ = false;  // off the page: the line starts again where the finger comes back
    return;
  }
  const hj::Vector2 at{hit.texturePoint.x * static_cast<float>(texture->width()),
                       hit.texturePoint.y * static_cast<float>(texture->height())};
  const hj::Color colour = GameController::GameColor();
  lastColor_ = colour;
  if (!filling_)
    StrokeTo(quad, *texture, at, colour);
  else if (wentDown)  // a tap fills once
    FillAt(*texture, at, colour);
}

// The fill tool's tap: one fill where it lands, undone as one step.
void Painter::FillAt(hj::Texture& t, hj::Vector2 at, hj::Color colour) {
  Snapshot(t);
  Fill(t, std::clamp(static_cast<int>(at.x), 0, t.width() - 1), std::clamp(static_cast<int>(at.y), 0, t.height() - 1),
       colour);
  t.Apply();
}

// The brush: a stroke starts (undone as one step) when the finger comes down
// or moves onto another layer, and paints on from where the finger was.
void Painter::StrokeTo(const hj::TexturedQuad* quad, hj::Texture& t, hj::Vector2 at, hj::Color colour) {
  if (!stroking_ || strokeLayer_ != quad) {
    Snapshot(t);
    stroking_ = true;
    strokeLayer_ = quad;
    last_ = at;
  }
  Stamp(t, last_, at, colour);
  last_ = at;
  t.Apply();
}
