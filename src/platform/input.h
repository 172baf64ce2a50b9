#pragma once
#include <string_view>

#include "platform/types.h"

namespace hj {

enum class Key { None, Escape, P, Space, Return, Left, Right, Up, Down, Tab, Shift };

// Key names as the replay scripts write them ("Escape", "P", "Tab").
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key k);

namespace Input {
// Went down in this frame.
bool KeyWentDown(Key k);
// Was released in this frame.
bool KeyWentUp(Key k);
// Whether the primary pointer button (0) is held.
bool PointerHeld(int button);
// Whether the held press went to an interface button (which then owns it).
bool PointerOnButton();
// The mouse wheel turned in this frame, in notches: positive away from
// the user (towards the top of a page).
float WheelNotches();
// Pointer position in window pixels, origin top left (x right, y down).
Vector3 PointerPosition();
}  // namespace Input

}  // namespace hj
