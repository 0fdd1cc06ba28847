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

    // The same value as curve().evaluate(t).
    float evaluate(float t) const {
        if (!inline_) return curve_.evaluate(t);
        if (count_ == 0) return 0.0f;
        const engine::Keyframe* k = keys_.data();
        if (!(t > k[0].time)) return k[0].value;
        if (!(t < k[count_ - 1].time)) return k[count_ - 1].value;
        size_t next = 1;  // the first key after t
        while (!(t < k[next].time)) ++next;
        return engine::hermite(k[next - 1], k[next], t);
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
    }

    // The curve first: a step reads only the members after it.
    engine::AnimationCurve curve_;
    uint8_t count_ = 0;
    bool inline_ = true;
    std::array<engine::Keyframe, inline_capacity> keys_{};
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
