/*
 * Each supported type gets a set of static functions, chosen at compile time from the field's C++
 * type, that convert between the value and JSON. A read checks the kind and range of the JSON
 * first and reports a mismatch through ReadContext::fail, which does not return, so the lines
 * after a check can rely on it. Composite types delegate: rotations go through the Vec3 codec,
 * arrays through the codec of their element, and float tuples through read_floats. The copy
 * context is ignored by plain values and handed down by arrays, so that elements holding
 * references can use it.
 */
#pragma once
// FieldCodec<T>: how a field type is read from scene data, written back (dump,
// console) and copied (with references re-pointed inside the copied
// hierarchy). Add a specialisation next to a new field type; references to
// scene objects and components are read by engine/scene/ref_codec.h.
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"
#include "engine/types/contexts.h"
#include "engine/types/json_text.h"

namespace engine {

// Declared but not defined, so a field of a type without a codec fails to compile. The second
// parameter exists for partial specialisations that select by a condition, as the enumeration
// codec does with enable_if.
template <typename T, typename = void>
struct FieldCodec;

// Enumerations name their values for scene data: specialise EnumNames<E>
// (ENGINE_ENUM_NAMES below). Values may be given by name or by number.
struct EnumEntry {
    const char* name;
    int value;
};
// A specialisation supplies list(), which the enumeration codec walks on each read and write. An
// enumeration without one fails to compile as soon as its codec's read or write is used.
template <typename E>
struct EnumNames;

// A JSON number as a float; false when it lies beyond the float range.
inline bool json_to_float(const Json& j, float& out) {
    double d = j.get<double>();
    // The comparison is negated so that NaN, for which every comparison is false, is refused as
    // well. 1e39 fits a double but exceeds the largest float (about 3.4e38), so it gives false and
    // `out` keeps its old value.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) return false;
    out = float(d);
    return true;
}

template <>
struct FieldCodec<int> {
    static std::string name() { return "int"; }
    static void read(int& v, const Json& j, ReadContext& ctx) {
        if (j.is_number_integer()) {
            // The JSON library stores integers as signed or unsigned 64-bit, so each kind is
            // compared in its own type. 3000000000 parses as unsigned and is refused here;
            // converting it to int first would have wrapped it to a negative number that looks
            // valid.
            bool fits = j.is_number_unsigned()
                            ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                            : j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                  j.get<int64_t>() <= std::numeric_limits<int>::max();
            if (!fits) ctx.fail("integer out of range");
            v = int(j.get<int64_t>());
        } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
            // A float with no fractional part counts as an integer: 3.0 reads as 3, while 2.5
            // falls through to the error below. The range is tested before the cast because
            // converting an out-of-range double to int is undefined; infinity equals its own floor
            // and is stopped by the same test.
            double x = j.get<double>();
            if (x < double(std::numeric_limits<int>::min()) ||
                x > double(std::numeric_limits<int>::max()))
                ctx.fail("integer out of range");
            v = int(x);
        } else {
            ctx.fail("expected an integer, got " + excerpt(j));
        }
    }
    static Json write(const int& v) { return v; }
    static void copy(const int& from, int& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<float> {
    static std::string name() { return "float"; }
    static void read(float& v, const Json& j, ReadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number, got " + excerpt(j));
        // A failed conversion leaves `v` as it was, since json_to_float assigns only on success.
        if (!json_to_float(j, v)) ctx.fail("number out of range for a float: " + excerpt(j));
    }
    static Json write(const float& v) { return v; }
    static void copy(const float& from, float& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<bool> {
    static std::string name() { return "bool"; }
    static void read(bool& v, const Json& j, ReadContext& ctx) {
        // Besides true and false, the numbers 0 and 1 are accepted. The parser stores plain 0 and
        // 1 as unsigned but -0 as signed, so the third test lets a signed zero read as false. A 2
        // or a 1.0 is an error.
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_unsigned() && j.get<uint64_t>() <= 1) v = j.get<uint64_t>() == 1;
        else if (j.is_number_integer() && !j.is_number_unsigned() && j.get<int64_t>() == 0) v = false;
        else ctx.fail("expected true or false, got " + excerpt(j));
    }
    static Json write(const bool& v) { return v; }
    static void copy(const bool& from, bool& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<std::string> {
    static std::string name() { return "string"; }
    static void read(std::string& v, const Json& j, ReadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a string, got " + excerpt(j));
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
    static void copy(const std::string& from, std::string& to, const CopyContext&) { to = from; }
};

// Reads n floats from an array.
inline void read_floats(float* out, size_t n, const Json& j, ReadContext& ctx) {
    // The length must match exactly: [1, 2] is refused for a vec3 rather than padded with a zero.
    if (!j.is_array() || j.size() != n)
        ctx.fail("expected an array of " + std::to_string(n) + " numbers, got " + excerpt(j));
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) ctx.fail("expected a number, got " + excerpt(j[i]));
        // Elements are stored as they are checked, so a bad third number leaves the first two
        // already written to `out`. Callers that must not end up half changed pass a temporary
        // array.
        if (!json_to_float(j[i], out[i]))
            ctx.fail("number out of range for a float: " + excerpt(j[i]));
    }
}

// Defines the codec of a type that is laid out as N consecutive floats. The numbers are read into
// a local array and copied over the value only once all of them are valid, so a failed read leaves
// the field untouched. Both memcpy and the cast in write depend on that layout, with the
// components in the order scene data lists them.
#define ENGINE_FLOAT_TUPLE_CODEC(Type, N, Name)                                     \
    template <>                                                                     \
    struct FieldCodec<Type> {                                                       \
        static std::string name() { return Name; }                                  \
        static void read(Type& v, const Json& j, ReadContext& ctx) {                \
            float f[N];                                                             \
            read_floats(f, N, j, ctx);                                              \
            std::memcpy(&v, f, sizeof f);                                           \
        }                                                                           \
        static Json write(const Type& v) {                                          \
            const float* f = reinterpret_cast<const float*>(&v);                    \
            return Json(std::vector<float>(f, f + N));                              \
        }                                                                           \
        static void copy(const Type& from, Type& to, const CopyContext&) { to = from; } \
    };
// Guards the layout the macro relies on: padding or an extra member in one of these types would
// make the raw copies wrong, and stops the build here instead.
static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Vec3) == 3 * sizeof(float));
static_assert(sizeof(Vec4) == 4 * sizeof(float) && sizeof(Color) == 4 * sizeof(float));
ENGINE_FLOAT_TUPLE_CODEC(Vec2, 2, "vec2")
ENGINE_FLOAT_TUPLE_CODEC(Vec3, 3, "vec3")
ENGINE_FLOAT_TUPLE_CODEC(Vec4, 4, "vec4")
ENGINE_FLOAT_TUPLE_CODEC(Color, 4, "color")
#undef ENGINE_FLOAT_TUPLE_CODEC

// Rotations are Euler angles in degrees in scene data.
template <>
struct FieldCodec<Quat> {
    static std::string name() { return "rotation"; }
    static void read(Quat& v, const Json& j, ReadContext& ctx) {
        Vec3 e;
        FieldCodec<Vec3>::read(e, j, ctx);
        // Only the quaternion is kept. Writing derives the angles from it again, so a dump can
        // show other angles than the scene data gave for the same rotation.
        v = Quat::euler(e);
    }
    static Json write(const Quat& v) { return FieldCodec<Vec3>::write(v.euler_angles()); }
    static void copy(const Quat& from, Quat& to, const CopyContext&) { to = from; }
};

// Chosen for every enumeration type through enable_if, so a new enumeration needs only its name
// list and no codec of its own.
template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string name() { return "enum"; }
    static void read(E& v, const Json& j, ReadContext& ctx) {
        // The first matching entry wins. Numbers are compared according to how they are stored: a
        // signed -1 can match an entry of value -1, while an unsigned number is compared only with
        // entries that are not negative, so 4294967295 cannot pass for -1. A number that no entry
        // lists is refused, and so is a float such as 1.0.
        for (const EnumEntry& e : EnumNames<E>::list()) {
            if ((j.is_string() && j.get<std::string>() == e.name) ||
                (j.is_number_integer() && !j.is_number_unsigned() && j.get<int64_t>() == e.value) ||
                (j.is_number_unsigned() && e.value >= 0 && j.get<uint64_t>() == uint64_t(e.value))) {
                v = E(e.value);
                return;
            }
        }
        // The accepted names are gathered only on failure, so that the message tells the scene's
        // author what to write instead.
        std::string names;
        for (const EnumEntry& e : EnumNames<E>::list())
            names += (names.empty() ? "" : ", ") + std::string(e.name);
        ctx.fail("unknown value " + excerpt(j) + " (expected one of: " + names + ")");
    }
    static Json write(const E& v) {
        // When two names share a value, both can be read but the first one listed is written. A
        // value without a name is written as its number.
        for (const EnumEntry& e : EnumNames<E>::list())
            if (e.value == int(v)) return e.name;
        return int(v);
    }
    static void copy(const E& from, E& to, const CopyContext&) { to = from; }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static std::string name() { return "array of " + FieldCodec<T>::name(); }
    static void read(std::vector<T>& v, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array, got " + excerpt(j));
        // Clearing before resizing makes every element a fresh default value; resizing alone would
        // let old elements keep state that their codec does not overwrite. If an element fails,
        // the array stays cleared and partly filled.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(v[i], j[i], ctx);
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldCodec<T>::write(x));
        return a;
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const CopyContext& ctx) {
        // `from` and `to` must be different arrays, as the target is emptied before the source is
        // read. Elements are copied one by one through their codec, not by assigning the whole
        // vector, so that references inside them are re-pointed with `ctx`.
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldCodec<T>::copy(from[i], to[i], ctx);
    }
    // Elements of an array of references know their index.
    static void bind(std::vector<T>& v, const char* field)
        requires requires(T& x) { x.bind("", 0); }
    {
        // Must run again after the array is rebuilt, because new elements start without a field
        // name or index. An array whose elements have no bind function lacks this one too, which
        // is how BindsReferences tells the two apart.
        for (size_t i = 0; i < v.size(); ++i) v[i].bind(field, int32_t(i));
    }
};

// Whether FieldCodec<F> binds references to their field's name.
template <typename F>
concept BindsReferences = requires(F& v, const char* name) { FieldCodec<F>::bind(v, name); };

}  // namespace engine

// At global scope: ENGINE_ENUM_NAMES(game::Mode, {"Manual", 0}, {"Frame", 1})
#define ENGINE_ENUM_NAMES(E, ...)                                          \
    template <>                                                            \
    struct engine::EnumNames<E> {                                          \
        static std::span<const engine::EnumEntry> list() {                 \
            static const engine::EnumEntry values[] = {__VA_ARGS__};       \
            return values;                                                 \
        }                                                                  \
    };
