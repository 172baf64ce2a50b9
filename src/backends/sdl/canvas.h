#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backends/sdl/text_renderer.h"
#include "engine/device.h"

namespace hj {

// Draws a DrawList into an offscreen ARGB surface with SDL's software
// renderer. Both devices draw through this one class, so a window and a
// headless run of the same frame give the same pixels.
//
// Only what changed is painted again: each command is reduced to what
// decides its pixels and the rectangle it may touch; a command that differs
// from the one at its place in the last list marks its old and its new
// rectangle, and only those areas are cleared and redrawn (every command
// that reaches into them, clipped to them). Every drawing step here gives
// the same pixels however it is clipped, so a partial redraw is byte for
// byte the full one.
class SoftwareCanvas {
 public:
  SoftwareCanvas(int width, int height);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  // Drops the cached pictures; the next Draw paints the new size. Nothing
  // while the canvas draws into another's surface.
  void Resize(int width, int height);
  // Draws from now on straight into a surface someone else owns and keeps
  // alive until the next call (a window's own, ARGB8888's byte layout, alpha
  // or not), so no surface of the screen's size is kept beside it; null
  // lets go of it and draws into one of its own again from the next Resize.
  // Either way every cached picture goes and the next Draw paints all.
  void DrawInto(SDL_Surface* target);
  int width() const { return target_ ? target_->w : 0; }
  int height() const { return target_ ? target_->h : 0; }

  void Draw(const DrawList& list);
  // The rectangles the last Draw painted (pixels of the surface, within
  // it); empty when the picture did not change. The whole surface after a
  // resize, a new clear colour or Invalidate.
  const std::vector<SDL_Rect>& changed() const { return changed_; }
  // The next Draw paints everything.
  void Invalidate() { paintAll_ = true; }
  // The pixels of the last Draw (ARGB8888).
  SDL_Surface* surface() const { return target_; }
  // Whether any frame has been drawn since creation.
  bool drawn() const { return drawn_; }

  TextRenderer& text() { return text_; }
  // Pictures held by the cache, as uploaded or resampled (for tests of the
  // cache's upkeep).
  std::size_t cachedPictures() const { return pictures_.size() + scaled_.size(); }
  std::size_t cachedPictureBytes() const;
  // Texts held, as rendered.
  std::size_t cachedTexts() const { return texts_.size(); }
  std::size_t cachedTextBytes() const;
  // How many bytes of copies (pictures and texts) not drawn in a frame are
  // kept: one and a half screens.
  std::size_t idleBudget() const;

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
  // art then costs one unscaled blend a frame instead of a stretch. Or, for
  // a background far larger on the screen than in its file, its decoded
  // pixels alone (`source`, no texture): what is painted of it is resampled
  // straight onto the screen.
  struct Scaled {
    std::weak_ptr<const ImageData> data;
    TexturePtrSdl texture;
    std::shared_ptr<const ImageData::Pixels> source;
    bool opaque = false;
    int idle = 0;
    int shown = 0;  // frames it was listed in
    // Bytes held, and what the entry counts against the idle budget: the
    // screen it covers, however little of it is held.
    std::size_t heldBytes() const;
    std::size_t coveredBytes(const SDL_Rect& window) const;
  };
  // Whether a part of a picture is one colour, and which (ARGB8888, as its
  // resampled copy would have it at any size): such a part is painted as a
  // fill, with no copy at its drawn size.
  struct Colour {
    std::weak_ptr<const ImageData> data;
    std::optional<Uint32> argb;
    int idle = 0;
  };
  using PartKey = std::tuple<const ImageData*, int, int, int, int>;
  struct TextEntry {
    TexturePtrSdl texture;
    int w = 0, h = 0;
    int idle = 0;
    int shown = 0;  // frames it was listed in
  };
  using TextKey = std::tuple<std::string, int, bool, int, int, Uint32>;
  // Picture, part of it (x, y, w, h), the size it is resampled to and the
  // window of that size kept (x, y, w, h).
  using ScaledKey = std::tuple<const ImageData*, int, int, int, int, int, int, int, int, int, int>;

  // A command reduced to what decides its pixels: equal paintings paint
  // equal pixels. Computed for every command of every list.
  struct Painting {
    DrawCommand::Kind kind = DrawCommand::Kind::Rect;
    bool visible = false;
    SDL_Rect dst{}, clip{}, bounds{};  // bounds: what it may touch, within clip and surface
    Uint8 rgba[4] = {0, 0, 0, 0};
    // Image.
    std::shared_ptr<const ImageData> data;  // held, so an address is never reused while compared
    SDL_Rect src{};                         // within the picture; the whole of it when none was given
    float rotation = 0;
    int flip = 0;
    bool multiply = false;  // darkens what lies beneath (an outline over paint)
    // Text.
    std::string text;
    int px = 0, wrapWidth = 0, align = 0;
    bool bold = false;
    SDL_Texture* textTexture = nullptr;  // valid for the frame it was prepared in
    bool operator==(const Painting& o) const;
  };

