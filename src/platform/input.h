#pragma once
#include <string_view>

#include "platform/types.h"

namespace hj {

enum class KeyCode { None, Escape, P, Space, Return, Left, Right, Up, Down };

// Key names as the replay scripts write them ("Escape", "P").
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode k);

namespace Input {
// Went down in this frame.
bool GetKeyDown(KeyCode k);
// Was released in this frame.
bool GetKeyUp(KeyCode k);
bool GetKey(KeyCode k);
// Whether the primary pointer button (0) is held.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// Pointer position in window pixels, origin top left (x right, y down).
Vector3 mousePosition();
}  // namespace Input

}  // namespace hj
