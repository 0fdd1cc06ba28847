/*
 * Passes a behaviour's sequence calls on to the world's scheduler, which does the running and the
 * bookkeeping. Both ways of starting end in the same scheduler call and refuse an object that is
 * inactive in the hierarchy; one takes a ready sequence, the other builds it from the type's
 * registered entry.
 */
#include "engine/scene/behaviour.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/types/type_info.h"

namespace engine {

Behaviour::~Behaviour() = default;

SequenceHandle Behaviour::start_sequence(Sequence sequence, std::string_view name) {
    if (!object().active_in_hierarchy())
        throw Fault("cannot start sequence \"" + std::string(name) + "\" on inactive object \"" +
                    object().path() + "\"");
    return world().scheduler().start(*this, std::move(sequence), name);
}

SequenceHandle Behaviour::start_sequence(std::string_view name) {
    // An unknown name faults before the activity check, so a misspelt name is reported even on an
    // inactive object.
    const SequenceInfo* info = type().sequence(name);
    if (!info) throw Fault(type().name() + " has no sequence named \"" + std::string(name) + "\"");
    // Checked before the sequence is made, so none is built for an inactive object.
    if (!object().active_in_hierarchy())
        throw Fault("cannot start sequence \"" + std::string(name) + "\" on inactive object \"" +
                    object().path() + "\"");
    return world().scheduler().start(*this, info->make(*this), name);
}

void Behaviour::stop_sequence(std::string_view name) { world().scheduler().stop_named(*this, name); }
void Behaviour::stop_sequence(SequenceHandle handle) { world().scheduler().stop(handle); }
void Behaviour::stop_all_sequences() { world().scheduler().stop_all(*this); }
bool Behaviour::sequence_running(std::string_view name) const {
    return object().world().scheduler().has_named(*this, name);
}

}  // namespace engine
