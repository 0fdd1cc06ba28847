/*
 * Words the fault for a failed dereference: a nonzero slot means the target was destroyed, zero
 * that none was assigned.
 */
#include "engine/scene/ref.h"

namespace engine {

void fault_missing_reference(ObjectId id, const RefLabel& label) {
    if (!label.field)
        throw Fault(id.slot ? "a reference whose target was destroyed" : "an unassigned reference");
    if (id.slot) throw Fault("the target of the reference " + label.text() + " was destroyed");
    throw Fault("the reference " + label.text() + " is unassigned");
}

}  // namespace engine
