#include "backends/sdl/canvas.h"

#include "backends/sdl/large_blocks.h"
#include "backends/sdl/resample.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace hj {

namespace {
// Copies of pictures and texts go when their picture goes or when the
// budget below needs their room, never for age alone: a child may look at
// one item for a minute, and the way back to the board it came from should
// not decode and resample every picture of it again. Nor does knowing
// whether a part is of one colour (a few bytes, gone with its picture):
// forgotten, every picture would be decoded again to check.
// The longest idle count kept (a copy unused for a year of frames is as
// old as one unused for this long).
constexpr int kMostIdle = 1 << 30;
// Copies of pictures and texts not drawn in this frame are kept up to one
// and a half screens of pixels: a child hopping through scenes never has
// every scene's art held, and what the last scene showed (a board's
// background and its pictures come to 1.4 screens) still fits at every
// size, so the way back to it neither decodes nor resamples. One screen is
// too little: the board's pictures go and are decoded again (31 ms back to
// the board at 800x480, 59 ms at 3840x2160).
constexpr std::size_t kIdleHalfScreens = 3;
// A copy shown for no more than this many frames before the picture (or
// text) was drawn at another size is a step of a growing or shrinking one.
constexpr int kStepFrames = 3;

Uint8 To8(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Pixel edges of a float rectangle; rounding both edges keeps neighbours
// seamless and makes the result independent of where the rectangle starts.
// A coordinate kept far inside int range (and NaN made 0) before rounding.
int Px(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -1e8, 1e8)));
}

SDL_Rect Snap(const Rect& r) {
  int x0 = Px(r.x), y0 = Px(r.y);
  int x1 = Px(static_cast<double>(r.x) + r.width), y1 = Px(static_cast<double>(r.y) + r.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Resamples into a part of a streaming texture, in place; false if it
// cannot be locked. `opaque` tells whether every pixel written is opaque.
bool ResampleInto(SDL_Texture* t, const SDL_Rect& at, RowReader& rows, const SDL_Rect& part, int dw, int dh,
                  const SDL_Rect& window, bool& opaque) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(t, &at, &pixels, &pitch) != 0) return false;
  opaque = Resample(rows, part, dw, dh, window, static_cast<Uint8*>(pixels), pitch);
  SDL_UnlockTexture(t);
  return true;
}

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect i{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &i)) return {0, 0, 0, 0};
  return i;
}

// The box a rectangle turned about its centre covers, with a pixel to
// spare on each side for the rotator's rounding.
SDL_Rect TurnedBox(const SDL_Rect& r, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0, c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
  const double w = r.w * c + r.h * s, h = r.w * s + r.h * c;
  const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
  const int x0 = static_cast<int>(std::floor(cx - w / 2)) - 2, y0 = static_cast<int>(std::floor(cy - h / 2)) - 2;
  const int x1 = static_cast<int>(std::ceil(cx + w / 2)) + 2, y1 = static_cast<int>(std::ceil(cy + h / 2)) + 2;
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void MergeRects(std::vector<SDL_Rect>& rects) {
  std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
  // Two areas become one when the one costs little more to paint than the
  // two: painting an area again is harmless, so overlap is allowed.
  constexpr long kSlack = 64 * 64;
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < rects.size() && !joined; ++j) {
        SDL_Rect u = Union(rects[i], rects[j]);
        if (Area(u) <= Area(rects[i]) + Area(rects[j]) + kSlack) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
  }
  // Many scattered areas: one box is cheaper to present than many.
  constexpr std::size_t kMostRects = 16;
  if (rects.size() > kMostRects) {
    SDL_Rect u = rects[0];
    for (const auto& r : rects) u = Union(u, r);
    rects.assign(1, u);
  }
}

SoftwareCanvas::SoftwareCanvas(int width, int height) {
  // The copies made at every change of scene are SDL's largest blocks:
  // in large pages they are not faulted in page by page.
  AdviseSdlLargeBlocks();
  MakeTarget(width, height);
}

SoftwareCanvas::~SoftwareCanvas() {
  // Textures belong to the renderer: release them first.
  pictures_.clear();
  scaled_.clear();
  colours_.clear();
  texts_.clear();
  renderer_.reset();
}

void SoftwareCanvas::DropTarget() {
  last_.clear();
  pictures_.clear();
  scaled_.clear();
  colours_.clear();
  texts_.clear();
  renderer_.reset();
  own_.reset();
  target_ = nullptr;
  paintAll_ = true;
}

void SoftwareCanvas::MakeTarget(int width, int height) {
  DropTarget();
  own_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888));
  UseTarget(own_.get());
}

void SoftwareCanvas::DrawInto(SDL_Surface* target) {
  DropTarget();
  drawingInto_ = target != nullptr;
  if (target) UseTarget(target);
}

void SoftwareCanvas::UseTarget(SDL_Surface* target) {
  target_ = target;
  if (!target_) return;
  renderer_.reset(SDL_CreateSoftwareRenderer(target_));
  if (renderer_) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderFlush(renderer_.get());
  }
}

void SoftwareCanvas::Resize(int width, int height) {
  if (drawingInto_ || (own_ && own_->w == width && own_->h == height)) return;
  MakeTarget(width, height);
}

