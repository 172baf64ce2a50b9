#pragma once
#include <nlohmann/json.hpp>

// The controller's shared state by property name, for the state dump.
nlohmann::json DumpSharedState();
