#pragma once
#include <string>

#include "platform/scene_object.h"
#include "platform/ui.h"

// The letter board's title, named after what the board shows: letters (with
// their marks) or words, by the current category.
class BoardTitleScript : public hj::Component {
 public:
  static void Describe(hj::Describer<BoardTitleScript>& d);

  hj::Ref<hj::Text> textTitle;
  std::string strLetters = "Pilih huruf";
  std::string strWords = "Pilih kata";

  // The title for a category: the example-word categories (9 to 11) show
  // words, every other one letters.
  static bool ShowsWords(int category) { return category >= 9 && category <= 11; }

  void OnStart() override;
};
