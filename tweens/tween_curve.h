#pragma once
// TweenCurve: a tween's easing curve. It is an engine AnimationCurve (same
// evaluation, same scene data) that also keeps a copy of its keys inside the
// tween when there are at most three of them (straight lines, eases and
// single overshoots), so that a step reads the keys
// from the tween itself instead of chasing the curve's key buffer. The copy is
// refreshed on every assignment, which is the only way the curve changes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"

namespace Flen {

class TweenCurve {
public:
    static constexpr size_t inline_capacity = 3;

    TweenCurve() = default;
    TweenCurve(engine::AnimationCurve curve) { assign(std::move(curve)); }
    TweenCurve& operator=(engine::AnimationCurve curve) {
        assign(std::move(curve));
        return *this;
    }
    // A copy has no owner flag of its own (see keep_linear_in); an assignment
    // keeps the target's.
    TweenCurve(const TweenCurve& other) { assign(other.curve_); }
    TweenCurve& operator=(const TweenCurve& other) {
        if (this != &other) assign(other.curve_);
        return *this;
    }

    // Keeps *flag equal to is_linear() from now on, through every assignment:
    // the owner's step reads the flag beside its other hot fields.
    void keep_linear_in(bool* flag) {
        linear_flag_ = flag;
        if (flag) *flag = linear_;
    }

    // The same value as curve().evaluate(t).
    float evaluate(float t) const {
        if (linear_) return linear(t);
        if (!inline_) return curve_.evaluate(t);
        if (count_ == 0) return 0.0f;
        const engine::Keyframe* k = keys_.data();
        if (!(t > k[0].time)) return k[0].value;
        if (!(t < k[count_ - 1].time)) return k[count_ - 1].value;
        size_t next = 1;  // the first key after t
        while (!(t < k[next].time)) ++next;
        return engine::hermite(k[next - 1], k[next], t);
    }

    // The default straight line (value = time from 0 to 1, tangents 1).
    bool is_linear() const { return linear_; }
    // The straight line's value, computed as the Hermite segment computes it
    // (bit for bit the same result), without reading any key.
    static float linear(float t) {
        if (!(t > 0.0f)) return 0.0f;
        if (!(t < 1.0f)) return 1.0f;
        const float s2 = t * t, s3 = s2 * t;
        const float h10 = s3 - 2.0f * s2 + t;
        const float h01 = -2.0f * s3 + 3.0f * s2;
        const float h11 = s3 - s2;
        return h10 + h01 + h11;
    }

    const engine::AnimationCurve& curve() const { return curve_; }
    const std::vector<engine::Keyframe>& keys() const { return curve_.keys(); }
    size_t size() const { return curve_.size(); }

private:
    void assign(engine::AnimationCurve curve) {
        curve_ = std::move(curve);
        const auto& keys = curve_.keys();
        inline_ = keys.size() <= inline_capacity;
        count_ = inline_ ? uint8_t(keys.size()) : 0;
        for (size_t i = 0; i < count_; ++i) keys_[i] = keys[i];
        const auto same = [](const engine::Keyframe& k, float t, float v, float in, float out) {
            return k.time == t && k.value == v && k.in_tangent == in && k.out_tangent == out;
        };
        linear_ = keys.size() == 2 && same(keys[0], 0, 0, 0, 1) && same(keys[1], 1, 1, 1, 0);
        if (linear_flag_) *linear_flag_ = linear_;
    }

    // What a step reads first; the curve itself last.
    bool linear_ = false;
    bool inline_ = true;
    uint8_t count_ = 0;
    std::array<engine::Keyframe, inline_capacity> keys_{};
    engine::AnimationCurve curve_;
    bool* linear_flag_ = nullptr;
};

}  // namespace Flen

// Scene data as for an AnimationCurve: [[time, value, in_tangent, out_tangent], ...].
template <>
struct engine::FieldCodec<Flen::TweenCurve> {
    static std::string name() { return FieldCodec<AnimationCurve>::name(); }
    static void read(Flen::TweenCurve& v, const Json& j, ReadContext& ctx) {
        AnimationCurve curve;
        FieldCodec<AnimationCurve>::read(curve, j, ctx);
        v = std::move(curve);
    }
    static Json write(const Flen::TweenCurve& v) {
        return FieldCodec<AnimationCurve>::write(v.curve());
    }
    static void copy(const Flen::TweenCurve& from, Flen::TweenCurve& to, const CopyContext&) {
        to = from;
    }
};
