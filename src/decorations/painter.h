#pragma once
#include "platform/scene_object.h"
#include "platform/types.h"

// On the colouring page's camera: while the pointer is held, colours the
// texel under it, in the colour the palette chose, on the paint layer it hits.
class Painter : public hj::Component {
 public:
  static void Describe(hj::Describer<Painter>& d);

  void EachFrame() override;

 private:
  // What the last stroke wrote, for the state dump.
  int texelsPainted_ = 0;
  hj::Vector2 lastTexel_{-1, -1};
  hj::Color lastColor_{0, 0, 0, 0};
};