  void MakeTarget(int width, int height);
  void DropTarget();
  void UseTarget(SDL_Surface* target);
  // The texture, and whether every pixel of it is opaque (then it is
  // copied without blending).
  std::pair<SDL_Texture*, bool> PictureFor(const std::shared_ptr<const ImageData>& data);
  std::pair<SDL_Texture*, bool> ScaledFor(const std::shared_ptr<const ImageData>& data, const SDL_Rect& src, int w,
                                          int h, const SDL_Rect& window);
  struct Making;
  // ScaledFor in two halves, with the resample between them: null, and
  // `done` set, when nothing is to be resampled (the copy is made already,
  // updated in place, or cannot be made).
  std::unique_ptr<Making> StartCopy(const std::shared_ptr<const ImageData>& data, const SDL_Rect& src, int w, int h,
                                    const SDL_Rect& window, std::pair<SDL_Texture*, bool>& done);
  std::pair<SDL_Texture*, bool> FinishCopy(Making& m);
  // Makes the copies that painting an area will need and lacks at once, on
  // a few threads (a scene's first frame needs its background and every
  // picture at their drawn sizes), before PaintArea comes to them.
  void MakeCopiesFor(const SDL_Rect& area);
  // Whether the copy of a part at that size and window is made.
  bool HasCopy(const std::shared_ptr<const ImageData>& data, const SDL_Rect& src, int w, int h,
               const SDL_Rect& window) const;
  // The copy for a texture's written copy made by updating the copy of the
  // one before it, when there is one at the same size.
  std::optional<std::pair<SDL_Texture*, bool>> UpdatedFrom(const std::shared_ptr<const ImageData>& data,
                                                         const ImageData::Pixels& rgba, const ScaledKey& key);
  // Where a picture's pixels changed on screen when nothing else about it
  // did (a texture written and applied since the last frame); nothing when
  // more changed than its pixels.
  std::optional<SDL_Rect> PixelsChanged(const Painting& before, const Painting& now) const;
  // The part of a scaled picture's destination that is resampled and
  // drawn (relative to it): what lies on the surface when the picture is
  // drawn upright and unflipped, the whole of it otherwise.
  SDL_Rect ScaledWindow(const Painting& p) const;
  Painting Prepare(const DrawCommand& c);
  // Clears one area and paints every command that reaches into it.
  void PaintArea(const SDL_Rect& area, const Color& clear);
  // The last painting that covers all of an area (nothing beneath it shows);
  // nothing when none does and the area is cleared.
  std::optional<std::size_t> TopCover(const SDL_Rect& area) const;
  // Whether a painting writes every pixel of an area whatever lies beneath
  // (an opaque copy, or a fill of an opaque colour, already made): what is
  // under it need not be cleared or painted.
  bool Covers(const Painting& p, const SDL_Rect& area) const;
  void Paint(const Painting& p, const SDL_Rect& area);
  void PaintImage(const Painting& p);
  // Paints a picture that is resampled to cover the whole screen (window:
  // the screen's part of its drawn size) from its decoded pixels straight
  // onto the screen, where its copy would be twice its pixels or more, it
  // is opaque and drawn plainly: the same pixels as copying its copy there,
  // without one of the screen's size. False where it is not such a picture.
  bool PaintFromSource(const Painting& p, const SDL_Rect& window, const SDL_Rect& target);
  // Such a picture's entry, made (its pixels decoded and held) when it has
  // none; null for any other.
  Scaled* SourceFor(const Painting& p, const SDL_Rect& window);
  // The colour of a part of a picture when all of it is one (its pixels
  // read when held, or small enough to decode for the check).
  std::optional<Uint32> OneColour(const std::shared_ptr<const ImageData>& data, const SDL_Rect& src);
  // Paints a one-colour part stretched over `target` as its resampled copy
  // would be copied there; false when no fill gives the same pixels.
  bool FillAsCopy(const Painting& p, Uint32 argb, const SDL_Rect& target);
  // Whether some fill gives a one-colour part's pixels as painted.
  static bool FillMatches(const Painting& p, Uint32 argb);
  void Prune();
  // Lets go of the copies of a picture's part at other sizes that were shown
  // only for a moment and not in this frame: the steps of a growing or
  // shrinking picture, which will not be drawn at those sizes again.
  void DropSteps(const ImageData* data, const SDL_Rect& src);
  // The same for a text rendered at other sizes (a mark that grows).
  void DropTextSteps(const TextKey& key);
  void TrimIdle(int least);
  static std::size_t TextureBytes(SDL_Texture* t);

  std::unique_ptr<SDL_Surface, SurfaceDeleter> own_;
  SDL_Surface* target_ = nullptr;  // own_, or the surface DrawInto was given
  bool drawingInto_ = false;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::map<const ImageData*, Picture> pictures_;
  std::map<ScaledKey, Scaled> scaled_;
  std::map<PartKey, Colour> colours_;
  // Pictures whose decoded pixels were let go once their copy was made.
  // One decoded again (drawn at another size, or after its copy went) keeps
  // them: a picture that grows is not decoded again at every step.
  std::map<const ImageData*, std::weak_ptr<const ImageData>> letGo_;
  std::map<TextKey, TextEntry> texts_;
  TextRenderer text_;
  bool drawn_ = false;
  bool paintAll_ = true;
  Uint8 lastClear_[3] = {0, 0, 0};
  std::vector<Painting> last_, next_;
  std::vector<SDL_Rect> changed_;
};

// Joins rectangles that overlap or nearly touch into fewer, larger ones
// (the union covers every input); empty ones go.
void MergeRects(std::vector<SDL_Rect>& rects);

// A surface as the bytes of an opaque PNG; false with a reason on failure.
bool EncodeSurfacePng(SDL_Surface* surface, std::string& png, std::string& error);

}  // namespace hj
