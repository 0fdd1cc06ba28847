#pragma once
// Animation curves: keyframes of (time, value, in-tangent, out-tangent),
// evaluated by cubic Hermite interpolation. Tangents are slopes (value per unit
// of time): between keys a and b, with dt = b.time - a.time and s the fraction
// of the way from a to b,
//   value = h00(s) a.value + h10(s) dt a.out_tangent + h01(s) b.value + h11(s) dt b.in_tangent
// with h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2.
// Before the first key the curve holds the first value, after the last key the
// last value. An empty curve is 0 everywhere; one key gives its value everywhere.
// A segment with an infinite tangent at either end holds its first key's value.
//
// Scene data: [[time, value, in_tangent, out_tangent], ...] or {"keys": [...]};
// keys may be given in any order (they are sorted by time).
#include <vector>

#include "engine/types/field_codec.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float in_tangent = 0;
    float out_tangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Sorts the keys by time (stable: keys at equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float evaluate(float t) const;

    // Inserts a key, keeping the keys sorted (after any key at the same time).
    void add_key(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    // Time of the first and last key; 0 for an empty curve.
    float start_time() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float end_time() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // A straight line from (t0, v0) to (t1, v1): every tangent is its slope.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat tangents: slow at both ends.
    static AnimationCurve ease_in_out(float t0, float v0, float t1, float v1);
    // The value from t0 to t1 (and everywhere, by clamping).
    static AnimationCurve constant(float t0, float t1, float value);

private:
    std::vector<Keyframe> keys_;
};

// Hermite interpolation between two keys at a time in [a.time, b.time].
float hermite(const Keyframe& a, const Keyframe& b, float t);

template <>
struct FieldCodec<AnimationCurve> {
    static std::string name() { return "animation curve"; }
    static void read(AnimationCurve& v, const Json& j, ReadContext& ctx);
    static Json write(const AnimationCurve& v);
    static void copy(const AnimationCurve& from, AnimationCurve& to, const CopyContext&) {
        to = from;
    }
};

}  // namespace engine
