// The argument readers every layer's commands share: numbers (bounded, whole),
// true|false, on|off, words, vectors, screen areas, colours, frame counts,
// seconds and comparisons. Each raises the usage error of its command, so a
// command's usage line is written once, in its row.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/console/console.h"
#include "engine/core/time.h"
#include "engine/types/json_text.h"

namespace engine {
namespace {

std::string quoted(const std::string& text) {
    return "\"" + excerpt(text) + "\"";
}

// %g keeps six significant digits, so a bound of 0.5 reads "0.5" but 1000000 reads "1e+06"; the
// text is for messages, not for reading a value back.
std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

double Console::number_arg(std::string_view cmd, const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // stod stops at the first character it can't use, so "12px" gives 12 with used at 2 of 4
        // and is refused. It also accepts "inf" and "nan", which isfinite turns away.
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    // Reached both after a throw from stod (no digits, or out of range) and after a partial read;
    // usage_error must not return, as there is no value to give back.
    usage_error(cmd, quoted(s) + " is not a number");
}

double Console::number_arg(std::string_view cmd, const std::string& s, double lo, double hi) {
    double v = number_arg(cmd, s);
    // The bounds are inclusive. NaN would pass both comparisons, but the unbounded reader has
    // already refused it.
    if (v < lo || v > hi)
        usage_error(cmd, quoted(s) + " is not from " + number_text(lo) + " to " + number_text(hi));
    return v;
}

int Console::whole_arg(std::string_view cmd, const std::string& s, int lo, int hi) {
    int v = 0;
    const char* end = s.data() + s.size();
    auto [at, ec] = std::from_chars(s.data(), end, v);
    // from_chars consumes all the digits even when the value overflows, so "99999999999" still
    // counts as digits and gets the range message, while "12.5" stops at the point and is no whole
    // number.
    const bool digits = !s.empty() && at == end;
    if (!digits || (ec != std::errc() && ec != std::errc::result_out_of_range))
        usage_error(cmd, quoted(s) + " is not a whole number");
    // On overflow v keeps its initial 0, which could lie inside the bounds, so the error code has
    // to be tested as well.
    if (ec == std::errc::result_out_of_range || v < lo || v > hi)
        usage_error(cmd,
                    quoted(s) + " is not from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

bool Console::bool_arg(std::string_view cmd, const std::string& s) {
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    usage_error(cmd, quoted(s) + " is not true or false");
}

bool Console::on_off_arg(std::string_view cmd, const std::string& s) {
    // The result is the word's position, so "off" must stay first and "on" second.
    return word_arg(cmd, s, {"off", "on"}) == 1;
}

size_t Console::word_arg(std::string_view cmd, const std::string& s,
                         std::initializer_list<std::string_view> words) {
    size_t i = 0;
    std::string list;
    for (std::string_view w : words) {
        if (s == w) return i;
        // i is both the index of the next word and the test for a separator: none before the first
        // word, then "off|on".
        list += (i++ ? "|" : "") + std::string(w);
    }
    usage_error(cmd, quoted(s) + " is not " + list);
}

Vec2 Console::vec2_arg(std::string_view cmd, const Args& a, size_t first) {
    // Braces evaluate left to right, so the first bad component is the one reported. The caller
    // makes sure that first + 1 is within the arguments.
    return {float_arg(cmd, a[first]), float_arg(cmd, a[first + 1])};
}

Vec3 Console::vec3_arg(std::string_view cmd, const Args& a, size_t first) {
    return {float_arg(cmd, a[first]), float_arg(cmd, a[first + 1]), float_arg(cmd, a[first + 2])};
}

Console::Area Console::area_arg(std::string_view cmd, const Args& a, size_t first) {
    return {whole_arg(cmd, a[first]), whole_arg(cmd, a[first + 1]), whole_arg(cmd, a[first + 2]),
            whole_arg(cmd, a[first + 3])};
}

Console::Rgb Console::rgb_arg(std::string_view cmd, const Args& a, size_t first) {
    return {whole_arg(cmd, a[first], 0, 255), whole_arg(cmd, a[first + 1], 0, 255),
            whole_arg(cmd, a[first + 2], 0, 255)};
}

int Console::frames_arg(std::string_view cmd, const std::string& s) {
    return whole_arg(cmd, s, 0, int(max_frames_per_request));
}

double Console::seconds_arg(std::string_view cmd, const std::string& s, float frame_time) {
    double v = number_arg(cmd, s);
    if (v < 0) usage_error(cmd, quoted(s) + ": seconds are not negative");
    // The limit is on frames, though the result stays in seconds: at a frame_time of 0.25, 3
    // seconds count as 12 frames.
    if (v / double(frame_time) > max_frames_per_request)
        usage_error(cmd, quoted(s) + ": at most " + std::to_string(long(max_frames_per_request)) +
                             " frames at a time");
    return v;
}

Console::Comparison Console::comparison_arg(std::string_view cmd, const std::string& s) {
    // The word's position is cast straight to the enum, so this list must keep the order of
    // Comparison's values.
    return Comparison(word_arg(cmd, s, {"<", "<=", "==", "!=", ">=", ">"}));
}

// equal_within affects only == and !=, which stay exact opposites: with 0.5, a have of 1.5 equals
// a want of 1. The ordered comparisons are exact.
bool Console::holds(Comparison op, double have, double want, double equal_within) {
    switch (op) {
        case Comparison::less:
            return have < want;
        case Comparison::less_equal:
            return have <= want;
        case Comparison::equal:
            return std::abs(have - want) <= equal_within;
        case Comparison::not_equal:
            return std::abs(have - want) > equal_within;
        case Comparison::greater_equal:
            return have >= want;
        case Comparison::greater:
            return have > want;
    }
    return false;
}

}  // namespace engine
