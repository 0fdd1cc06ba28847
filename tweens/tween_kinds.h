#pragma once
// The eight tween kinds. Each adds a start value `from` and an end value `to`
// (and, for some, a space) to ITween and writes from + (to - from) * f, per
// component, into its target for the eased factor f (not clamped: a curve that
// overshoots drives the value beyond `from` and `to`). The target is resolved
// once, when the behaviour is created; `space` and `applyAlpha` are read then
// too. `from`, `to` and a parent are read on every application.
//
//   TweenAlpha       opacity of the first of: canvas group, image, raw image,
//                    label, sprite renderer, canvas renderer, any renderer's own
//                    material (the colour's red, green, blue are kept)
//   TweenColor       the colour of the first of the same list without the
//                    canvas group; with applyAlpha false the target keeps its alpha
//   TweenPosition    the transform's position: Local, World, or Offset (the
//                    parent's world position + the value, in world axes)
//   TweenRotation    Euler angles in degrees, interpolated as numbers: Local or World
//   TweenRTPosition  the rect transform's anchored position
//   TweenRTSize      the rect transform's size delta
//   TweenScale       the local scale: Local, or World (divided by the parent's
//                    world scale; a zero parent component gives 0)
//   TweenTimer       fires onUpdated with the value
//
// Scene data: {"type": "TweenAlpha", "fields": {"from": 0, "to": 1, "duration": 0.5,
//              "update": "Frame"}}
#include <cstdint>
#include <functional>

#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"
#include "engine/data/scene_event.h"
#include "engine/scene/ref.h"
#include "tweens/tween.h"

namespace engine {
class CanvasGroup;
}

namespace Flen {

class TweenAlpha : public ITween {
public:
    float from = 0;
    float to = 0;

private:
    // A canvas group target (group_), checked again whenever an object has gone
    // since the last check; next to from and to, read by every step.
    engine::CanvasGroup* group_cache_ = nullptr;
    uint64_t group_checked_ = 0;

public:
    // The cached opacity writer of the resolved target (a no-op without one).
    std::function<void(float)> SetAlpha;

    using ITween::Evaluate;

protected:
    Applier Evaluate() override;

private:
    static void write_group(ITween& self, float eased);
    static const void* group_target(const ITween& self);
    engine::Ref<engine::CanvasGroup> group_;
};

class TweenColor : public ITween {
public:
    bool applyAlpha = true;
    engine::Color from{0, 0, 0, 1};
    engine::Color to{0, 0, 0, 1};
    // The cached colour writer of the resolved target (empty without one).
    std::function<void(engine::Color)> SetColor;

    using ITween::Evaluate;

protected:
    Applier Evaluate() override;
};

class TweenPosition : public ITween {
public:
    enum class Space : int32_t { Local = 0, World = 1, Offset = 2 };
    Space space = Space::Local;
    engine::Vec3 from{};
    engine::Vec3 to{};

    using ITween::Evaluate;

protected:
    Applier Evaluate() override;
};

class TweenRotation : public ITween {
public:
    enum class Space : int32_t { Local = 0, World = 1 };
    Space space = Space::Local;
    engine::Vec3 from{};  // Euler angles, degrees
    engine::Vec3 to{};

    engine::Vec3 From() const { return from; }
    void From(engine::Vec3 value) { from = value; }
    engine::Vec3 To() const { return to; }
    void To(engine::Vec3 value) { to = value; }

    using ITween::Evaluate;

protected:
    Applier Evaluate() override;
};

class TweenRTPosition : public ITween {
public:
    engine::Vec2 from{};
    engine::Vec2 to{};

    using ITween::Evaluate;

protected:
    Applier Evaluate() override;
};

class TweenRTSize : public ITween {
public:
    engine::Vec2 from{};
    engine::Vec2 to{};

    using ITween::Evaluate;

protected:
    Applier Evaluate() override;
};

class TweenScale : public ITween {
public:
    enum class Space : int32_t { Local = 0, World = 1 };
    Space space = Space::Local;
    engine::Vec3 from{1, 1, 1};
    engine::Vec3 to{1, 1, 1};

    using ITween::Evaluate;

protected:
    Applier Evaluate() override;
};

class TweenTimer : public ITween {
public:
    float from = 0;
    float to = 1;
    // Fired on every application with the value.
    engine::SceneEventFloat onUpdated;

private:
    static void write_value(ITween& self, float eased);

public:

    float From() const { return from; }
    void From(float value) { from = value; }
    float To() const { return to; }
    void To(float value) { to = value; }

    using ITween::Evaluate;

protected:
    Applier Evaluate() override;
};

}  // namespace Flen

ENGINE_ENUM_NAMES(Flen::TweenPosition::Space, {"Local", 0}, {"World", 1}, {"Offset", 2})
ENGINE_ENUM_NAMES(Flen::TweenRotation::Space, {"Local", 0}, {"World", 1})
ENGINE_ENUM_NAMES(Flen::TweenScale::Space, {"Local", 0}, {"World", 1})
