// TweenPosition, TweenRotation and TweenScale: the object's own transform.
#include "engine/core/math/quat.h"
#include "engine/data/registry.h"
#include "engine/scene/transform.h"
#include "tweens/tween_kinds.h"

namespace Flen {

namespace {

engine::Vec3 lerp_unclamped(engine::Vec3 a, engine::Vec3 b, float f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

// s / parent, per component; 0 where the parent's component is exactly 0.
float divide_or_zero(float s, float parent) {
    return parent == 0.0f ? 0.0f : s / parent;
}

}  // namespace

// The space is chosen once, when the applier is built, while from and to are read through this on
// each step. The applier holds raw pointers to the tween and its transform, so it must not be
// called after either is gone.
ITween::Applier TweenPosition::Evaluate() {
    engine::Transform* t = &transform();
    switch (space) {
        case Space::World:
            return [this, t](float f) { t->set_position(lerp_unclamped(from, to, f)); };
        case Space::Local:
            return [this, t](float f) { t->set_local_position(lerp_unclamped(from, to, f)); };
        case Space::Offset:
        default:
            // In world axes from the parent's position, read on every step so the
            // tween follows a moving parent.
            return [this, t](float f) {
                engine::Vec3 v = lerp_unclamped(from, to, f);
                // Only the parent's position is added, not its rotation or scale: a parent at x =
                // 5 and v.x = 1 give world x = 6. With no parent, v is the world position itself.
                if (engine::Transform* parent = t->parent()) v = parent->position() + v;
                t->set_position(v);
            };
    }
}

ITween::Applier TweenRotation::Evaluate() {
    engine::Transform* t = &transform();
    // The angles are interpolated as numbers: the Euler path, not the shortest arc.
    if (space == Space::Local)
        return [this, t](float f) {
            // Going from 350 to 10 on an axis therefore passes through 180 at f = 0.5 instead of
            // crossing 360.
            t->set_local_rotation(engine::Quat::euler(lerp_unclamped(from, to, f)));
        };
    // Every space other than Local, Offset included, sets the world rotation.
    return
        [this, t](float f) { t->set_rotation(engine::Quat::euler(lerp_unclamped(from, to, f))); };
}

ITween::Applier TweenScale::Evaluate() {
    engine::Transform* t = &transform();
    if (space == Space::World)
        return [this, t](float f) {
            engine::Vec3 s = lerp_unclamped(from, to, f);
            // The parent's scale is read again on each step, so the result follows a parent that
            // is being scaled. A wanted 3 under a parent scale of 2 becomes a local 1.5.
            if (engine::Transform* parent = t->parent()) {
                const engine::Vec3 p = parent->lossy_scale();
                s = {divide_or_zero(s.x, p.x), divide_or_zero(s.y, p.y), divide_or_zero(s.z, p.z)};
            }
            t->set_local_scale(s);
        };
    // Offset ends up here with Local, unlike in TweenRotation, where it is handled as World.
    return [this, t](float f) { t->set_local_scale(lerp_unclamped(from, to, f)); };
}

}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenPosition, "TweenPosition") {
    t.base<Flen::ITween>();
    t.field("space", &Flen::TweenPosition::space);
    t.field("from", &Flen::TweenPosition::from);
    t.field("to", &Flen::TweenPosition::to);
}
}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenRotation, "TweenRotation") {
    t.base<Flen::ITween>();
    t.field("space", &Flen::TweenRotation::space);
    t.field("from", &Flen::TweenRotation::from);
    t.field("to", &Flen::TweenRotation::to);
}
}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenScale, "TweenScale") {
    t.base<Flen::ITween>();
    t.field("space", &Flen::TweenScale::space);
    t.field("from", &Flen::TweenScale::from);
    t.field("to", &Flen::TweenScale::to);
}
}  // namespace Flen
