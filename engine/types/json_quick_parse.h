#pragma once
// The quick way to a JSON value: a streaming parse of the text straight into
// the value, without the general parser's token-by-token work. It takes only
// what the general parser reads the same way; anything else (bad syntax, a
// number no double holds, a byte order mark, text that is not UTF-8, an
// escaped half of a surrogate pair) is left to it, so that every message and
// every value stays the general parser's.
#include <string_view>

#include "engine/types/json_text.h"

namespace engine {

// True with `out` filled when the text is one whole document read quickly;
// false (and `out` unspecified) when the general parser must read it.
bool quick_parse_json(std::string_view text, Json& out);

}  // namespace engine
