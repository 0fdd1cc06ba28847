/*
 * Maps keys to their names and back through one table built from the header's key list, so a
 * name's index equals its enum value.
 */
#include "platform/input/keys.h"
#include "engine/core/text.h"

#include <cctype>
#include <iterator>

namespace platform::input {
namespace {

constexpr std::string_view names[] = {
#define FIRETEAM_INPUT_KEY_NAME(id, name) name,
    FIRETEAM_INPUT_KEYS(FIRETEAM_INPUT_KEY_NAME)
#undef FIRETEAM_INPUT_KEY_NAME
};
static_assert(std::size(names) == key_count);

}  // namespace

std::string_view key_name(Key key) {
    return names[size_t(key)];
}

std::optional<Key> key_from_name(std::string_view name) {
    // The index of the match is the key itself, so "leftshift" gives Key::LeftShift.
    for (int i = 0; i < key_count; ++i)
        if (engine::same_ignoring_case(names[i], name)) return Key(i);
    return std::nullopt;
}

}  // namespace platform::input
