#pragma once
// The kit's slow motion: the world's time scale held at `scale` for a number of
// seconds of real (unscaled) time, then put back to 1. Something else that
// changes the time scale meanwhile (a pause, the level-failed panel) wins: the
// slow motion then ends without touching it.
#include "engine/scene/world.h"

namespace fpskit {

class SlowMotion final : public engine::WorldService {
public:
    explicit SlowMotion(engine::World& world);
    ~SlowMotion() override;

    float scale = 0.3f;

    void start(float real_seconds);
    // Ends it now (the time scale goes back to 1 when slow motion still holds it).
    void stop();
    bool running() const { return left_ > 0; }
    float seconds_left() const { return left_; }

private:
    void frame();
    engine::World& world_;
    float left_ = 0;
    engine::CallbackList<>::Id hook_ = 0;
};

}  // namespace fpskit
