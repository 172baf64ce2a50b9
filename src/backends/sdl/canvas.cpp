#include "backends/sdl/canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace hj {

namespace {
constexpr int kPictureIdleFrames = 600;
constexpr int kScaledIdleFrames = 30;
constexpr int kTextIdleFrames = 120;
// Copies of pictures not drawn in the last frame are kept up to this many
// bytes: a child hopping through scenes never has every scene's art held.
constexpr std::size_t kIdlePictureBytes = 8u << 20;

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

// One axis of a resampling filter: for each output pixel, the source pixels
// it reads and their weights.
struct Tap {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Tap> Filter(int src, int dst) {
  std::vector<Tap> taps(static_cast<std::size_t>(dst));
  double scale = static_cast<double>(src) / dst;
  for (int i = 0; i < dst; ++i) {
    Tap& t = taps[static_cast<std::size_t>(i)];
    if (scale >= 1.0) {
      // Shrinking: the average over the source span the pixel covers.
      double a = i * scale, b = (i + 1) * scale;
      int j0 = static_cast<int>(std::floor(a)), j1 = std::min(src, static_cast<int>(std::ceil(b)));
      t.first = j0;
      double total = 0;
      for (int j = j0; j < j1; ++j) {
        double w = std::min<double>(j + 1, b) - std::max<double>(j, a);
        t.weights.push_back(static_cast<float>(w));
        total += w;
      }
      for (auto& w : t.weights) w = static_cast<float>(w / total);
    } else {
      // Growing: linear between the two nearest source pixels.
      double c = (i + 0.5) * scale - 0.5;
      int j0 = static_cast<int>(std::floor(c));
      float f = static_cast<float>(c - j0);
      int a = std::clamp(j0, 0, src - 1), b = std::clamp(j0 + 1, 0, src - 1);
      if (a == b) {
        t.first = a;
        t.weights = {1.0f};
      } else {
        t.first = a;
        t.weights = {1.0f - f, f};
      }
    }
  }
  return taps;
}

// Resamples straight-alpha RGBA into a new ARGB8888 surface, filtering in
// premultiplied space so transparent pixels do not darken the edges.
SDL_Surface* Resample(const ImageData& img, int dw, int dh) {
  const int sw = img.width, sh = img.height;
  std::vector<float> pre(static_cast<std::size_t>(sw) * sh * 4);
  for (std::size_t i = 0; i < pre.size(); i += 4) {
    float a = img.rgba[i + 3] / 255.0f;
    pre[i] = img.rgba[i] / 255.0f * a;
    pre[i + 1] = img.rgba[i + 1] / 255.0f * a;
    pre[i + 2] = img.rgba[i + 2] / 255.0f * a;
    pre[i + 3] = a;
  }
  auto fx = Filter(sw, dw), fy = Filter(sh, dh);
  std::vector<float> rows(static_cast<std::size_t>(dw) * sh * 4);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < dw; ++x) {
      const Tap& t = fx[static_cast<std::size_t>(x)];
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const float* p = &pre[(static_cast<std::size_t>(y) * sw + t.first + k) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * t.weights[k];
      }
      std::copy(acc, acc + 4, &rows[(static_cast<std::size_t>(y) * dw + x) * 4]);
    }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int y = 0; y < dh; ++y) {
    const Tap& t = fy[static_cast<std::size_t>(y)];
    auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<std::size_t>(y) * out->pitch);
    for (int x = 0; x < dw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const float* p = &rows[((t.first + k) * static_cast<std::size_t>(dw) + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * t.weights[k];
      }
      float a = acc[3];
      Uint32 r = 0, g = 0, b = 0;
      if (a > 1e-6f) {
        r = To8(acc[0] / a);
        g = To8(acc[1] / a);
        b = To8(acc[2] / a);
      }
      line[x] = (static_cast<Uint32>(To8(a)) << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return out;
}
}  // namespace

SoftwareCanvas::SoftwareCanvas(int width, int height) { MakeTarget(width, height); }

SoftwareCanvas::~SoftwareCanvas() {
  // Textures belong to the renderer: release them first.
  pictures_.clear();
  scaled_.clear();
  texts_.clear();
  renderer_.reset();
}

void SoftwareCanvas::MakeTarget(int width, int height) {
  pictures_.clear();
  scaled_.clear();
  texts_.clear();
  renderer_.reset();
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                SDL_PIXELFORMAT_ARGB8888));
  if (!surface_) return;
  renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (renderer_) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderFlush(renderer_.get());
  }
}

