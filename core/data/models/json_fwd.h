#pragma once

// Record headers only name the JSON type; the readers and writers include json_fields.h.
#include <nlohmann/json_fwd.hpp>

namespace lyrette {
using Json = nlohmann::ordered_json;
}  // namespace lyrette
