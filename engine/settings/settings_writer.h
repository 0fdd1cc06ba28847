#pragma once
// Writes the settings store's file text into a buffer the caller keeps, so that a save
// made during play allocates nothing once the buffer has grown to the store's size:
//
//     {
//         "version": 1,
//         "ints": {
//             "coins": 40
//         },
//         "floats": {},
//         "strings": {}
//     }
//
// Four spaces per level, `"key": value`, an empty section as `{}`, a newline at the end.
// Strings are escaped as JSON requires (`\"`, `\\`, `\b`, `\f`, `\n`, `\r`, `\t`, other
// control characters as `\u00xx`), other text written as it is (keys and strings are UTF-8).
// Floats are written as the double nearest to their shortest decimal form when that reads
// back as the same float (so 0.1f is "0.1"), else as their exact value; values a JSON
// number cannot hold are the strings "inf", "-inf" and "nan".
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine::settings_text {

void open_document(std::string& out, int version);
// A section's members follow open_section(); `first` marks its first member, `empty`
// says it had none and `last` that no section follows.
void open_section(std::string& out, std::string_view name);
void close_section(std::string& out, bool empty, bool last);
void close_document(std::string& out);

void append_member(std::string& out, bool first, std::string_view key, int32_t value);
void append_member(std::string& out, bool first, std::string_view key, float value);
void append_member(std::string& out, bool first, std::string_view key, std::string_view value);

// Replaces `out` with the text of a store of `values` (a map of key to a variant of
// int32_t, float and std::string); `out` keeps its capacity.
template <typename Values>
void write_store(const Values& values, int version, std::string& out) {
    out.clear();
    open_document(out, version);
    auto section = [&](std::string_view name, auto sample, bool last) {
        using T = decltype(sample);
        open_section(out, name);
        bool first = true;
        for (const auto& [key, value] : values) {
            if (const T* v = std::get_if<T>(&value)) {
                if constexpr (std::is_same_v<T, std::string>)
                    append_member(out, first, key, std::string_view(*v));
                else
                    append_member(out, first, key, *v);
                first = false;
            }
        }
        close_section(out, first, last);
    };
    section("ints", int32_t{}, false);
    section("floats", float{}, false);
    section("strings", std::string{}, true);
    close_document(out);
}

}  // namespace engine::settings_text
