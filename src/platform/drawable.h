#pragma once
#include "platform/resources.h"
#include "platform/scene_object.h"

namespace hj {

struct Material {
  TexturePtr texture;
  Color color{1, 1, 1, 1};
};

// Draws something in the world.
class Drawable : public Component {
 public:
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  int drawOrder = 0;

 protected:
  Material material_;
};

// A sprite in the world, 100 sprite pixels to a world unit unless size is set.
class WorldPicture : public Drawable {
 public:
  static void Describe(Describer<WorldPicture>& d);
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  Vector2 size{0, 0};
  // Multiplies the picture onto what is drawn under it: white leaves that as
  // it is and dark lines stay dark, so line art can lie over paint.
  bool multiply = false;
  void OnCreate() override;
};

// A textured quad of the given size; its texture is a writable copy, so
// painting on it changes only this renderer. Without a texture it gets a
// blank one of blankWidth x blankHeight texels in blankColor, when both are
// above 0: a surface to paint on.
class TexturedQuad : public Drawable {
 public:
  static void Describe(Describer<TexturedQuad>& d);
  TexturePtr texture;
  Vector2 size{1, 1};
  int blankWidth = 0;
  int blankHeight = 0;
  Color blankColor{1, 1, 1, 1};
  void OnCreate() override;
};

}  // namespace hj
