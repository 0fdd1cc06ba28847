#pragma once
// A behaviour is a script component: it gets the per-frame calls and runs
// timed sequences. The engine detects which frame calls a type overrides when the
// type is registered, so behaviours only join the frame lists they need.
#include <cstdint>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/sequence/sequence.h"
#include "engine/types/phase.h"

namespace engine {

class Collider;
class GizmoDraw;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void on_before_first_frame() {}
    virtual void on_frame() {}
    virtual void on_late_frame() {}
    virtual void on_fixed_step() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_pointer_pressed() {}
    virtual void on_pointer_released() {}
    virtual void on_application_quit() {}
    virtual void on_gizmo_draw(GizmoDraw& /*draw*/) {}

    // Starts a sequence on this behaviour; it runs synchronously to its first
    // wait. Raises a fault when the object is not active in the hierarchy.
    SequenceHandle start_sequence(Sequence sequence, std::string_view name = {});
    // Starts a sequence registered for this type under `name`.
    SequenceHandle start_sequence(std::string_view name);
    void stop_sequence(std::string_view name);
    void stop_sequence(SequenceHandle handle);
    void stop_all_sequences();
    bool sequence_running(std::string_view name) const;

    bool started() const { return started_; }

private:
    friend class World;
    friend class Scheduler;
    bool started_ = false;
    bool pending_start_ = false;
    uint32_t first_sequence_ = 0;  // the scheduler's list of this behaviour's sequences
    uint32_t last_sequence_ = 0;
};

}  // namespace engine
