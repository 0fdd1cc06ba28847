#include "indicators/direction_register.h"

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"

namespace Vektra {

struct DirectionRegister::Fields {
    static constexpr auto player_camera = &DirectionRegister::_playerCamera;
    static constexpr auto player = &DirectionRegister::_player;
};

}  // namespace Vektra

namespace Vektra {
ENGINE_TYPE(Vektra::DirectionRegister, "DirectionRegister") {
    using R = Vektra::DirectionRegister;
    t.field("_playerCamera", R::Fields::player_camera);
    t.field("_player", R::Fields::player);
    t.field("directionIndicators", &R::directionIndicators);
    t.operation("ClearIndicators", &R::ClearIndicators);
}
}  // namespace Vektra

namespace Vektra {

engine::Ref<DirectionRegister>& DirectionRegister::instance_slot() {
    static engine::Ref<DirectionRegister> instance;
    return instance;
}

engine::Ref<DirectionRegister> DirectionRegister::exchange_instance(engine::Ref<DirectionRegister> other) {
    std::swap(instance_slot(), other);
    return other;
}

DirectionRegister* DirectionRegister::Instance() {
    DirectionRegister* r = instance_slot().get();
    // One whose object is on its way out counts as gone.
    return r && !r->object().destroy_pending() ? r : nullptr;
}

void DirectionRegister::on_created() {
    engine::SceneObject& o = object();
    o.set_name("DirectionRegister");
    DirectionRegister* live = Instance();
    if (live && live != this) {
        // The live register survived a scene load: the camera and player it
        // knew went with the old scene. It takes this scene's, so indicators
        // asked for from now on work, and this register goes as before.
        if (_playerCamera) live->_playerCamera = _playerCamera;
        if (_player) live->_player = _player;
        live->DropIndicatorsOfGoneTargets();
        o.destroy();
        return;
    }
    instance_slot() = this;
    if (!o.get_component<engine::RectTransform>()) o.add_component<engine::RectTransform>();
    if (!o.get_component<engine::CanvasRenderer>()) o.add_component<engine::CanvasRenderer>();
    o.set_survive_scene_load(true);
}

DirectionIndicator* DirectionRegister::CreateDirectionIndicator(
    engine::Transform* target, DirectionIndicatorType indicatorType) {
    engine::SceneObject* templ = nullptr;
    if (!TryGetDirectionIndicator(templ, indicatorType)) return nullptr;

    DirectionIndicator* existing = nullptr;
    if (TryFindDirectionIndicator(target, indicatorType, existing)) return existing;

    // A template without an indicator gives none, and no stray copy is made.
    if (!templ->get_component<DirectionIndicator>()) return nullptr;
    engine::SceneObject& copy = world().instantiate(*templ);
    DirectionIndicator* indicator = copy.get_component<DirectionIndicator>();
    if (!indicator) {
        copy.destroy();
        return nullptr;
    }
    copy.transform().set_parent(&transform(), false);

    // Initialise (and so show) first, then enter the pair and subscribe its removal.
    indicator->InitIndicator(target, _player.get(), _playerCamera.get());
    engine::Ref<engine::Transform> key(target);
    engine::Ref<DirectionIndicator> value(indicator);
    createdIndicators.Add(key, value);
    engine::Ref<DirectionRegister> self(this);
    indicator->DestroyDirectionIndicator.subscribe([self, key, value] {
        if (DirectionRegister* r = self.get()) r->createdIndicators.Remove(key, value);
    });
    return indicator;
}

void DirectionRegister::DropIndicatorsOfGoneTargets() {
    createdIndicators.RemoveKeysIf([](const engine::Ref<engine::Transform>& target,
                                      const IndicatorMap::List& list) {
        engine::Transform* t = target.get();
        if (t && !t->object().destroy_pending()) return false;
        for (const engine::Ref<DirectionIndicator>& i : list)
            if (DirectionIndicator* indicator = i.get()) indicator->object().destroy();
        return true;
    });
}

void DirectionRegister::ClearIndicators() {
    createdIndicators.Clear();
    for (engine::Transform* child : transform().children()) child->object().destroy();
}

const std::vector<engine::Ref<DirectionIndicator>>* DirectionRegister::indicators_of(
    engine::Transform* target) const {
    const IndicatorMap::List* list = nullptr;
    createdIndicators.TryGetValue(engine::Ref<engine::Transform>(target), list);
    return list;
}

bool DirectionRegister::TryGetDirectionIndicator(engine::SceneObject*& directionIndicator,
                                                 DirectionIndicatorType indicatorType) const {
    directionIndicator = nullptr;
    auto index = size_t(uint32_t(indicatorType));
    if (index < directionIndicators.size()) directionIndicator = directionIndicators[index].get();
    if (directionIndicator && directionIndicator->destroy_pending()) directionIndicator = nullptr;
    if (directionIndicator) return true;
    engine::Log::error("Cant find DirectionIndicator '" +
                       direction_indicator_type_name(indicatorType) +
                       "' object in DirectionRegister");
    return false;
}

bool DirectionRegister::TryFindDirectionIndicator(engine::Transform* target,
                                                  DirectionIndicatorType indicatorType,
                                                  DirectionIndicator*& directionIndicator) {
    directionIndicator = nullptr;
    engine::Ref<engine::Transform> key(target);
    IndicatorMap::List* list = nullptr;
    if (!createdIndicators.TryGetValue(key, list)) return false;
    // Every match is shown; the last one is returned. Showing does not change the
    // map (a destroy it schedules ends on a later frame).
    size_t gone = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        DirectionIndicator* indicator = (*list)[i].get();
        if (!indicator || indicator->object().destroy_pending()) {
            gone += indicator ? 0 : 1;
            continue;
        }
        if (indicator->IndicatorType != indicatorType) continue;
        directionIndicator = indicator;
        indicator->ShowIndicator();
    }
    // Indicators destroyed by other means than their destroy sequence leave
    // entries that read as none: drop them.
    while (gone-- > 0) createdIndicators.Remove(key, engine::Ref<DirectionIndicator>());
    return directionIndicator != nullptr;
}

}  // namespace Vektra