std::pair<SDL_Texture*, bool> SoftwareCanvas::PictureFor(const std::shared_ptr<const ImageData>& data) {
  auto it = pictures_.find(data.get());
  if (it != pictures_.end() && !it->second.data.expired()) {
    it->second.idle = 0;
    return {it->second.texture.get(), it->second.opaque};
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     data->width, data->height);
  if (!t) return {nullptr, false};
  auto rgba = data->pixels();
  if (!rgba) {
    SDL_DestroyTexture(t);
    return {nullptr, false};
  }
  std::vector<Uint8> argb(rgba->size());
  SDL_ConvertPixels(data->width, data->height, SDL_PIXELFORMAT_RGBA32, rgba->data(), data->width * 4,
                    SDL_PIXELFORMAT_ARGB8888, argb.data(), data->width * 4);
  SDL_UpdateTexture(t, nullptr, argb.data(), data->width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  auto& p = pictures_[data.get()];
  p.data = data;
  p.texture.reset(t);
  p.opaque = true;
  for (std::size_t i = 3; i < rgba->size() && p.opaque; i += 4) p.opaque = (*rgba)[i] == 255;
  p.idle = 0;
  return {t, p.opaque};
}

bool SoftwareCanvas::HasCopy(const std::shared_ptr<const ImageData>& data, const SDL_Rect& src, int w, int h,
                             const SDL_Rect& window) const {
  auto it = scaled_.find({data.get(), src.x, src.y, src.w, src.h, w, h, window.x, window.y, window.w, window.h});
  return it != scaled_.end() && !it->second.data.expired() && (it->second.texture || it->second.source);
}

// A copy at drawn size on its way: its texture locked for the resamples to
// write, and what each reads. A large copy from a file is made in bands of
// columns, each band reading the file on its own: its rows come in one order
// only, and decoding them costs a fraction of resampling them.
struct SoftwareCanvas::Making {
  ScaledKey key;
  std::shared_ptr<const ImageData> data;
  std::shared_ptr<const ImageData::Pixels> rgba;
  std::optional<PictureRows> held;
  std::vector<std::unique_ptr<PixelRows>> fileRows;
  std::deque<FileRows> read;
  TexturePtrSdl texture;
  std::vector<ResampleJob> jobs;
};

namespace {
// Copies made at once before an area is painted, and the decoded pixels
// they may read meanwhile: the band threads and the caller are busy, and the
// pixels are held no longer than a few copies' time.
constexpr std::size_t kCopiesOnTheirWay = 4;
constexpr std::size_t kBytesOnTheirWay = std::size_t{1} << 20;
// Output pixels a band of columns of a copy from a file is worth.
constexpr long kColumnBandPixels = 1L << 21;
constexpr int kMostColumnBands = 4;
}  // namespace

std::pair<SDL_Texture*, bool> SoftwareCanvas::ScaledFor(const std::shared_ptr<const ImageData>& data,
                                                         const SDL_Rect& src, int w, int h,
                                                         const SDL_Rect& window) {
  std::pair<SDL_Texture*, bool> done{nullptr, false};
  auto m = StartCopy(data, src, w, h, window, done);
  if (!m) return done;
  ResampleAll(m->jobs);
  return FinishCopy(*m);
}

std::unique_ptr<SoftwareCanvas::Making> SoftwareCanvas::StartCopy(const std::shared_ptr<const ImageData>& data,
                                                                  const SDL_Rect& src, int w, int h,
                                                                  const SDL_Rect& window,
                                                                  std::pair<SDL_Texture*, bool>& done) {
  done = {nullptr, false};
  ScaledKey key{data.get(), src.x, src.y, src.w, src.h, w, h, window.x, window.y, window.w, window.h};
  auto it = scaled_.find(key);
  if (it != scaled_.end() && !it->second.data.expired() && it->second.texture) {
    it->second.idle = 0;
    done = {it->second.texture.get(), it->second.opaque};
    return nullptr;
  }
  // Held as its pixels alone, and now drawn faded or tinted: made as a copy.
  if (it != scaled_.end() && !it->second.texture) scaled_.erase(it);
  auto m = std::make_unique<Making>();
  // Pixels not held now are read row by row from the file where it allows
  // (a background): the copy is made without the whole picture decoded.
  m->rgba = data->heldPixels();
  if (!m->rgba)
    if (auto rows = data->rows()) m->fileRows.push_back(std::move(rows));
  if (m->fileRows.empty() && !m->rgba) m->rgba = data->pixels();
  if (m->fileRows.empty() && !m->rgba) return nullptr;
  if (m->rgba)
    if (auto t = UpdatedFrom(data, *m->rgba, key)) {
      done = *t;
      return nullptr;
    }
  DropSteps(data.get(), src);
  // Streaming: the software renderer hands out the texture's own pixels to
  // resample into.
  m->texture.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, window.w,
                                     window.h));
  void* locked = nullptr;
  int pitch = 0;
  if (!m->texture || SDL_LockTexture(m->texture.get(), nullptr, &locked, &pitch) != 0) return nullptr;
  auto* pixels = static_cast<std::uint8_t*>(locked);
  m->key = key;
  m->data = data;
  if (m->rgba) {
    m->jobs.push_back({&m->held.emplace(*m->rgba, data->width), src, window, w, h, pixels, pitch, false});
    return m;
  }
  const long area = static_cast<long>(window.w) * window.h;
  int bands = static_cast<int>(std::clamp((area + kColumnBandPixels / 2) / kColumnBandPixels, 1L,
                                          static_cast<long>(std::min(kMostColumnBands, window.w))));
  for (int i = 1; i < bands; ++i) {
    auto more = data->rows();
    if (!more) break;
    m->fileRows.push_back(std::move(more));
  }
  bands = static_cast<int>(m->fileRows.size());
  for (int i = 0; i < bands; ++i) {
    const int x0 = static_cast<int>(static_cast<long>(window.w) * i / bands);
    const int x1 = static_cast<int>(static_cast<long>(window.w) * (i + 1) / bands);
    m->jobs.push_back({&m->read.emplace_back(*m->fileRows[static_cast<std::size_t>(i)]), src,
                       {window.x + x0, window.y, x1 - x0, window.h}, w, h, pixels + static_cast<std::size_t>(x0) * 4,
                       pitch, false});
  }
  return m;
}

