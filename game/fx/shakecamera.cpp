#include "game/fx/shakecamera.h"

#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/scene/world.h"

namespace game {

ENGINE_TYPE(shakecamera, "shakecamera") {
    t.field("camTransform", &shakecamera::camTransform);
    t.field("shakeDuration", &shakecamera::shakeDuration);
    t.field("shakeAmount", &shakecamera::shakeAmount);
    t.field("decreaseFactor", &shakecamera::decreaseFactor);
    t.field("shakecamerafor", &shakecamera::shakecamerafor);
    t.sequence("valuereset", &shakecamera::valuereset);
}

void shakecamera::on_created() {
    if (!camTransform) camTransform = &transform();
}

void shakecamera::on_frame() {
    if (!shakecamerafor) return;
    engine::Transform& cam = *camTransform;
    const engine::Vec3 p = cam.local_position();
    originalPos = p;
    if (shakeDuration > 0.0f) {
        // The offset is taken from where the camera stands this frame, so it
        // wanders while shaking and stays where the last offset left it.
        cam.set_local_position(p + engine::random().inside_unit_sphere() * shakeAmount);
        shakeDuration -= world().time.delta * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
        cam.set_local_position(p);
    }
    // One reset per shaking frame; the first to finish ends the shake. While the
    // time scale is 0 every frame has the same scaled time, and a reset started
    // then would wake together with the one already waiting: it is not started
    // again, so a shake held by a pause does not pile up sequences.
    const double now = world().time.time;
    if (last_reset_.running() && now == last_reset_time_) return;
    last_reset_ = start_sequence("valuereset");
    last_reset_time_ = now;
}

engine::Sequence shakecamera::valuereset() {
    co_await engine::wait_seconds(1.1f);
    shakeDuration = 1.0f;
    shakecamerafor = false;
}

}  // namespace game
