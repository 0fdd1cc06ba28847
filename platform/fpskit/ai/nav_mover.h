#pragma once
// The mover of a soldier on the navigation mesh: one crowd agent of the
// world's Navigation. The agent is added when the soldier is placed and again
// when the active mesh changes; without a ready mesh the mover cannot move.
#include <cstdint>

#include "platform/fpskit/ai/mover.h"

namespace fpskit {

class Navigation;

class NavMover final : public Mover {
public:
    static constexpr float agent_radius = 0.4f;
    static constexpr float agent_height = 1.8f;

    // Puts an agent at `at` on the active mesh; false when there is none.
    bool attach(Navigation& nav, engine::Vec3 at, float max_speed);
    void detach();
    // Re-adds the agent when the mesh it walked on went away.
    void refresh(engine::Vec3 at);
    bool attached() const;

    bool set_target(engine::Vec3 goal, float speed) override;
    void stop() override;
    engine::Vec3 position() const override;
    engine::Vec3 velocity() const override;
    bool can_move() const override { return attached(); }
    bool snap(engine::Vec3 p, float reach, engine::Vec3& out) const override;
    float path_length(engine::Vec3 from, engine::Vec3 to) const override;

private:
    Navigation* nav_ = nullptr;
    int agent_ = -1;
    uint32_t generation_ = 0;
    float speed_ = 0;
    engine::Vec3 last_{};
};

}  // namespace fpskit
