// Every scene's background picture covers the whole screen, at the phone shapes
// in use (20:9 as 2400 x 1080, 21:9, and held upright) and at the smallest landscape
// screen: no strip of the camera's plain colour shows at an edge.
#include <gtest/gtest.h>

#include <string>

#include "engine/layout.h"
#include "platform/resources.h"
#include "support/dump_reading.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

struct Size {
  int w, h;
};

TEST(Backgrounds, EveryScenesPictureCoversTheScreen) {
  for (const Size s : {Size{800, 480}, Size{2400, 1080}, Size{2520, 1080}, Size{1080, 2340}}) {
    const Rect area = SceneArea(s.w, s.h);
    for (const std::string& scene : BundledScenes()) {
      SCOPED_TRACE(scene + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      TestWorld tw(s.w, s.h);
      ASSERT_TRUE(tw.LoadBundled(scene));
      tw.Frames(2);
      DrawList list;
      tw.world().BuildDrawList(list);
      for (const auto& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Image || !c.texture || c.texture->path().rfind("UI/bg_", 0) != 0) continue;
        EXPECT_TRUE(c.dst.x <= area.x + 0.5f && c.dst.y <= area.y + 0.5f &&
                    c.dst.x + c.dst.width >= area.x + area.width - 0.5f &&
                    c.dst.y + c.dst.height >= area.y + area.height - 0.5f)
            << c.texture->path() << " drawn at [" << c.dst.x << ", " << c.dst.y << ", " << c.dst.width << ", "
            << c.dst.height << "]";
      }
    }
  }
}

}  // namespace
}  // namespace hj::test
