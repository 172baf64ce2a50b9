#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "backends/sdl/text_renderer.h"
#include "engine/device.h"

namespace hj {

// Draws a DrawList into an offscreen ARGB surface with SDL's software
// renderer. Both devices draw through this one class, so a window and a
// headless run of the same frame give the same pixels.
class SoftwareCanvas {
 public:
  SoftwareCanvas(int width, int height);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  // Keeps the cached pictures; the next Draw paints the new size.
  void Resize(int width, int height);
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }

  void Draw(const DrawList& list);
  // The pixels of the last Draw (ARGB8888).
  SDL_Surface* surface() const { return surface_.get(); }
  // Whether any frame has been drawn since creation.
  bool drawn() const { return drawn_; }

  TextRenderer& text() { return text_; }
  // Pictures held by the cache, as uploaded or resampled (for tests of the
  // cache's upkeep).
  std::size_t cachedPictures() const { return pictures_.size() + scaled_.size(); }
  std::size_t cachedPictureBytes() const;

 private:
  struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  using TexturePtrSdl = std::unique_ptr<SDL_Texture, TextureDeleter>;
  struct Picture {
    std::weak_ptr<const ImageData> data;
    TexturePtrSdl texture;
    bool opaque = false;
    int idle = 0;
  };
  // A picture resampled once to the size it is drawn at: static interface
  // art then costs one unscaled blend a frame instead of a stretch.
  struct Scaled {
    std::weak_ptr<const ImageData> data;
    TexturePtrSdl texture;
    bool opaque = false;
    int idle = 0;
  };
  struct TextEntry {
    TexturePtrSdl texture;
    int w = 0, h = 0;
    int idle = 0;
  };
  using TextKey = std::tuple<std::string, int, bool, int, int, Uint32>;
  using ScaledKey = std::tuple<const ImageData*, int, int>;

  void MakeTarget(int width, int height);
  // The texture, and whether every pixel of it is opaque (then it is
  // copied without blending).
  std::pair<SDL_Texture*, bool> PictureFor(const std::shared_ptr<const ImageData>& data);
  std::pair<SDL_Texture*, bool> ScaledFor(const std::shared_ptr<const ImageData>& data, int w, int h);
  bool SetClip(const Rect& clip);
  void DrawImage(const DrawCommand& c);
  void DrawRect(const DrawCommand& c);
  void DrawText(const DrawCommand& c);
  void Prune();
  void TrimIdlePictures();
  static std::size_t TextureBytes(SDL_Texture* t);

  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::map<const ImageData*, Picture> pictures_;
  std::map<ScaledKey, Scaled> scaled_;
  std::map<TextKey, TextEntry> texts_;
  TextRenderer text_;
  bool drawn_ = false;
};

// Writes a surface as an opaque PNG; false with a reason on failure.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace hj
