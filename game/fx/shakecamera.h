#pragma once
// shakecamera: shakes a camera while its request flag is set. Setting
// `shakecamerafor` starts a shake: every frame of it offsets the transform's local
// position by a random point inside a sphere of `shakeAmount` around where it
// stands that frame, while `shakeDuration` runs down at `decreaseFactor` per
// second; each shaking frame also starts a "valuereset" sequence, which 1.1 s
// later puts `shakeDuration` back to 1 and clears the flag.
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace game {

class shakecamera : public engine::Behaviour {
public:
    // The transform whose local position is shaken; its own when left empty.
    engine::Ref<engine::Transform> camTransform;
    float shakeDuration = 1.0f;   // shake time left, seconds
    float shakeAmount = 0.5f;     // radius of the random offset, world units
    float decreaseFactor = 1.0f;  // rate at which shakeDuration runs down
    bool shakecamerafor = false;  // shake request; true while a shake runs

    void on_created() override;
    void on_frame() override;

    engine::Sequence valuereset();

    // The local position read at the start of the latest shaking frame.
    engine::Vec3 original_pos() const { return originalPos; }

private:
    engine::Vec3 originalPos{};
    engine::SequenceHandle last_reset_;  // the latest "valuereset" started
    double last_reset_time_ = -1.0;      // the scaled time it was started at
};

}  // namespace game
