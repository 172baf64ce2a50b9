#include "platform/drawable.h"
#include "platform/registry.h"

#include <algorithm>

namespace hj {

namespace {
constexpr int kMaxBlankTexels = 4096;
}  // namespace

void WorldPicture::OnCreate() {
  if (sprite) material_.texture = sprite->texture();
}

void TexturedQuad::OnCreate() {
  // A private copy, so painting never reaches the store's cached picture.
  if (texture)
    texture = std::make_shared<Texture>(texture->path(), texture->data());
  else if (blankWidth > 0 && blankHeight > 0)
    // Capped, so that a mistyped size in a scene file cannot exhaust memory.
    texture = std::make_shared<Texture>(std::min(blankWidth, kMaxBlankTexels), std::min(blankHeight, kMaxBlankTexels),
                                        blankColor);
  material_.texture = texture;
}

void WorldPicture::Describe(Describer<WorldPicture>& d) {
  d.Field("sprite", &WorldPicture::sprite)
      .Field("color", &WorldPicture::color)
      .Field("size", &WorldPicture::size)
      .Field("multiply", &WorldPicture::multiply)
      .Field("drawOrder", &WorldPicture::drawOrder);
}

void TexturedQuad::Describe(Describer<TexturedQuad>& d) {
  d.Field("texture", &TexturedQuad::texture)
      .Field("size", &TexturedQuad::size)
      .Field("blankWidth", &TexturedQuad::blankWidth)
      .Field("blankHeight", &TexturedQuad::blankHeight)
      .Field("blankColor", &TexturedQuad::blankColor)
      .Field("drawOrder", &TexturedQuad::drawOrder);
}

}  // namespace hj
