/*
 * Turns a time into a value by finding the two keys around it and blending them with a cubic. The
 * constructor and add_key both keep the keys sorted by time, and the binary search in evaluate
 * depends on that order. The codec at the end checks scene data key by key and hands the result to
 * the sorting constructor.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/types/json_text.h"

namespace engine {

namespace {
bool key_before(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), key_before);
}

void AnimationCurve::add_key(Keyframe key) {
    keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key, key_before), key);
}

float hermite(const Keyframe& a, const Keyframe& b, float t) {
    float dt = b.time - a.time;
    // Guards the division below. evaluate always passes a segment of positive length, so this
    // matters to direct callers, who get b's value when both keys share a time.
    if (!(dt > 0.0f)) return b.value;
    float m0 = a.out_tangent, m1 = b.in_tangent;
    // An infinite slope would give NaN at s = 0, where h10 is 0. Returning a.value makes the
    // segment a step.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt rescales them to the 0 to 1 range of s. From
    // value 0 to value 10 over one second with flat tangents, t = 0.25 gives h01 = 0.15625 and a
    // result of 1.5625.
    return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // Written so that a NaN time reads the first key.
    if (!(t > keys_.front().time)) return keys_.front().value;
    // Past this line t lies strictly between the first and last times, so the search finds neither
    // begin nor end, and both next - 1 and next are valid keys.
    if (!(t < keys_.back().time)) return keys_.back().value;
    // The first key after t; the segment starts at the key before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float x, const Keyframe& k) { return x < k.time; });
    return hermite(*(next - 1), *next, t);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so they get a flat slope.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::ease_in_out(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void FieldCodec<AnimationCurve>::read(AnimationCurve& v, const Json& j, ReadContext& ctx) {
    const Json* list = &j;
    if (j.is_object()) {
        if (j.size() != 1 || !j.contains("keys"))
            ctx.fail("expected an array of keys or {\"keys\": [...]}, got " + excerpt(j));
        // The contains check has to come first, because the const operator[] does not insert and a
        // missing key is undefined behaviour.
        list = &j["keys"];
    }
    if (!list->is_array())
        ctx.fail("expected an array of [time, value, in_tangent, out_tangent] keys, got " +
                 excerpt(j));
    std::vector<Keyframe> keys;
    keys.reserve(list->size());
    for (const Json& k : *list) {
        if (!k.is_array() || k.size() != 4)
            ctx.fail("a key must be [time, value, in_tangent, out_tangent], got " + excerpt(k));
        float f[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!k[i].is_number())
                ctx.fail("a key must be [time, value, in_tangent, out_tangent], got " + excerpt(k));
            f[i] = k[i].get<float>();
            // A number such as 1e39 is valid JSON but too large for a float. Infinite tangents are
            // refused here as well, so stepped segments can be built in code but not read from
            // scene data.
            if (!std::isfinite(f[i])) ctx.fail("a key holds a number out of range: " + excerpt(k));
        }
        keys.push_back({f[0], f[1], f[2], f[3]});
    }
    v = AnimationCurve(std::move(keys));
}

Json FieldCodec<AnimationCurve>::write(const AnimationCurve& v) {
    Json a = Json::array();
    for (const Keyframe& k : v.keys())
        a.push_back(Json::array({k.time, k.value, k.in_tangent, k.out_tangent}));
    return a;
}

}  // namespace engine
