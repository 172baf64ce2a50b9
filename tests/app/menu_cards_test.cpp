// The category menus' cards: each card's picture is drawn as tall as every other,
// whatever the shape of the picture it shows, so a row of cards lines up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/layout.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

TEST(CategoryMenus, EveryCardsPictureIsDrawnAsTallAsTheOthers) {
  for (const char* scene : {"LearnMenuScene", "PracticeMenuScene", "QuizMenuScene", "TrainingMenuScene"}) {
    SCOPED_TRACE(scene);
    TestWorld tw(800, 480);
    ASSERT_TRUE(tw.LoadBundled(scene));
    tw.Frames(2);
    float height = -1;
    for (int c = 0; c < 12; ++c) {
      SceneObject* picture = tw.Named("Category" + std::to_string(c) + "Picture");
      if (!picture) continue;
      auto* image = picture->Get<Image>();
      ASSERT_TRUE(image && image->sprite) << c;
      const auto& tex = image->sprite->texture();
      const Rect drawn = FitInside(UiRect(*picture, 800, 480), static_cast<float>(tex->width()),
                                   static_cast<float>(tex->height()));
      if (height < 0) height = drawn.height;
      EXPECT_NEAR(drawn.height, height, 1.0f) << "category " << c;
    }
    EXPECT_GT(height, 0) << "no category cards";
  }
}

}  // namespace
}  // namespace hj::test