std::pair<SDL_Texture*, bool> SoftwareCanvas::FinishCopy(Making& m) {
  SDL_UnlockTexture(m.texture.get());
  // A file broken past its header draws nothing, as when decoded whole.
  for (const auto& rows : m.fileRows)
    if (!rows->Finish()) return {nullptr, false};
  SDL_SetTextureBlendMode(m.texture.get(), SDL_BLENDMODE_BLEND);
  const std::shared_ptr<const ImageData>& data = m.data;
  auto& e = scaled_[m.key];
  e.data = data;
  e.texture = std::move(m.texture);
  e.opaque = std::all_of(m.jobs.begin(), m.jobs.end(), [](const ResampleJob& j) { return j.opaque; });
  e.idle = 0;
  // The copy of the whole picture stands in for its decoded pixels (a part
  // leaves them for the other parts drawn beside it).
  const SDL_Rect& src = m.jobs.front().part;
  if (m.rgba && src.x == 0 && src.y == 0 && src.w == data->width && src.h == data->height) {
    auto [at, first] = letGo_.try_emplace(data.get(), data);
    if (first || at->second.expired()) {  // expired: the address is another picture's now
      at->second = data;
      data->LetGoOfPixels();
    }
  }
  return {e.texture.get(), e.opaque};
}

void SoftwareCanvas::MakeCopiesFor(const SDL_Rect& area) {
  // The copies PaintArea would make one by one as it comes to them, decided
  // as it decides, in its order; their resamples made together.
  // A few copies are on their way at a time, finished in order: the decoded
  // pixels they read are held only until then, as when made one by one.
  std::deque<std::unique_ptr<Making>> making;  // outlives the queue: its jobs write there
  ResampleQueue queue;
  std::size_t reading = 0;  // bytes of decoded pixels the copies on their way read
  auto finishOldest = [&] {
    Making& m = *making.front();
    queue.WaitOldest(m.jobs.size());
    if (m.rgba) reading -= m.rgba->size();
    FinishCopy(m);
    making.pop_front();
  };
  for (std::size_t i = TopCover(area).value_or(0); i < next_.size(); ++i) {
    const Painting& p = next_[i];
    if (!p.visible || p.kind != DrawCommand::Kind::Image || !SDL_HasIntersection(&p.bounds, &area)) continue;
    if (p.src.w == p.dst.w && p.src.h == p.dst.h) continue;  // copied as it is
    const SDL_Rect win = ScaledWindow(p);
    if (HasCopy(p.data, p.src, p.dst.w, p.dst.h, win)) continue;
    if (p.rotation == 0 && p.flip == 0 && !p.multiply)
      if (auto argb = OneColour(p.data, p.src); argb && (*argb == 0 || FillMatches(p, *argb))) continue;
    if (SourceFor(p, win)) continue;  // painted from its pixels, no copy
    const ScaledKey key{p.data.get(), p.src.x, p.src.y, p.src.w, p.src.h, p.dst.w, p.dst.h, win.x, win.y, win.w, win.h};
    if (std::any_of(making.begin(), making.end(), [&](const auto& m) { return m->key == key; })) continue;
    std::pair<SDL_Texture*, bool> done;
    // Resampled on the band threads while the next picture is decoded here.
    if (auto m = StartCopy(p.data, p.src, p.dst.w, p.dst.h, win, done)) {
      for (auto& j : m->jobs) queue.Add(j);
      if (m->rgba) reading += m->rgba->size();
      making.push_back(std::move(m));
      while (making.size() > 1 && (making.size() > kCopiesOnTheirWay || reading > kBytesOnTheirWay)) finishOldest();
    }
  }
  while (!making.empty()) finishOldest();
}

std::optional<std::pair<SDL_Texture*, bool>> SoftwareCanvas::UpdatedFrom(const std::shared_ptr<const ImageData>& data,
                                                                         const ImageData::Pixels& rgba,
                                                                         const ScaledKey& key) {
  // A texture's written copy, drawn at the size its previous copy was drawn
  // at: only the output pixels that read changed ones are resampled again,
  // into the previous copy's texture (the same pixels as a whole resample).
  auto before = data->madeFrom.lock();
  if (!before || before->width != data->width || before->height != data->height) return std::nullopt;
  ScaledKey old = key;
  std::get<0>(old) = before.get();
  auto it = scaled_.find(old);
  if (it == scaled_.end() || it->second.data.expired() || !it->second.texture) return std::nullopt;
  const auto [_, sx, sy, sw, sh, w, h, wx, wy, ww, wh] = key;
  const SDL_Rect src{sx, sy, sw, sh}, window{wx, wy, ww, wh};
  // The changed rectangle within the part drawn, then the output it reaches, within the window.
  const auto cols = Reading(sw, w, data->changedX - sx, data->changedX + data->changedWidth - sx);
  const auto rows = Reading(sh, h, data->changedY - sy, data->changedY + data->changedHeight - sy);
  const SDL_Rect reach = Intersection({cols.first, rows.first, cols.second - cols.first, rows.second - rows.first}, window);
  Scaled e = std::move(it->second);
  scaled_.erase(it);
  if (reach.w > 0 && reach.h > 0) {
    const SDL_Rect at{reach.x - window.x, reach.y - window.y, reach.w, reach.h};
    bool opaque = false;
    PictureRows rows(rgba, data->width);
    if (!ResampleInto(e.texture.get(), at, rows, src, w, h, reach, opaque)) return std::nullopt;
    // Still opaque only if what changed is; a blend of an opaque picture paints the same.
    e.opaque = e.opaque && opaque;
  }
  e.data = data;
  e.idle = 0;
  auto& placed = scaled_[key] = std::move(e);
  return std::pair<SDL_Texture*, bool>{placed.texture.get(), placed.opaque};
}

