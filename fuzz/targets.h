#pragma once
#include <cstddef>
#include <cstdint>

// The fuzzed entry points. libFuzzer calls one of them through its own main
// (fuzz/libfuzzer_main.cpp); the native test build feeds them every file of
// fuzz/regressions/ and fuzz/corpus/. Each returns 0; a broken invariant
// traps, which both report as a failure.
namespace hj::fuzz {

// A scene file: parsed and checked with the app's registry and the bundled
// shared templates and skins, then, if accepted, built and run for a few
// frames with a touch.
int SceneFile(const std::uint8_t* data, std::size_t size);
// A shared file of templates and skins: parsed and checked, then every
// template is made once in a running scene.
int SharedFile(const std::uint8_t* data, std::size_t size);
// A replay script: parsed, then its first frames fed to a small scene.
int Replay(const std::uint8_t* data, std::size_t size);
// A picture file read through the store and its decoder.
int Picture(const std::uint8_t* data, std::size_t size);
// A sound file read through the store and its decoder.
int Clip(const std::uint8_t* data, std::size_t size);

}  // namespace hj::fuzz
