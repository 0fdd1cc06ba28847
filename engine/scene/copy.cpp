/*
 * Copies a hierarchy in two passes that share one CopyContext. clone_tree builds the objects and
 * components and records each original with its copy; copy_fields then walks the original again
 * and copies the registered fields. The passes must run in this order: a field may refer to an
 * object later in the tree, so the map has to be complete before references are remapped.
 */
#include "engine/scene/copy.h"

#include <vector>

#include "engine/scene/internal/world_internal.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/types/type_info.h"

namespace engine {

SceneObject* clone_tree(World& world, const SceneObject& original, CopyContext& ctx) {
    SceneObject* copy = WorldInternal::make_object(world, original.name());
    copy->set_tag(original.tag());
    copy->set_layer(original.layer());
    if (!original.active_self()) copy->set_active(false);
    const Transform& from = original.transform();
    Transform& to = copy->transform();
    to.set_local_position(from.local_position());
    to.set_local_rotation(from.local_rotation());
    to.set_local_scale(from.local_scale());
    ctx.map[const_cast<SceneObject*>(&original)] = copy;
    ctx.map[const_cast<Transform*>(&from)] = &to;
    for (const auto& c : original.components()) {
        // A component awaiting destruction gets neither a copy nor a map entry.
        if (c->destroy_pending()) continue;
        Component& made = copy->add_component(c->type());
        made.set_enabled(c->enabled());
        ctx.map[c.get()] = &made;
    }
    for (Transform* child : from.children()) {
        SceneObject* cc = clone_tree(world, child->object(), ctx);
        cc->transform().set_parent(&to, false);
    }
    return copy;
}

void copy_fields(const SceneObject& original, const CopyContext& ctx) {
    std::vector<const FieldInfo*> fields;
    for (const auto& c : original.components()) {
        auto* target = static_cast<Component*>(ctx.remap(c.get()));
        // There is no separate copy to write to, as for a component that clone_tree skipped.
        if (!target || target == c.get()) continue;
        fields.clear();
        c->type().all_fields(fields);
        for (const FieldInfo* f : fields) f->access->copy(*c, *target, ctx);
    }
    for (Transform* child : original.transform().children()) copy_fields(child->object(), ctx);
}

}  // namespace engine
