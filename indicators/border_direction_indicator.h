#pragma once
// BorderDirectionIndicator: while the target is on screen, a marker above it
// pointing down at it; while it is off screen, an arrow on the screen border
// pointing toward it. Optionally scaled by the target's distance, optionally
// shown only while the target is off screen. Every position is held
// `_arrowOffset` pixels inside the screen's edges.
//
// Scene data: {"type": "BorderDirectionIndicator", "fields": {"_arrowOffset": 40,
//   "_isScale": true, "_isHideWhenLooking": false, ...DirectionIndicator fields}}
#include "engine/core/math/vec.h"
#include "engine/render/renderer.h"
#include "engine/scene/ref.h"
#include "indicators/direction_indicator.h"

namespace Vektra {

class BorderDirectionIndicator : public DirectionIndicator {
public:
    float _arrowOffset = 0;
    bool _isScale = false;
    bool _isHideWhenLooking = false;

    // The base binding (which shows the indicator), then the target's renderer.
    void InitIndicator(engine::Transform* target, engine::Transform* player,
                       engine::Camera* playerCamera) override;

    void on_frame() override;

    // The target's renderer found at initialisation, or none.
    engine::Renderer* target_renderer() const { return _targetRenderer.get(); }

private:
    // The top centre of the target renderer's world box, else the target's position.
    engine::Vec3 GetTargetPosition() const;
    bool TargetInCamera(engine::Vec3 screenPosition) const;
    // Where the ray from the screen centre along screenCenterPosition leaves the screen.
    engine::Vec3 FindArrowPosition(engine::Vec3 halfScreen,
                                   engine::Vec3 screenCenterPosition) const;
    void SetPositionIndicator(engine::Vec3 screenPosition);
    void SetScaleIndicator();

    engine::Ref<engine::Renderer> _targetRenderer;
};

}  // namespace Vektra