std::optional<SDL_Rect> SoftwareCanvas::PixelsChanged(const Painting& before, const Painting& now) const {
  if (now.kind != DrawCommand::Kind::Image || !now.visible || !now.data || !before.data || now.rotation != 0 ||
      now.flip != 0 || now.data->madeFrom.lock() != before.data)
    return std::nullopt;
  Painting same = now;
  same.data = before.data;
  if (!(same == before)) return std::nullopt;
  // The screen pixels that read the changed ones, as the picture is drawn.
  const ImageData& d = *now.data;
  const auto cols = Reading(now.src.w, now.dst.w, d.changedX - now.src.x, d.changedX + d.changedWidth - now.src.x);
  const auto rows = Reading(now.src.h, now.dst.h, d.changedY - now.src.y, d.changedY + d.changedHeight - now.src.y);
  const SDL_Rect reach{now.dst.x + cols.first, now.dst.y + rows.first, cols.second - cols.first, rows.second - rows.first};
  return Intersection(reach, now.bounds);
}

bool SoftwareCanvas::Painting::operator==(const Painting& o) const {
  if (visible != o.visible) return false;
  if (!visible) return true;  // neither paints anything
  auto same = [](const SDL_Rect& a, const SDL_Rect& b) { return SDL_RectEquals(&a, &b) == SDL_TRUE; };
  if (kind != o.kind || !same(dst, o.dst) || !same(clip, o.clip) || !std::equal(rgba, rgba + 4, o.rgba)) return false;
  switch (kind) {
    case DrawCommand::Kind::Image:
      return data == o.data && same(src, o.src) && rotation == o.rotation && flip == o.flip &&
             multiply == o.multiply;
    case DrawCommand::Kind::Text:
      return text == o.text && px == o.px && wrapWidth == o.wrapWidth && align == o.align && bold == o.bold;
    case DrawCommand::Kind::Rect: return true;
  }
  return false;
}

SoftwareCanvas::Painting SoftwareCanvas::Prepare(const DrawCommand& c) {
  Painting p;
  p.kind = c.kind;
  if (c.color.a <= 0) return p;
  p.rgba[0] = To8(c.color.r);
  p.rgba[1] = To8(c.color.g);
  p.rgba[2] = To8(c.color.b);
  p.rgba[3] = To8(c.color.a);
  const SDL_Rect full{0, 0, target_->w, target_->h};
  SDL_Rect clip = Snap({std::max(c.clip.x, -1e7f), std::max(c.clip.y, -1e7f), std::min(c.clip.width, 2e7f),
                        std::min(c.clip.height, 2e7f)});
  p.clip = Intersection(clip, full);
  if (p.clip.w <= 0 || p.clip.h <= 0) return p;
  p.dst = Snap(c.dst);
  SDL_Rect reach = p.dst;
  switch (c.kind) {
    case DrawCommand::Kind::Rect:
      if (p.dst.w <= 0 || p.dst.h <= 0) return p;
      break;
    case DrawCommand::Kind::Image: {
      if (!c.texture) return p;
      const auto& data = c.texture->data();
      if (!data || data->width <= 0 || data->height <= 0) return p;
      if (p.dst.w <= 0 || p.dst.h <= 0) return p;
      // Far beyond the screen: nothing to see, and no huge scaled copy.
      if (p.dst.w > 4 * target_->w + 4096 || p.dst.h > 4 * target_->h + 4096) return p;
      const SDL_Rect picture{0, 0, data->width, data->height};
      p.src = c.src.width <= 0 || c.src.height <= 0 ? picture : Intersection(Snap(c.src), picture);
      if (p.src.w <= 0 || p.src.h <= 0) return p;
      p.data = data;
      p.rotation = c.rotation;
      p.multiply = c.multiply;
      p.flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
      if (p.rotation != 0) reach = TurnedBox(p.dst, p.rotation);
      break;
    }
    case DrawCommand::Kind::Text: {
      if (c.text.empty()) return p;
      p.px = Px(c.fontSize);
      if (p.px <= 0) return p;
      p.wrapWidth = c.wrap && c.dst.width >= 1 ? std::min(Px(c.dst.width), 1 << 16) : 0;
      p.text = TextRenderer::Cut(c.text);
      p.align = c.align;
      p.bold = c.bold;
      const SDL_Color rgb{p.rgba[0], p.rgba[1], p.rgba[2], 255};
      TextKey key{p.text, p.px, p.bold, p.wrapWidth, p.align, (Uint32(rgb.r) << 16) | (Uint32(rgb.g) << 8) | rgb.b};
      auto it = texts_.find(key);
      if (it == texts_.end()) {
        DropTextSteps(key);
        TextEntry e;
        if (auto s = text_.Render(p.text, p.px, p.bold, p.wrapWidth, p.align, rgb)) {
          e.texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), s.get()));
          e.w = s->w;
          e.h = s->h;
          if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
        }
        it = texts_.emplace(key, std::move(e)).first;
      }
      TextEntry& e = it->second;
      e.idle = 0;
      if (!e.texture) return p;
      p.textTexture = e.texture.get();
      const SDL_Rect& box = p.dst;
      int x = c.align < 0 ? box.x : c.align > 0 ? box.x + box.w - e.w : box.x + (box.w - e.w) / 2;
      int y = box.y + (box.h - e.h) / 2;
      reach = {x, y, e.w, e.h};
      break;
    }
  }
  p.bounds = Intersection(reach, p.clip);
  p.visible = p.bounds.w > 0 && p.bounds.h > 0;
  // Pictures on screen stay cached while they are listed, drawn again or
  // not. One listed wholly off the screen or clipped away (a panel waiting
  // below the screen's edge) is not drawn: its copies are idle like those of
  // a picture no longer listed, and give way to the budget first.
  if (p.visible && p.kind == DrawCommand::Kind::Image) {
    const ImageData* data = p.data.get();
    if (auto it = pictures_.find(data); it != pictures_.end()) it->second.idle = 0;
    const SDL_Rect win = ScaledWindow(p);
    if (auto it = scaled_.find({data, p.src.x, p.src.y, p.src.w, p.src.h, p.dst.w, p.dst.h, win.x, win.y, win.w, win.h});
        it != scaled_.end())
      it->second.idle = 0;
    if (auto it = colours_.find({data, p.src.x, p.src.y, p.src.w, p.src.h}); it != colours_.end()) it->second.idle = 0;
  }
  return p;
}

