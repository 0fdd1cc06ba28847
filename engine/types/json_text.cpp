/*
 * Turns JSON text into a value, or into a DataError that carries the caller's label and mostly a
 * line and column too. parse_json first scans the raw text for deep nesting and NUL bytes, then
 * tries the quick parser, and hands only what that refuses to the general one, whose errors are
 * reworded. The rest checks UTF-8 for the quick parser and cuts text or values short enough to
 * quote in a message.
 */
#include "engine/types/json_text.h"

#include "engine/types/json_quick_parse.h"

namespace engine {
namespace {

// Line and column (both from 1) of a byte offset.
std::string position_of(std::string_view text, size_t offset) {
    // Columns count bytes, not characters. An offset past the end gives the position just after
    // the last byte.
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Messages without a position, such as a number out of range, have no ": " after the bracketed id,
// so the cut falls back to "] ".
std::string drop_prefix(std::string what) {
    // nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
    if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    else if (auto q = what.find("] "); q != std::string::npos) what = what.substr(q + 2);
    return what;
}

constexpr int excerpt_depth = 4;

// The limit is soft: it is tested between pieces, so closing brackets and the last piece may run
// past it.
void append_excerpt(std::string& out, const Json& v, size_t limit, int depth) {
    if (out.size() > limit) return;
    if (v.is_array() || v.is_object()) {
        const bool array = v.is_array();
        if (depth >= excerpt_depth && !v.empty()) {
            out += array ? "[...]" : "{...}";
            return;
        }
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // The separator is already in place: with limit 5, [100,200,300] becomes "[100, ...]".
            if (out.size() > limit) {
                out += "...";
                break;
            }
            if (!array) {
                append_excerpt(out, Json(excerpt(it.key(), limit)), limit, depth + 1);
                out += ": ";
            }
            append_excerpt(out, it.value(), limit, depth + 1);
        }
        out += array ? ']' : '}';
    } else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // The cut may split a multi-byte character; the replace handler then writes a replacement
        // character where a strict dump would throw.
        Json cut = s.size() > limit ? Json(s.substr(0, limit)) : v;
        out += cut.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (s.size() > limit) out += "...";
    } else {
        out += v.dump();
    }
}

}  // namespace

// Gives the offset of the first bracket beyond the limit: "[[[" with limit 2 gives 2. Brackets are
// counted, not matched, as syntax is the parsers' concern.
size_t nesting_too_deep_at(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

Json parse_json(std::string_view text, const std::string& label) {
    // Must come before the quick parse, which recurses once per level and could exhaust the stack.
    if (size_t at = nesting_too_deep_at(text); at != std::string_view::npos)
        throw DataError(label + ":" + position_of(text, at + 1) +
                        ": malformed JSON: nested deeper than " +
                        std::to_string(json_depth_limit) + " levels");
    // The parser takes a NUL byte for the end of the text, so anything after
    // one would pass unread; no JSON document holds one (strings escape it).
    if (size_t at = text.find('\0'); at != std::string_view::npos)
        throw DataError(label + ":" + position_of(text, at) + ": malformed JSON: a NUL byte");
    // A failed quick parse may leave a half-filled value, so it goes into a local that is dropped.
    if (Json quick; quick_parse_json(text, quick)) return quick;
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The error's byte is one past the end of the offending token.
        throw DataError(label + ":" + position_of(text, e.byte ? e.byte - 1 : 0) +
                        ": malformed JSON: " + drop_prefix(e.what()));
    } catch (const Json::exception& e) {
        // A number out of range (1e400) and the like.
        throw DataError(label + ": malformed JSON: " + drop_prefix(e.what()));
    }
}

bool valid_utf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        // The smallest code point this length may encode. It refuses overlong forms: C0 AF decodes
        // to 0x2F, below 0x80.
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // ED A0 80 decodes to 0xD800, a surrogate, and is refused here.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// Cuts at a byte count, and the suffix comes on top of the limit: ten bytes with limit 4 give four
// bytes and "... (10 bytes)".
std::string excerpt(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string excerpt(const Json& value, size_t limit) {
    std::string out;
    append_excerpt(out, value, limit, 0);
    return out;
}

}  // namespace engine
