#pragma once
#include <nlohmann/json_fwd.hpp>

// The controller's shared state by property name, for the state dump.
nlohmann::json DumpSharedState();
