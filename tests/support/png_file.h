#pragma once
// PNG files for tests, through libpng as the app itself reads them: read
// into an RGBA32 surface, write a surface with its alpha.
#include <SDL.h>

#include <memory>
#include <string>

namespace hj::test {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// Null when the file is not a PNG that can be read.
SurfacePtr ReadPng(const std::string& file);
// False when the surface cannot be encoded or the file written.
bool WritePng(SDL_Surface* surface, const std::string& file);

}  // namespace hj::test
