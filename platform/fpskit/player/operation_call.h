#pragma once
// OperationCall: an operation of a registered component type, both named in
// scene data, called on whatever object has such a component. The kit uses it
// to reach behaviours it must not include (the direction indicator toward a
// shooter). The names are resolved once; an object without the component is
// passed over quietly.
#include <string_view>

#include "engine/types/type_info.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace fpskit {

class OperationCall {
public:
    // Looks the type and its argument-free operation up. Returns false (and the
    // call does nothing) when either is unknown or the operation takes an argument.
    bool resolve(std::string_view type, std::string_view operation);
    bool resolved() const { return operation_ != nullptr; }

    // Calls the operation on the object's component of the type; a fault inside
    // it is logged against that component. False when the object has none.
    bool call_on(engine::SceneObject& object) const;

private:
    const engine::TypeInfo* type_ = nullptr;
    const engine::OperationInfo* operation_ = nullptr;
};

}  // namespace fpskit
