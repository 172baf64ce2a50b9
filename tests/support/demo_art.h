#pragma once
#include <filesystem>

namespace hj::test {

// Writes a small resource store with the pictures and a sound the demo
// scene names (UI/button, UI/button_active, UI/panel, UI/btn_play,
// UI/btn_home, UI/btn_no, Props/cloud, Colouring/picture, Audio/SoundWin),
// drawn in code so the tests need no generated art. Returns the store's root.
std::filesystem::path WriteDemoArt(const std::filesystem::path& root);

}  // namespace hj::test
