#include "engine/types/json_quick_parse.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cstdint>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Builds the value as the general parser would: a number with a minus sign is
// a signed integer, one without an unsigned integer, integers no 64 bits hold
// and numbers with a fraction or exponent are doubles (the nearest one); a
// repeated key keeps its last value.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
public:
    explicit Builder(Json& root) : root_(root) { open_.reserve(32); }

    bool Null() { return put(Json(nullptr)); }
    bool Bool(bool b) { return put(Json(b)); }
    // Numbers come as their text (checked against the grammar) and are read here.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const char* end = s + n;
        bool integral = true;
        for (const char* c = s; c != end; ++c)
            if (*c == '.' || *c == 'e' || *c == 'E') integral = false;
        if (integral) {
            if (*s == '-') {
                int64_t i = 0;
                if (auto r = std::from_chars(s, end, i); r.ec == std::errc() && r.ptr == end)
                    return put(Json(i));
            } else {
                uint64_t u = 0;
                if (auto r = std::from_chars(s, end, u); r.ec == std::errc() && r.ptr == end)
                    return put(Json(u));
            }
        }
        // A fraction, an exponent or an integer no 64 bits hold; out of a double's
        // range (either way) is the general parser's to read or refuse.
        double d = 0;
        auto r = std::from_chars(s, end, d);
        return r.ec == std::errc() && r.ptr == end && put(Json(d));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (!text_ok(s, n)) return false;
        return put(Json(std::string(s, n)));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (!text_ok(s, n)) return false;
        key_.assign(s, n);
        return true;
    }
    bool StartObject() { return open(Json::value_t::object); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Json::value_t::array); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    // Strings as the general parser keeps them: UTF-8 without surrogate code
    // points (an escaped lone half would come through as one).
    static bool text_ok(const char* s, rapidjson::SizeType n) {
        for (rapidjson::SizeType i = 0; i < n; ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x80) return valid_utf8(std::string_view(s, n));
        return true;
    }
    Json* place(Json&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& top = *open_.back();
        if (top.is_array()) {
            auto& a = top.get_ref<Json::array_t&>();
            a.push_back(std::move(v));
            return &a.back();
        }
        auto& o = top.get_ref<Json::object_t&>();
        return &o.insert_or_assign(std::move(key_), std::move(v)).first->second;
    }
    bool put(Json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(Json::value_t kind) {
        open_.push_back(place(Json(kind)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

bool quick_parse_json(std::string_view text, Json& out) {
    Builder builder(out);
    rapidjson::Reader reader;
    rapidjson::MemoryStream in(text.data(), text.size());
    constexpr unsigned flags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
    return !reader.Parse<flags>(in, builder).IsError();
}

}  // namespace engine
