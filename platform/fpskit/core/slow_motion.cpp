/*
 * Holds the world's time scale down for a span of real time, counted off by a hook at the end of
 * the frame. The hook captures this object, so the destructor must unsubscribe it.
 */
#include "platform/fpskit/core/slow_motion.h"

namespace fpskit {

SlowMotion::SlowMotion(engine::World& world) : world_(world) {
    hook_ = world_.end_hooks.subscribe([this] { frame(); });
}

SlowMotion::~SlowMotion() { world_.end_hooks.unsubscribe(hook_); }

void SlowMotion::start(float real_seconds) {
    if (!(real_seconds > 0)) return;
    left_ = real_seconds;
    world_.time.time_scale = scale;
}

void SlowMotion::stop() {
    if (left_ <= 0) return;
    left_ = 0;
    if (world_.time.time_scale == scale) world_.time.time_scale = 1.0f;
}

void SlowMotion::frame() {
    if (left_ <= 0) return;
    // `scale` must not change during a run, or this test takes the change for a takeover.
    if (world_.time.time_scale != scale) {  // a pause or a panel took over
        left_ = 0;
        return;
    }
    left_ -= world_.time.unscaled_delta;
    if (left_ <= 0) {
        left_ = 0;
        world_.time.time_scale = 1.0f;
    }
}

}  // namespace fpskit