SDL_Rect SoftwareCanvas::ScaledWindow(const Painting& p) const {
  const SDL_Rect whole{0, 0, p.dst.w, p.dst.h};
  if (p.rotation != 0 || p.flip != 0) return whole;
  SDL_Rect on = Intersection(p.dst, {0, 0, target_->w, target_->h});
  if (on.w <= 0 || on.h <= 0) return whole;
  return {on.x - p.dst.x, on.y - p.dst.y, on.w, on.h};
}

std::optional<Uint32> SoftwareCanvas::OneColour(const std::shared_ptr<const ImageData>& data, const SDL_Rect& src) {
  const PartKey key{data.get(), src.x, src.y, src.w, src.h};
  if (auto it = colours_.find(key); it != colours_.end() && !it->second.data.expired()) {
    it->second.idle = 0;
    return it->second.argb;
  }
  // A large picture not held now is not decoded for this (its copy may be
  // made from its rows); the small ones are decoded to be drawn anyway.
  constexpr std::size_t kCheckedBytes = 1u << 20;
  auto rgba = data->heldPixels();
  if (!rgba && data->byteSize() <= kCheckedBytes) rgba = data->pixels();
  if (!rgba) return std::nullopt;
  const std::uint8_t* first = &(*rgba)[(static_cast<std::size_t>(src.y) * data->width + src.x) * 4];
  bool one = true;
  for (int y = 0; y < src.h && one; ++y) {
    const std::uint8_t* row = &(*rgba)[((static_cast<std::size_t>(src.y) + y) * data->width + src.x) * 4];
    for (int x = 0; x < src.w && one; ++x) one = std::equal(first, first + 4, row + static_cast<std::size_t>(x) * 4);
  }
  Colour& c = colours_[key];
  c.data = data;
  c.idle = 0;
  c.argb.reset();
  // Every filter weight of a resampling sums to one, so each pixel of a
  // copy of one colour is that colour again (a transparent one all zero).
  if (one)
    c.argb = first[3] == 0 ? 0u
                           : (Uint32(first[3]) << 24) | (Uint32(first[0]) << 16) | (Uint32(first[1]) << 8) | first[2];
  return c.argb;
}

bool SoftwareCanvas::FillMatches(const Painting& p, Uint32 argb) {
  // An opaque copy is copied; a tinted or faded one is scaled and blended as
  // a fill is. With no scaling at all SDL blends a translucent copy by
  // another rule, which no fill matches.
  const bool tinted = p.rgba[0] != 255 || p.rgba[1] != 255 || p.rgba[2] != 255;
  const bool faded = p.rgba[3] != 255;
  return (static_cast<Uint8>(argb >> 24) == 255 && !faded) || tinted || faded;
}

bool SoftwareCanvas::FillAsCopy(const Painting& p, Uint32 argb, const SDL_Rect& target) {
  // What SDL does to each pixel of the copy, as a fill: the copy's colour
  // and alpha scaled by the command's (x * m / 255), then copied, or blended
  // as a fill of that colour blends.
  if (!FillMatches(p, argb)) return false;
  const Uint8 a = static_cast<Uint8>(argb >> 24);
  const Uint8 c[3] = {static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb)};
  const bool tinted = p.rgba[0] != 255 || p.rgba[1] != 255 || p.rgba[2] != 255;
  const bool faded = p.rgba[3] != 255;
  const bool copy = a == 255 && !faded;
  auto scale = [](Uint8 v, Uint8 m) { return static_cast<Uint8>(static_cast<unsigned>(v) * m / 255); };
  Uint8 fill[4] = {c[0], c[1], c[2], a};
  if (tinted)
    for (int i = 0; i < 3; ++i) fill[i] = scale(c[i], p.rgba[i]);
  if (faded) fill[3] = scale(a, p.rgba[3]);
  SDL_SetRenderDrawBlendMode(renderer_.get(), copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_.get(), fill[0], fill[1], fill[2], fill[3]);
  SDL_RenderFillRect(renderer_.get(), &target);
  return true;
}

