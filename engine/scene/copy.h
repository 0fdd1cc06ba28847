#pragma once
// Copying scene objects: the hierarchy, the components and their registered
// field values, with references into the copied hierarchy re-pointed.
#include "engine/types/contexts.h"

namespace engine {

class SceneObject;
class World;

// Builds an unspawned, parentless copy of the hierarchy and records every
// original-to-copy pair (objects, transforms, components) in ctx.
SceneObject* clone_tree(World& world, const SceneObject& original, CopyContext& ctx);
// Copies the registered field values of every component of the original
// hierarchy into its copy.
void copy_fields(const SceneObject& original, const CopyContext& ctx);

}  // namespace engine
