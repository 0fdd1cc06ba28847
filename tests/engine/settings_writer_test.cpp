// The store's own writer gives, byte for byte, the text the JSON library writes for
// the same document, so stores written before and after read and diff alike.
#include "engine/settings/settings_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace {

using Value = std::variant<int32_t, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;
using Json = nlohmann::ordered_json;

// The document as the JSON library writes it.
std::string library_text(const Values& values) {
    // JSON has no NaN or infinity, so those become strings. A finite float goes through its
    // shortest decimal text, read back as a double: 0.1f gives 0.1, where plain widening would
    // print as 0.10000000149011612.
    auto float_json = [](float f) -> Json {
        if (std::isnan(f)) return "nan";
        if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
        char buf[64];
        auto written = std::to_chars(buf, buf + sizeof buf, f);
        double d = 0.0;
        std::from_chars(buf, written.ptr, d);
        // Rounding to double and then to float could land on a neighbouring float; the exact
        // widened value is used then. Comparing bits also tells -0.0 from 0.0.
        if (std::bit_cast<uint32_t>(static_cast<float>(d)) != std::bit_cast<uint32_t>(f)) d = f;
        return d;
    };
    // The ordered type keeps insertion order and the map is walked in key order, so keys come out
    // sorted within each group: the last case puts coins, then zeta under ints.
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int32_t>(&value))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = float_json(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    Json doc = Json::object();
    doc["version"] = 1;
    doc["ints"] = std::move(ints);
    doc["floats"] = std::move(floats);
    doc["strings"] = std::move(strings);
    // UTF-8 stays unescaped, and invalid bytes are replaced instead of throwing. dump adds no
    // final newline, so one is appended.
    return doc.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string own_text(const Values& values) {
    std::string out;
    engine::settings_text::write_store(values, 1, out);
    return out;
}

TEST(SettingsWriter, WritesWhatTheJsonLibraryWrites) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Covers the empty store, both int32_t limits, signed zero, the largest and smallest floats,
    // 16777217 (16777216 once a float), and escapes in values and in a key.
    const Values cases[] = {
        {},
        {{"coins", int32_t(40)}},
        {{"a", int32_t(-2147483647 - 1)}, {"b", int32_t(2147483647)}, {"c", int32_t(0)}},
        {{"f0", 0.0f}, {"f1", -0.0f}, {"f2", 0.1f}, {"f3", 1.0f}, {"f4", 95.0f}, {"f5", 1e20f},
         {"f6", 1e-5f}, {"f7", 3.4028235e38f}, {"f8", 1.4e-45f}, {"f9", 16777217.0f},
         {"fa", 123456.79f}, {"fb", -2.5e-3f}, {"fc", 1e15f}, {"fd", 1e16f}, {"fe", 0.0001f}},
        {{"inf", kInf}, {"minus", -kInf}, {"nan", std::numeric_limits<float>::quiet_NaN()}},
        {{"s", std::string("")}, {"quote", std::string("say \"hi\" \\ / end")},
         {"controls", std::string("\b\f\n\r\t\x01\x1f\x7f", 8)},
         {"utf8", std::string("Grüße, 世界 \xF0\x9F\x98\x80")}, {"key \"odd\"\n", std::string("v")}},
        {{"opt.field_of_view", 95.0f}, {"coins", int32_t(12)}, {"name", std::string("Rook")},
         {"zeta", int32_t(-7)}, {"alpha", 0.75f}},
    };
    for (const Values& values : cases) {
        const std::string expected = library_text(values);
        EXPECT_EQ(own_text(values), expected);
    }
}

TEST(SettingsWriter, ReusesItsBuffer) {
    const Values values = {{"coins", int32_t(40)}, {"name", std::string("a long string value")}};
    std::string out;
    engine::settings_text::write_store(values, 1, out);
    const std::string first = out;
    const char* buffer = out.data();
    // The second write must replace the text instead of appending, and fit the capacity already
    // there, so the data pointer stays the same.
    engine::settings_text::write_store(values, 1, out);
    EXPECT_EQ(out, first);
    EXPECT_EQ(out.data(), buffer);
}

}  // namespace
