#include "activities/set_index_controller5_3.h"

#include <cstdint>

namespace {

// Examples per group, by Category 0, 1, 2.
constexpr int kCounts[] = {5, 3, 6};

// Any other Category shows group 1, so it steps through group 1's rows.
int CountFor(int category) { return category == 1 || category == 2 ? kCounts[category] : kCounts[0]; }

}  // namespace

void SetIndexController5_3::Describe(hj::Describer<SetIndexController5_3>& d) {
  d.Operation("Button_Prev_Click", &SetIndexController5_3::Button_Prev_Click)
      .Operation("Button_Next_Click", &SetIndexController5_3::Button_Next_Click);
}

void SetIndexController5_3::OnCreate() { gameController = GameController::FindOrCreate(); }

void SetIndexController5_3::Button_Prev_Click() { SetIndexController(false); }
void SetIndexController5_3::Button_Next_Click() { SetIndexController(true); }

// Each direction tests only the end it moves toward. Wide arithmetic, so a
// step from the ends of the int range wraps instead of overflowing.
void SetIndexController5_3::SetIndexController(bool isNext) {
  const std::int64_t n = CountFor(GameController::Category());
  std::int64_t index = GameController::Index();
  if (isNext) {
    ++index;
    if (index > n - 1) index = 0;
  } else {
    --index;
    if (index < 0) index = n - 1;
  }
  GameController::SetIndex(static_cast<int>(index));
  gameController->ReloadScene();
}
