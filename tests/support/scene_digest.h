#pragma once
#include <cstdint>
#include <string>

#include "engine/scene_file.h"

namespace hj::test {

// The scene as the loader hands it to the world: every object with its name,
// tag, activity, transform, components, field values (in their loaded form:
// [1, 2] and [1, 2, 0] are the same position) and resolved button bindings,
// and the templates it can spawn. Two files that read the same text load to
// the same objects, however they are written.
std::string CanonicalText(const SceneFile& scene);

// A 64-bit FNV-1a digest, in 16 hex digits: a check that a text is unchanged,
// not a guard against anyone forging one.
std::string Digest(const std::string& text);

}  // namespace hj::test
