#include "engine/types/json_quick_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/types/data_error.h"
#include "engine/types/json_text.h"

namespace {

using engine::Json;

// The value with the kind of every number spelt out (1 and 1u compare equal).
std::string typed(const Json& v) {
    switch (v.type()) {
        case Json::value_t::object: {
            std::string out = "{";
            for (auto it = v.begin(); it != v.end(); ++it) out += it.key() + ":" + typed(it.value()) + ",";
            return out + "}";
        }
        case Json::value_t::array: {
            std::string out = "[";
            for (const Json& e : v) out += typed(e) + ",";
            return out + "]";
        }
        case Json::value_t::number_integer: return "i" + v.dump();
        case Json::value_t::number_unsigned: return "u" + v.dump();
        case Json::value_t::number_float: return "f" + v.dump();
        default: return v.dump();
    }
}

TEST(QuickJsonParse, ReadsWhatTheGeneralParserReadsTheSameWay) {
    const char* texts[] = {
        R"({"objects": [{"name": "Crate", "position": [1, -2.5, 3e2], "active": false}]})",
        R"([0, -0, 1, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808,
            -9223372036854775809, 0.1, 0e39, -0.0, 2.2250738585072011e-308, 1.7976931348623157e308])",
        R"({"b": 1, "a": 2, "b": 3, "": null, "nested": {"x": [[], {}, [true]]}})",
        R"(["caf\u00e9", "\ud83d\ude00", "tab\tand\\slash\/", "\u0041", "snow \u2603 ☃"])",
        " \t\r\n 42 \n",
        R"("just a string")",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Json quick;
        ASSERT_TRUE(engine::quick_parse_json(text, quick));
        EXPECT_EQ(typed(quick), typed(Json::parse(text)));
    }
}

// What the quick parse does not take, the general parser reads (or refuses with its own message).
TEST(QuickJsonParse, LeavesToTheGeneralParserWhatItCannotReadTheSameWay) {
    struct Case {
        std::string text;
        bool general_reads;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF{\"a\": 1}", true},     // a byte order mark
        {R"(["\udc00"])", false},             // half a surrogate pair
        {R"(["\ud800 alone"])", false},
        {"[\"\xC0\x80\"]", false},            // an overlong encoding
        {"[\"\xED\xA0\x80\"]", false},        // a surrogate in UTF-8
        {"[1e400]", false},                   // no double holds it
        {"[1e-400]", true},                   // below the smallest double: the general parser's 0
        {"{\"a\": 1} {}", false},             // text after the document
        {"[1, 2,]", false},
        {"{\"a\" 1}", false},
        {"[01]", false},
        {"", false},
        {"[\"a\x01\"]", false},               // a control character in a string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json quick;
        EXPECT_FALSE(engine::quick_parse_json(c.text, quick));
        if (c.general_reads) EXPECT_EQ(engine::parse_json(c.text, "t.json"), Json::parse(c.text));
        else EXPECT_THROW(engine::parse_json(c.text, "t.json"), engine::DataError);
    }
}

}  // namespace