SoftwareCanvas::Scaled* SoftwareCanvas::SourceFor(const Painting& p, const SDL_Rect& window) {
  // Only a plain copy writes its copy's pixels unchanged.
  if (p.rotation != 0 || p.flip != 0 || p.multiply || p.rgba[0] != 255 || p.rgba[1] != 255 || p.rgba[2] != 255 ||
      p.rgba[3] != 255)
    return nullptr;
  const std::size_t made = static_cast<std::size_t>(window.w) * static_cast<std::size_t>(window.h) * 4;
  if (window.w != target_->w || window.h != target_->h || made < 2 * p.data->byteSize()) return nullptr;
  const ScaledKey key{p.data.get(), p.src.x,  p.src.y,  p.src.w,  p.src.h, p.dst.w,
                      p.dst.h,      window.x, window.y, window.w, window.h};
  auto it = scaled_.find(key);
  if (it != scaled_.end() && !it->second.data.expired()) {
    if (it->second.texture) return nullptr;  // made as a copy
    if (it->second.source) {
      it->second.idle = 0;
      return &it->second;
    }
  }
  // Not decoded only to find it has transparent pixels: a file that may
  // have them is copied from its rows as before.
  auto rgba = p.data->heldPixels();
  if (!rgba && !p.data->knownOpaque) return nullptr;
  if (!rgba) rgba = p.data->pixels();
  if (!rgba) return nullptr;
  // Opaque in its file, opaque as resampled: every weight of a pixel is
  // non-negative and they sum to one, so its alpha comes to 255 again.
  bool opaque = true;
  for (int y = 0; y < p.src.h && opaque && !p.data->knownOpaque; ++y) {
    const std::uint8_t* row = &(*rgba)[((static_cast<std::size_t>(p.src.y) + y) * p.data->width + p.src.x) * 4];
    for (int x = 0; x < p.src.w && opaque; ++x) opaque = row[static_cast<std::size_t>(x) * 4 + 3] == 255;
  }
  if (!opaque) return nullptr;  // made as a copy, which is blended
  DropSteps(p.data.get(), p.src);
  Scaled& e = scaled_[key];
  e.data = p.data;
  e.texture.reset();
  e.source = std::move(rgba);
  e.opaque = true;
  e.idle = 0;
  // Held here for as long as the entry is: the store need not keep them too.
  p.data->LetGoOfPixels();
  return &e;
}

bool SoftwareCanvas::PaintFromSource(const Painting& p, const SDL_Rect& window, const SDL_Rect& target) {
  const Scaled* e = SourceFor(p, window);
  if (!e) return false;
  SDL_Rect clip{0, 0, target_->w, target_->h};
  if (SDL_RenderIsClipEnabled(renderer_.get())) SDL_RenderGetClipRect(renderer_.get(), &clip);
  const SDL_Rect area = Intersection(target, clip);
  if (area.w <= 0 || area.h <= 0) return true;
  // What was asked of the renderer before lies beneath: done first.
  SDL_RenderFlush(renderer_.get());
  if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return true;
  PictureRows rows(*e->source, p.data->width);
  auto* to = static_cast<std::uint8_t*>(target_->pixels) + static_cast<std::size_t>(area.y) * target_->pitch +
             static_cast<std::size_t>(area.x) * 4;
  Resample(rows, p.src, p.dst.w, p.dst.h, {area.x - p.dst.x, area.y - p.dst.y, area.w, area.h}, to, target_->pitch);
  if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
  return true;
}

void SoftwareCanvas::PaintImage(const Painting& p) {
  // Only unscaled copies reach SDL: a scaled copy samples differently when
  // clipped, so every resized picture (or part) is resampled once here.
  const bool exact = p.src.w == p.dst.w && p.src.h == p.dst.h;
  const SDL_Rect win = exact ? SDL_Rect{0, 0, p.dst.w, p.dst.h} : ScaledWindow(p);
  const SDL_Rect target{p.dst.x + win.x, p.dst.y + win.y, win.w, win.h};
  // A stretched part of one colour (a dimming layer, a panel's middle) is a
  // fill: its copy would be as large as the screen and all one colour.
  // A copy made already answers it (a part of one colour has none, or no
  // fill matched), and its pixels need not be decoded again to ask.
  if (!exact && p.rotation == 0 && p.flip == 0 && !p.multiply && !HasCopy(p.data, p.src, p.dst.w, p.dst.h, win))
    if (auto argb = OneColour(p.data, p.src)) {
      if (*argb == 0) return;  // transparent: blending it changes nothing
      if (FillAsCopy(p, *argb, target)) return;
    }
  if (!exact && PaintFromSource(p, win, target)) return;
  std::pair<SDL_Texture*, bool> pic = exact ? PictureFor(p.data) : ScaledFor(p.data, p.src, p.dst.w, p.dst.h, win);
  SDL_Texture* t = pic.first;
  if (!t) return;
  SDL_SetTextureColorMod(t, p.rgba[0], p.rgba[1], p.rgba[2]);
  SDL_SetTextureAlphaMod(t, p.rgba[3]);
  // Opaque pictures are copied; blending them would give the same pixels.
  bool copy = pic.second && p.rgba[3] == 255 && p.rotation == 0;
  SDL_SetTextureBlendMode(t, p.multiply ? SDL_BLENDMODE_MUL : copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const SDL_Rect* src = exact ? &p.src : nullptr;
  if (p.rotation == 0 && p.flip == 0)
    SDL_RenderCopy(renderer_.get(), t, src, &target);
  else
    SDL_RenderCopyEx(renderer_.get(), t, src, &p.dst, p.rotation, nullptr, static_cast<SDL_RendererFlip>(p.flip));
}

void SoftwareCanvas::Paint(const Painting& p, const SDL_Rect& area) {
  if (!p.visible || !SDL_HasIntersection(&p.bounds, &area)) return;
  SDL_Rect clip = Intersection(p.clip, area);
  SDL_RenderSetClipRect(renderer_.get(), &clip);
  switch (p.kind) {
    case DrawCommand::Kind::Image: PaintImage(p); break;
    case DrawCommand::Kind::Rect:
      SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_.get(), p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]);
      SDL_RenderFillRect(renderer_.get(), &p.dst);
      break;
    case DrawCommand::Kind::Text: {
      int w = 0, h = 0;
      SDL_QueryTexture(p.textTexture, nullptr, nullptr, &w, &h);
      // Laid out in its box as when it was prepared.
      const SDL_Rect& box = p.dst;
      SDL_Rect dst{0, 0, w, h};
      dst.x = p.align < 0 ? box.x : p.align > 0 ? box.x + box.w - w : box.x + (box.w - w) / 2;
      dst.y = box.y + (box.h - h) / 2;
      SDL_SetTextureAlphaMod(p.textTexture, p.rgba[3]);
      SDL_RenderCopy(renderer_.get(), p.textTexture, nullptr, &dst);
      break;
    }
  }
}