void SoftwareCanvas::Resize(int width, int height) {
  if (surface_ && surface_->w == width && surface_->h == height) return;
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
  std::vector<Uint8> argb(data->rgba.size());
  SDL_ConvertPixels(data->width, data->height, SDL_PIXELFORMAT_RGBA32, data->rgba.data(), data->width * 4,
                    SDL_PIXELFORMAT_ARGB8888, argb.data(), data->width * 4);
  SDL_UpdateTexture(t, nullptr, argb.data(), data->width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  auto& p = pictures_[data.get()];
  p.data = data;
  p.texture.reset(t);
  p.opaque = true;
  for (std::size_t i = 3; i < data->rgba.size() && p.opaque; i += 4) p.opaque = data->rgba[i] == 255;
  p.idle = 0;
  return {t, p.opaque};
}

std::pair<SDL_Texture*, bool> SoftwareCanvas::ScaledFor(const std::shared_ptr<const ImageData>& data, int w,
                                                         int h) {
  ScaledKey key{data.get(), w, h};
  auto it = scaled_.find(key);
  if (it != scaled_.end() && !it->second.data.expired()) {
    it->second.idle = 0;
    return {it->second.texture.get(), it->second.opaque};
  }
  std::unique_ptr<SDL_Surface, SurfaceDeleter> s(Resample(*data, w, h));
  if (!s) return {nullptr, false};
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w && opaque; ++x) opaque = (line[x] >> 24) == 255;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_.get(), s.get());
  if (!t) return {nullptr, false};
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto& e = scaled_[key];
  e.data = data;
  e.texture.reset(t);
  e.opaque = opaque;
  e.idle = 0;
  return {t, opaque};
}

bool SoftwareCanvas::SetClip(const Rect& clip) {
  SDL_Rect c = Snap({std::max(clip.x, -1e7f), std::max(clip.y, -1e7f), std::min(clip.width, 2e7f),
                     std::min(clip.height, 2e7f)});
  SDL_Rect full{0, 0, surface_->w, surface_->h};
  SDL_Rect inter;
  if (!SDL_IntersectRect(&c, &full, &inter)) return false;
  if (SDL_RectEquals(&inter, &full))
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
  else
    SDL_RenderSetClipRect(renderer_.get(), &inter);
  return true;
}

void SoftwareCanvas::DrawImage(const DrawCommand& c) {
  if (!c.texture) return;
  const auto& data = c.texture->data();
  if (!data || data->width <= 0 || data->height <= 0 ||
      data->rgba.size() < static_cast<std::size_t>(data->width) * data->height * 4)
    return;
  SDL_Rect dst = Snap(c.dst);
  if (dst.w <= 0 || dst.h <= 0 || c.color.a <= 0) return;
  // Far beyond the screen: nothing to see, and no huge scaled copy.
  if (dst.w > 4 * surface_->w + 4096 || dst.h > 4 * surface_->h + 4096) return;
  if (!SetClip(c.clip)) return;
  bool whole = c.src.width <= 0 || c.src.height <= 0;
  std::pair<SDL_Texture*, bool> pic{nullptr, false};
  SDL_Rect src{};
  if (!whole) {
    pic = PictureFor(data);
    src = Snap(c.src);
  } else if (dst.w == data->width && dst.h == data->height) {
    pic = PictureFor(data);
  } else {
    pic = ScaledFor(data, dst.w, dst.h);
  }
  SDL_Texture* t = pic.first;
  if (!t) return;
  SDL_SetTextureColorMod(t, To8(c.color.r), To8(c.color.g), To8(c.color.b));
  SDL_SetTextureAlphaMod(t, To8(c.color.a));
  // Opaque pictures are copied; blending them would give the same pixels.
  bool copy = pic.second && To8(c.color.a) == 255 && c.rotation == 0;
  SDL_SetTextureBlendMode(t, c.multiply ? SDL_BLENDMODE_MUL : copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
  if (c.rotation == 0 && flip == 0)
    SDL_RenderCopy(renderer_.get(), t, whole ? nullptr : &src, &dst);
  else
    SDL_RenderCopyEx(renderer_.get(), t, whole ? nullptr : &src, &dst, c.rotation, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
}

void SoftwareCanvas::DrawRect(const DrawCommand& c) {
  SDL_Rect dst = Snap(c.dst);
  if (dst.w <= 0 || dst.h <= 0 || c.color.a <= 0 || !SetClip(c.clip)) return;
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_.get(), To8(c.color.r), To8(c.color.g), To8(c.color.b), To8(c.color.a));
  SDL_RenderFillRect(renderer_.get(), &dst);
}

void SoftwareCanvas::DrawText(const DrawCommand& c) {
  if (c.text.empty() || c.color.a <= 0) return;
  int px = Px(c.fontSize);
  if (px <= 0) return;
  int wrapWidth = c.wrap && c.dst.width >= 1 ? std::min(Px(c.dst.width), 1 << 16) : 0;
  const SDL_Color rgb{To8(c.color.r), To8(c.color.g), To8(c.color.b), 255};
  const std::string text = TextRenderer::Cut(c.text);
  TextKey key{text, px, c.bold, wrapWidth, c.align, (Uint32(rgb.r) << 16) | (Uint32(rgb.g) << 8) | rgb.b};
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextEntry e;
    if (auto s = text_.Render(text, px, c.bold, wrapWidth, c.align, rgb)) {
      e.texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), s.get()));
      e.w = s->w;
      e.h = s->h;
      if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    }
    it = texts_.emplace(key, std::move(e)).first;
  }
  TextEntry& e = it->second;
  e.idle = 0;
  if (!e.texture || !SetClip(c.clip)) return;
  SDL_Rect box = Snap(c.dst);
  int x = c.align < 0 ? box.x : c.align > 0 ? box.x + box.w - e.w : box.x + (box.w - e.w) / 2;
  int y = box.y + (box.h - e.h) / 2;
  SDL_Rect dst{x, y, e.w, e.h};
  SDL_SetTextureAlphaMod(e.texture.get(), To8(c.color.a));
  SDL_RenderCopy(renderer_.get(), e.texture.get(), nullptr, &dst);
}

