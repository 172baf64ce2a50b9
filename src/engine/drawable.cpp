#include "platform/drawable.h"
#include "platform/registry.h"

namespace hj {

void WorldPicture::OnCreate() {
  if (sprite) material_.texture = sprite->texture();
}

void TexturedQuad::OnCreate() {
  // A private copy, so painting never reaches the store's cached picture.
  if (texture) texture = std::make_shared<Texture>(texture->path(), texture->data());
  material_.texture = texture;
}

void WorldPicture::Describe(Describer<WorldPicture>& d) {
  d.Field("sprite", &WorldPicture::sprite)
      .Field("color", &WorldPicture::color)
      .Field("size", &WorldPicture::size)
      .Field("drawOrder", &WorldPicture::drawOrder);
}

void TexturedQuad::Describe(Describer<TexturedQuad>& d) {
  d.Field("texture", &TexturedQuad::texture)
      .Field("size", &TexturedQuad::size)
      .Field("drawOrder", &TexturedQuad::drawOrder);
}

}  // namespace hj
