/*
 * Looks up a component type and one of its operations by name, then invokes that operation on
 * objects handed in later; nothing can be called until resolve has succeeded.
 */
#include "platform/fpskit/player/operation_call.h"

#include "engine/core/fault.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"

namespace fpskit {

bool OperationCall::resolve(std::string_view type, std::string_view operation) {
    type_ = engine::Registry::find(type);
    operation_ = type_ ? type_->operation(operation) : nullptr;
    if (operation_ && operation_->arg != engine::ArgKind::none) operation_ = nullptr;
    return operation_ != nullptr;
}

bool OperationCall::call_on(engine::SceneObject& object) const {
    if (!operation_) return false;
    engine::Component* c = object.get_component(*type_);
    if (!c) return false;
    try {
        operation_->invoke(*c, engine::OpArg{});
    } catch (const engine::Fault& f) {
        // The fault ends here and the caller still gets true, which means the component was found,
        // not that the operation succeeded.
        c->log_fault(operation_->name, f.what());
    }
    return true;
}

}  // namespace fpskit
