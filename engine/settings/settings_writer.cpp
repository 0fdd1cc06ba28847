/*
 * Builds the JSON text of a settings store by appending to the caller's string, keeping no state
 * between calls. The caller therefore keeps the order: open the document, then open, fill and
 * close each section in turn, then close the document. Commas go ahead of an item, so a wrong
 * first flag breaks the JSON. Names, keys and text values share one escaping routine.
 */
#include "engine/settings/settings_writer.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <nlohmann/detail/conversions/to_chars.hpp>

namespace engine::settings_text {
namespace {

constexpr std::string_view kIndent = "    ";

void append_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : s) {
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    const char escaped[] = {'\\', 'u', '0', '0', kHex[(c >> 4) & 0xf], kHex[c & 0xf]};
                    out.append(escaped, sizeof escaped);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void open_member(std::string& out, bool first, std::string_view key) {
    out.append(first ? "\n" : ",\n");
    out.append(kIndent);
    out.append(kIndent);
    append_string(out, key);
    out.append(": ");
}

}  // namespace

void open_document(std::string& out, int version) {
    out.append("{\n");
    out.append(kIndent);
    out.append("\"version\": ");
    char buf[16];
    auto written = std::to_chars(buf, buf + sizeof buf, version);
    out.append(buf, written.ptr);
}

void open_section(std::string& out, std::string_view name) {
    out.append(",\n");
    out.append(kIndent);
    append_string(out, name);
    out.append(": {");
}

// After the last section the newline puts the document's closing brace on its own line; after the
// others, the next open_section() writes the comma and line break.
void close_section(std::string& out, bool empty, bool last) {
    if (!empty) {
        out.push_back('\n');
        out.append(kIndent);
    }
    out.push_back('}');
    if (last) out.push_back('\n');
}

void close_document(std::string& out) { out.append("}\n"); }

void append_member(std::string& out, bool first, std::string_view key, int32_t value) {
    open_member(out, first, key);
    char buf[16];
    auto written = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, written.ptr);
}

void append_member(std::string& out, bool first, std::string_view key, float value) {
    open_member(out, first, key);
    // NaN and infinities must leave here: the digit conversion at the end takes finite values
    // only.
    if (std::isnan(value)) return append_string(out, "nan");
    if (std::isinf(value)) return append_string(out, value > 0 ? "inf" : "-inf");
    char buf[64];
    auto written = std::to_chars(buf, buf + sizeof buf, value);
    double d = 0.0;
    std::from_chars(buf, written.ptr, d);
    // For 0.1f the shortest form "0.1" narrows back to the same bits, so d stays 0.1; widening the
    // float directly would print 0.10000000149011612.
    if (std::bit_cast<uint32_t>(static_cast<float>(d)) != std::bit_cast<uint32_t>(value)) {
        d = value;  // the decimal form sits on a rounding edge once read as a double
    }
    // The same digits the JSON library writes for a double, so files read as before.
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, end);
}

void append_member(std::string& out, bool first, std::string_view key, std::string_view value) {
    open_member(out, first, key);
    append_string(out, value);
}

}  // namespace engine::settings_text
