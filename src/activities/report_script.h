#pragma once
#include <string>
#include <vector>

#include "platform/scene_object.h"
#include "platform/ui.h"

// The grown-ups' progress page: the stars earned in each activity, with the categories
// they came from, as kept on this device. Reached through the grown-ups' gate; its
// "clear" is behind the gate too.
class ReportScript : public hj::Component {
 public:
  static void Describe(hj::Describer<ReportScript>& d);

  // One child a row, in the order of the activities (board, practice, quiz, training,
  // tracing, look-alike); in each row the first text element below it shows the
  // count, the second the categories, the third is the row's label: in the middle of
  // the row, or above the categories when there are some.
  hj::Ref<hj::SceneObject> pnlRows;
  hj::Ref<hj::Text> textTotal;

  // What the rows show, for the dump: "board 12", ...
  std::vector<std::string> arrRows;
  int intTotal = 0;

  void OnStart() override;
  void Button_Clear_Click();
  void Refresh();
};