bool SoftwareCanvas::Covers(const Painting& p, const SDL_Rect& area) const {
  if (!p.visible || p.kind != DrawCommand::Kind::Image || p.rotation != 0 || p.flip != 0 || p.multiply ||
      p.rgba[3] != 255)
    return false;
  SDL_Rect inside = Intersection(p.bounds, area);
  if (!SDL_RectEquals(&inside, &area)) return false;
  // Decided as PaintImage decides how to paint it; nothing yet made is
  // taken to cover.
  if (p.src.w == p.dst.w && p.src.h == p.dst.h) {
    auto it = pictures_.find(p.data.get());
    return it != pictures_.end() && !it->second.data.expired() && it->second.texture && it->second.opaque;
  }
  // A part of one colour is a fill; either way an opaque one writes all.
  if (auto it = colours_.find({p.data.get(), p.src.x, p.src.y, p.src.w, p.src.h});
      it != colours_.end() && !it->second.data.expired() && it->second.argb)
    return (*it->second.argb >> 24) == 255;
  const SDL_Rect win = ScaledWindow(p);
  auto it = scaled_.find({p.data.get(), p.src.x, p.src.y, p.src.w, p.src.h, p.dst.w, p.dst.h, win.x, win.y, win.w,
                          win.h});
  return it != scaled_.end() && !it->second.data.expired() && (it->second.texture || it->second.source) &&
         it->second.opaque;
}

std::optional<std::size_t> SoftwareCanvas::TopCover(const SDL_Rect& area) const {
  for (std::size_t i = next_.size(); i > 0; --i)
    if (Covers(next_[i - 1], area)) return i - 1;
  return std::nullopt;
}

void SoftwareCanvas::PaintArea(const SDL_Rect& area, const Color& clear) {
  SDL_RenderSetClipRect(renderer_.get(), &area);
  // A background copied over all of the area: clearing it first and
  // painting what lies beneath would be overwritten (a whole frame on a
  // large screen is mostly these writes).
  const std::optional<std::size_t> cover = TopCover(area);
  if (!cover) {
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), To8(clear.r), To8(clear.g), To8(clear.b), 255);
    SDL_RenderFillRect(renderer_.get(), &area);
  }
  for (std::size_t i = cover.value_or(0); i < next_.size(); ++i) Paint(next_[i], area);
}

void SoftwareCanvas::Draw(const DrawList& list) {
  changed_.clear();
  if (!renderer_) return;
  next_.clear();
  next_.reserve(list.commands.size());
  for (const auto& c : list.commands) next_.push_back(Prepare(c));
  // Before any new copy is made: a scene's first frame does not hold the
  // last scene's copies beside its own.
  TrimIdle(1);

  const SDL_Rect full{0, 0, target_->w, target_->h};
  const Uint8 clear[3] = {To8(list.clearColor.r), To8(list.clearColor.g), To8(list.clearColor.b)};
  bool all = paintAll_ || !drawn_ || !std::equal(clear, clear + 3, lastClear_);
  if (!all) {
    const std::size_t n = std::max(last_.size(), next_.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (i < last_.size() && i < next_.size() && last_[i] == next_[i]) continue;
      if (i < last_.size() && i < next_.size()) {
        if (auto r = PixelsChanged(last_[i], next_[i])) {
          if (r->w > 0 && r->h > 0) changed_.push_back(*r);
          continue;
        }
      }
      if (i < last_.size() && last_[i].visible) changed_.push_back(last_[i].bounds);
      if (i < next_.size() && next_[i].visible) changed_.push_back(next_[i].bounds);
    }
    MergeRects(changed_);
    long area = 0;
    for (const auto& r : changed_) area += Area(r);
    all = area * 2 > Area(full);  // most of the screen: one pass is as cheap
  }
  if (all) changed_.assign(1, full);
  for (const auto& r : changed_) {
    MakeCopiesFor(r);
    PaintArea(r, list.clearColor);
  }
  SDL_RenderSetClipRect(renderer_.get(), nullptr);
  SDL_RenderFlush(renderer_.get());
  std::copy(clear, clear + 3, lastClear_);
  last_.swap(next_);
  next_.clear();
  paintAll_ = false;
  drawn_ = true;
  Prune();
}

void SoftwareCanvas::DropSteps(const ImageData* data, const SDL_Rect& src) {
  constexpr int kLeast = std::numeric_limits<int>::min();
  for (auto it = scaled_.lower_bound({data, src.x, src.y, src.w, src.h, kLeast, kLeast, kLeast, kLeast, kLeast, kLeast});
       it != scaled_.end() && std::get<0>(it->first) == data && std::get<1>(it->first) == src.x &&
       std::get<2>(it->first) == src.y && std::get<3>(it->first) == src.w && std::get<4>(it->first) == src.h;)
    it = it->second.idle >= 1 && it->second.shown <= kStepFrames ? scaled_.erase(it) : std::next(it);
}

