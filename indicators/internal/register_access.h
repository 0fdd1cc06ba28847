#pragma once
// The live DirectionRegister for the callers that expect one in the scene (the
// game glue and the samples); a fault when there is none.
#include "engine/core/fault.h"
#include "indicators/direction_register.h"

namespace Vektra {

inline DirectionRegister& require_register() {
    if (DirectionRegister* r = DirectionRegister::Instance()) return *r;
    throw engine::Fault("no live DirectionRegister to ask for an indicator");
}

}  // namespace Vektra
