#pragma once
// DirectionRegister: the one register of the running game. It makes
// indicators from one template per kind (directionIndicators, indexed by
// DirectionIndicatorType), keeps the indicators it made per target, reuses an
// existing indicator when the same target asks again for the same kind, and
// can clear them all.
//
// Indicators it makes become children of its own object, which sits on the
// interface layer (a CanvasRenderer and a RectTransform are required
// companions, added when missing); they go with it. The first register becomes
// Instance and survives scene loads; a later one destroys its own object as it
// is created. What the register holds belongs to the scene that asked for it: when
// a later scene's register arrives, the indicators of targets that went with the
// old scene are destroyed and forgotten, so a long session does not pile them up.
//
// Bad input: an empty template slot, or a kind beyond the template list, logs
// "Cant find DirectionIndicator '<kind>' object in DirectionRegister" and gives
// none; a template without a DirectionIndicator gives none silently.
//
// Scene data: {"type": "DirectionRegister", "fields": {"_playerCamera": "Player/Camera",
//   "_player": "Player", "directionIndicators": [{"prefab": "DirectionIndicator_Target"}, ...]}}
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "indicators/direction_indicator.h"
#include "indicators/direction_indicator_type.h"
#include "indicators/utils/multi_map.h"

namespace engine {
class Camera;
class SceneObject;
class Transform;
}  // namespace engine

namespace Vektra {

class DirectionRegister : public engine::Behaviour {
public:
    using IndicatorMap =
        Utils::MultiMap<engine::Ref<engine::Transform>, engine::Ref<DirectionIndicator>,
                        Utils::RefIdentity, Utils::RefIdentity>;

    // The live register, or none.
    static DirectionRegister* Instance();
    // Puts `other` in the instance's place and returns the one that was there:
    // a replay of a level runs with a register of its own.
    static engine::Ref<DirectionRegister> exchange_instance(engine::Ref<DirectionRegister> other);

    // The templates, indexed by DirectionIndicatorType; an entry may be empty.
    std::vector<engine::Ref<engine::SceneObject>> directionIndicators;

    // The indicator of this kind for the target: the existing one (shown again)
    // or a new copy of the kind's template, bound and shown. None when the kind
    // has no usable template.
    DirectionIndicator* CreateDirectionIndicator(engine::Transform* target,
                                                 DirectionIndicatorType indicatorType);
    // Forgets every indicator and destroys every child of the register's object.
    // No DestroyDirectionIndicator callbacks run.
    void ClearIndicators();

    // The indicators made for `target` in creation order (none when it has none).
    const std::vector<engine::Ref<DirectionIndicator>>* indicators_of(
        engine::Transform* target) const;
    // Targets with at least one indicator.
    size_t target_count() const { return createdIndicators.key_count(); }

    void on_created() override;

    struct Fields;

private:
    bool TryGetDirectionIndicator(engine::SceneObject*& directionIndicator,
                                  DirectionIndicatorType indicatorType) const;
    bool TryFindDirectionIndicator(engine::Transform* target, DirectionIndicatorType indicatorType,
                                   DirectionIndicator*& directionIndicator);

    static engine::Ref<DirectionRegister>& instance_slot();
    // Destroys and forgets the indicators whose target is gone.
    void DropIndicatorsOfGoneTargets();

    engine::Ref<engine::Camera> _playerCamera;
    engine::Ref<engine::Transform> _player;
    IndicatorMap createdIndicators;
};

}  // namespace Vektra