void SoftwareCanvas::DropTextSteps(const TextKey& key) {
  const auto& [text, px, bold, wrap, align, rgb] = key;
  for (auto it = texts_.lower_bound({text, std::numeric_limits<int>::min(), false, 0, 0, 0});
       it != texts_.end() && std::get<0>(it->first) == text;) {
    const auto& [_, opx, obold, owrap, oalign, orgb] = it->first;
    const bool step = obold == bold && oalign == align && orgb == rgb && (opx != px || owrap != wrap);
    it = step && it->second.idle >= 1 && it->second.shown <= kStepFrames ? texts_.erase(it) : std::next(it);
  }
}

void SoftwareCanvas::Prune() {
  auto sweep = [](auto& cache, int limit) {
    for (auto it = cache.begin(); it != cache.end();) {
      it->second.idle = std::min(it->second.idle + 1, kMostIdle);
      bool gone = it->second.idle > limit;
      if constexpr (requires { it->second.data; }) gone = gone || it->second.data.expired();
      it = gone ? cache.erase(it) : std::next(it);
    }
  };
  sweep(pictures_, kMostIdle);
  sweep(scaled_, kMostIdle);
  sweep(colours_, kMostIdle);
  sweep(texts_, kMostIdle);
  std::erase_if(letGo_, [](const auto& e) { return e.second.expired(); });
  // What this frame listed has idle 1 now.
  for (auto& [_, e] : scaled_)
    if (e.idle == 1) ++e.shown;
  for (auto& [_, e] : texts_)
    if (e.idle == 1) ++e.shown;
  TrimIdle(2);
}

std::size_t SoftwareCanvas::TextureBytes(SDL_Texture* t) {
  int w = 0, h = 0;
  if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return 0;
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

std::size_t SoftwareCanvas::Scaled::heldBytes() const {
  return texture ? TextureBytes(texture.get()) : source ? source->size() : 0;
}

std::size_t SoftwareCanvas::Scaled::coveredBytes(const SDL_Rect& window) const {
  return texture ? TextureBytes(texture.get())
         : source ? static_cast<std::size_t>(window.w) * static_cast<std::size_t>(window.h) * 4
                  : 0;
}

std::size_t SoftwareCanvas::idleBudget() const {
  const std::size_t screen = target_ ? static_cast<std::size_t>(target_->w) * static_cast<std::size_t>(target_->h) * 4 : 0;
  return kIdleHalfScreens * screen / 2;
}

std::size_t SoftwareCanvas::cachedTextBytes() const {
  std::size_t bytes = 0;
  for (const auto& [_, t] : texts_) bytes += TextureBytes(t.texture.get());
  return bytes;
}

std::size_t SoftwareCanvas::cachedPictureBytes() const {
  std::size_t bytes = 0;
  for (const auto& [_, p] : pictures_) bytes += TextureBytes(p.texture.get());
  for (const auto& [_, p] : scaled_) bytes += p.heldBytes();
  return bytes;
}

void SoftwareCanvas::TrimIdle(int least) {
  // Copies idle `least` frames or more are not in this frame's list; they
  // go, the longest unused first, while they pass their budget.
  struct Idle {
    int idle;
    std::size_t bytes;
    std::function<void()> drop;
  };
  std::vector<Idle> idle;
  std::size_t total = 0;
  // A background held as its pixels counts as the screen it covers: the
  // budget keeps the same scenes' worth at every size, in fewer bytes.
  auto gather = [&](auto& cache) {
    for (auto it = cache.begin(); it != cache.end(); ++it)
      if (it->second.idle >= least) {
        std::size_t bytes = TextureBytes(it->second.texture.get());
        if constexpr (requires { it->second.source; })
          bytes = it->second.coveredBytes({std::get<7>(it->first), std::get<8>(it->first), std::get<9>(it->first),
                                           std::get<10>(it->first)});
        idle.push_back({it->second.idle, bytes, [&cache, it] { cache.erase(it); }});
        total += idle.back().bytes;
      }
  };
  gather(pictures_);
  gather(scaled_);
  gather(texts_);
  if (total <= idleBudget()) return;
  std::stable_sort(idle.begin(), idle.end(), [](const Idle& a, const Idle& b) { return a.idle > b.idle; });
  for (const auto& i : idle) {
    if (total <= idleBudget()) break;
    total -= i.bytes;
    i.drop();
  }
}

bool EncodeSurfacePng(SDL_Surface* surface, std::string& png, std::string& error) {
  if (!surface) {
    error = "nothing has been drawn";
    return false;
  }
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgb(
      SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
  if (!rgb) {
    error = SDL_GetError();
    return false;
  }
  // Into memory: the caller writes the file and sees every error of it.
  // Eight-bit RGB, no interlace, libpng's default filters and compression.
  png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = write ? png_create_info_struct(write) : nullptr;
  if (!info) {
    png_destroy_write_struct(&write, nullptr);
    error = "out of memory for the picture";
    return false;
  }
  png.clear();
  std::vector<png_bytep> rows(static_cast<std::size_t>(rgb->h));
  for (int y = 0; y < rgb->h; ++y)
    rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch;
  if (setjmp(png_jmpbuf(write))) {
    png_destroy_write_struct(&write, &info);
    error = "cannot encode the picture";
    return false;
  }
  png_set_write_fn(
      write, &png,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      [](png_structp) {});
  png_set_IHDR(write, info, static_cast<png_uint_32>(rgb->w), static_cast<png_uint_32>(rgb->h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(write, info);
  png_write_image(write, rows.data());
  png_write_end(write, nullptr);
  png_destroy_write_struct(&write, &info);
  return true;
}

}  // namespace hj
