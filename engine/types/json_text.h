#pragma once
// Untrusted JSON text and values: parsing with bounded nesting and number
// range, and short printable excerpts for messages (an error message never
// prints a whole value nor a whole line of input).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/types/data_error.h"

namespace engine {

using Json = nlohmann::json;

// Arrays and objects nest at most this deep in scene, prefab and console data
// (the shipped scenes nest about 20 levels).
inline constexpr int json_depth_limit = 64;
// Excerpts of input in messages keep at most this many bytes.
inline constexpr size_t excerpt_limit = 80;

// Parses JSON text. Bad syntax, a number no double holds, invalid UTF-8 and
// nesting deeper than json_depth_limit raise one DataError:
// "<label>:<line>:<column>: malformed JSON: <why>".
Json parse_json(std::string_view text, const std::string& label);

// The offset of the first bracket nested deeper than `limit` (outside
// strings), or npos.
size_t nesting_too_deep_at(std::string_view text, int limit = json_depth_limit);

bool valid_utf8(std::string_view text);

// At most `limit` bytes of the text, with the total size said when cut.
std::string excerpt(std::string_view text, size_t limit = excerpt_limit);
inline std::string excerpt(const std::string& text, size_t limit = excerpt_limit) {
    return excerpt(std::string_view(text), limit);
}
inline std::string excerpt(const char* text, size_t limit = excerpt_limit) {
    return excerpt(std::string_view(text), limit);
}
// Compact JSON of the value, cut after about `limit` bytes and a few levels of
// nesting; bytes that are not UTF-8 show as U+FFFD. Never throws.
std::string excerpt(const Json& value, size_t limit = excerpt_limit);

}  // namespace engine
