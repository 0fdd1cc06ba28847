#pragma once
// What a component description includes: the type registry and ENGINE_TYPE
// (engine/types/type_registry.h) with the codecs of every field type the
// engine knows, references to scene objects and components included.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref_codec.h"
#include "engine/types/type_registry.h"
