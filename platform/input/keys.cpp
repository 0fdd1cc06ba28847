#include "platform/input/keys.h"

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

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view key_name(Key key) {
    return names[size_t(key)];
}

std::optional<Key> key_from_name(std::string_view name) {
    for (int i = 0; i < key_count; ++i)
        if (same_ignoring_case(names[i], name)) return Key(i);
    return std::nullopt;
}

}  // namespace platform::input
