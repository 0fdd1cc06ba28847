#pragma once
// TextDistance: a distance label that an indicator template can carry. Every
// frame it writes the distance between the indicator's target and the player,
// times `_factor`, truncated to a whole number and followed by `_unit` ("18M").
// It plays its own show and hide clips whenever the indicator is shown or
// hidden. A Label, an AnimationPlayer and a ScreenUpright (the label reads
// upright and at its own size whatever the indicator's turn and scale) are
// required companions, added when missing.
//
// A label inside an indicator template is created with the indicator's copy,
// before the register initialises the copy, so its show clip plays together
// with the indicator's first show. While the indicator has no target or no
// player (or the indicator itself is gone), the label keeps its last text.
//
// Scene data: {"type": "TextDistance", "fields": {"_directionIndicator": ".",
//   "_unit": "M", "_factor": 0.5, "_showNameAnimation": "ShowTextDistance",
//   "_hideNameAnimation": "HideTextDistance"}}
#include <string>

#include "engine/core/callback_list.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "indicators/direction_indicator.h"

namespace engine {
class AnimationPlayer;
class Label;
}  // namespace engine

namespace Vektra {

class TextDistance : public engine::Behaviour {
public:
    void on_created() override;
    void on_frame() override;
    void on_destroyed() override;

    struct Fields;

private:
    std::string CalculateDistance() const;
    void OnShowTextDistance(bool isShow);

    engine::Ref<DirectionIndicator> _directionIndicator;
    std::string _unit = "M";
    float _factor = 0.5f;
    std::string _showNameAnimation = "ShowTextDistance";
    std::string _hideNameAnimation = "HideTextDistance";
    engine::Ref<engine::Label> _text;
    engine::Ref<engine::AnimationPlayer> _animation;

    // The subscription to the indicator's show callbacks (0: none).
    engine::CallbackList<bool>::Id subscription_ = 0;
};

}  // namespace Vektra
