#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "activities/stroke_check.h"
#include "activities/stroke_guides.h"
#include "core/game_controller.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// The tracing page of one letter (the current item of the letters): the letter in a
// light outline, its strokes as dotted guides in writing order, the one to trace now
// highlighted. A stroke counts when the finger starts on its start dot, follows the
// guide to its end the right way; otherwise its ink fades and it can be tried again.
// When every stroke is done the letter's name plays and the reward with "next letter"
// shows.
class TracingScript : public hj::Component {
 public:
  static void Describe(hj::Describer<TracingScript>& d);

  // The letter's outline; its rectangle is the tracing area (square).
  hj::Ref<hj::Image> imgLetter;
  // Its children show the guides, one a stroke, in order; spare ones are switched off.
  hj::Ref<hj::SceneObject> pnlGuides;
  // Ink of the strokes done, and of the stroke being traced.
  hj::Ref<hj::Image> imgInk;
  hj::Ref<hj::Image> imgTrying;
  hj::Ref<hj::Text> textName;
  // Shown when the letter is done: the reward and the next-letter button.
  hj::Ref<hj::SceneObject> pnlDone;
  hj::Color inkColor{0.12f, 0.45f, 0.85f, 1};

  // State, for the dump.
  std::string strLetter;
  int intStrokes = 0;
  // The stroke to trace now, from 0; intStrokes once the letter is done.
  int intStroke = 0;
  bool isDone = false;
  bool isTracing = false;
  // What became of the last stroke traced ("done", "off the guide", ...).
  std::string strLastStroke;
  int intMisses = 0;
  // How far the finger may stray from the guide, in window pixels.
  float fltTolerance = 0;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

  // The next letter (after the last, the first again).
  void Button_Next_Click();

 private:
  struct InkLayer {
    hj::TexturePtr texture;
    std::vector<std::uint8_t> alpha;
    int size = 0;
    void Clear(hj::Image* image, int side);
  };

  std::shared_ptr<GameController> gameController;
  std::vector<StrokeLine> strokes_;
  // The stroke being traced, in fractions of the tracing area.
  std::vector<hj::Vector2> path_;
  InkLayer ink_, trying_;
  hj::RoutineId fade_{};
  bool fading_ = false;
  bool wasHeld_ = false;

  hj::Rect Area() const;
  void ShowGuides();
  void BeginStroke(hj::Vector2 at);
  void ExtendStroke(hj::Vector2 at);
  void EndStroke();
  void Paint(InkLayer& layer, hj::Vector2 from, hj::Vector2 to);
  void StopFade();
  hj::Routine FadeTrying();
  void Finish();
};