void SoftwareCanvas::Draw(const DrawList& list) {
  if (!renderer_) return;
  SDL_RenderSetClipRect(renderer_.get(), nullptr);
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_.get(), To8(list.clearColor.r), To8(list.clearColor.g), To8(list.clearColor.b),
                         255);
  SDL_RenderClear(renderer_.get());
  for (const auto& c : list.commands) {
    switch (c.kind) {
      case DrawCommand::Kind::Image: DrawImage(c); break;
      case DrawCommand::Kind::Rect: DrawRect(c); break;
      case DrawCommand::Kind::Text: DrawText(c); break;
    }
  }
  SDL_RenderSetClipRect(renderer_.get(), nullptr);
  SDL_RenderFlush(renderer_.get());
  drawn_ = true;
  Prune();
}

void SoftwareCanvas::Prune() {
  auto sweep = [](auto& cache, int limit) {
    for (auto it = cache.begin(); it != cache.end();) {
      bool gone;
      if constexpr (requires { it->second.data; })
        gone = it->second.data.expired() || ++it->second.idle > limit;
      else
        gone = ++it->second.idle > limit;
      it = gone ? cache.erase(it) : std::next(it);
    }
  };
  sweep(pictures_, kPictureIdleFrames);
  sweep(scaled_, kScaledIdleFrames);
  sweep(texts_, kTextIdleFrames);
  TrimIdlePictures();
}

std::size_t SoftwareCanvas::TextureBytes(SDL_Texture* t) {
  int w = 0, h = 0;
  if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return 0;
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

std::size_t SoftwareCanvas::cachedPictureBytes() const {
  std::size_t bytes = 0;
  for (const auto& [_, p] : pictures_) bytes += TextureBytes(p.texture.get());
  for (const auto& [_, p] : scaled_) bytes += TextureBytes(p.texture.get());
  return bytes;
}

void SoftwareCanvas::TrimIdlePictures() {
  // After the sweep, what this frame drew has idle 1; the rest goes, the
  // longest unused first, while the idle copies pass their budget.
  struct Idle {
    int idle;
    std::size_t bytes;
    bool scaled;
    const void* picture;
    ScaledKey key;
  };
  std::vector<Idle> idle;
  std::size_t total = 0;
  for (const auto& [k, p] : pictures_)
    if (p.idle > 1) {
      idle.push_back({p.idle, TextureBytes(p.texture.get()), false, k, {}});
      total += idle.back().bytes;
    }
  for (const auto& [k, p] : scaled_)
    if (p.idle > 1) {
      idle.push_back({p.idle, TextureBytes(p.texture.get()), true, nullptr, k});
      total += idle.back().bytes;
    }
  if (total <= kIdlePictureBytes) return;
  std::sort(idle.begin(), idle.end(), [](const Idle& a, const Idle& b) { return a.idle > b.idle; });
  for (const auto& i : idle) {
    if (total <= kIdlePictureBytes) break;
    total -= i.bytes;
    if (i.scaled)
      scaled_.erase(i.key);
    else
      pictures_.erase(static_cast<const ImageData*>(i.picture));
  }
}

bool SaveSurfacePng(SDL_Surface* surface, const std::string& file, std::string& error) {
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
  if (IMG_SavePNG(rgb.get(), file.c_str()) != 0) {
    error = file + ": " + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace hj
