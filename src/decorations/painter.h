#pragma once
#include <string>
#include <vector>

#include "platform/drawable.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/types.h"
#include "platform/ui.h"

// On the colouring page's camera. While the pointer is held on a paint layer
// the brush paints, in the colour the palette chose, the whole way from where
// the finger was in the last frame to where it is now, round and brushWidth
// texels wide; the fill tool colours the region of the page's outline the
// tap falls in. One step can be undone; clearing the page asks first. The
// pages come from a list, and each keeps its colours for the run.
class Painter : public hj::Component {
 public:
  static void Describe(hj::Describer<Painter>& d);

  float brushWidth = 36;  // texels of the paint layer
  // The page's paint layer, which the page arrows, undo and clear work on;
  // the brush and the fill paint whatever layer is under the finger.
  hj::Ref<hj::TexturedQuad> layer;
  // The page's line art drawn over the layer: where the fill stops, and the
  // picture the page arrows change.
  hj::Ref<hj::WorldPicture> outline;
  // Store paths of the pages' line art, in order; empty: only the outline's own.
  std::vector<std::string> pages;
  hj::Ref<hj::SceneObject> pnlClear;  // the "clear the page?" question
  hj::Ref<hj::SceneObject> btnBrush;  // the tool buttons, the chosen one raised
  hj::Ref<hj::SceneObject> btnFill;
  hj::Ref<hj::Text> textPage;  // "2 / 7"

  void OnStart() override;
  void EachFrame() override;
  void OnDestroyed() override;

  void UseBrush();
  void UseFill();
  void Undo();
  void Button_Clear_Click();
  void Button_ClearYes_Click();
  void Button_ClearNo_Click();
  void NextPage();
  void PreviousPage();

  // Painted pages of the run, kept when the scene goes.
  static void ResetSharedState();

 private:
  hj::TexturedQuad* Layer() const;
  void Snapshot(const hj::Texture& t);
  void Stamp(hj::Texture& t, hj::Vector2 from, hj::Vector2 to, hj::Color c);
  void Fill(hj::Texture& t, int x, int y, hj::Color c);
  void FillAt(hj::Texture& t, hj::Vector2 at, hj::Color colour);
  void StrokeTo(const hj::TexturedQuad* quad, hj::Texture& t, hj::Vector2 at, hj::Color colour);
  void ShowPage(int page);
  void KeepPage();
  void MarkTool();

  bool filling_ = false;
  bool stroking_ = false;
  bool wasPressed_ = false;
  hj::Vector2 last_{-1, -1};
  const hj::TexturedQuad* strokeLayer_ = nullptr;
  std::vector<std::uint8_t> undo_;
  bool canUndo_ = false;
  int page_ = 0;
  // What the last stroke or fill wrote, for the state dump.
  int texelsPainted_ = 0;
  hj::Vector2 lastTexel_{-1, -1};
  hj::Color lastColor_{0, 0, 0, 0};
};
