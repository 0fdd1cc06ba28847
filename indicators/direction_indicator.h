#pragma once
// DirectionIndicator: what every kind of on-screen indicator shares. It is
// bound to one target, shown and hidden with named animation clips, tells its
// listeners when it is shown or hidden, and destroys itself through a timed
// sequence that tells listeners just before the object goes.
//
// An indicator lives on the interface layer: its object carries an Image (the
// kinds move, turn and scale that object's transform, in screen pixels) and an
// AnimationPlayer with the show and hide clips. Both are required companions,
// added when missing.
//
// States: hidden (`_isShown` true: construction, HideIndicator) and shown
// (`_isShown` false: ShowIndicator). ShowIndicator also stops every sequence
// the indicator runs, so it cancels a pending destroy.
//
// Scene data: {"type": "<kind>", "fields": {"IndicatorType": "Target",
//   "_showNameAnimation": "ShowDiractionIndicator",
//   "_hideNameAnimation": "HideDiractionIndicator", ...kind fields}}
#include <string>

#include "engine/core/callback_list.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "indicators/direction_indicator_type.h"

namespace engine {
class AnimationPlayer;
class Image;
}  // namespace engine

namespace Vektra {

class DirectionIndicator : public engine::Behaviour {
public:
    // Abstract: only the kinds are made.
    ~DirectionIndicator() override = 0;

    // Called with true when the indicator is shown, false when it is hidden.
    engine::CallbackList<bool> ShowDirectionIndicator;
    // Called once, just before the destroy sequence destroys the object.
    engine::CallbackList<> DestroyDirectionIndicator;

private:
    std::string _showNameAnimation = "ShowDiractionIndicator";
    std::string _hideNameAnimation = "HideDiractionIndicator";

public:
    // The kind this indicator belongs to (equal to its template's index).
    DirectionIndicatorType IndicatorType = DirectionIndicatorType::Target;

    // None until InitIndicator, and again once the object has gone.
    engine::Transform* TargetTransform() const { return target_transform_.get(); }
    engine::Transform* PlayerTransform() const { return player_transform_.get(); }
    engine::Camera* PlayerCamera() const { return player_camera_.get(); }

    // Binds the indicator to its target, player and camera, fetches its image
    // and animation player, and shows it. The register calls it once.
    virtual void InitIndicator(engine::Transform* target, engine::Transform* player,
                               engine::Camera* playerCamera);
    // Starts the destroy sequence with no delay.
    virtual void DestroyIndicator();
    // Stops every running sequence; when hidden, plays the show clip, calls
    // the show callbacks with true and becomes shown.
    virtual void ShowIndicator();

    // True while shown (the negation of `_isShown`).
    bool shown() const { return !_isShown; }
    const std::string& show_clip_name() const { return _showNameAnimation; }
    const std::string& hide_clip_name() const { return _hideNameAnimation; }

    void on_created() override;

    // Member pointers for the type's registration (defined next to it).
    struct Fields;

protected:
    // When shown, plays the hide clip, calls the show callbacks with false and
    // becomes hidden. Running sequences go on.
    virtual void HideIndicator();
    // The destroy sequence: waits `timeToDestroy` scaled seconds, hides, waits
    // the hide clip's length, calls DestroyDirectionIndicator, destroys the
    // object. Without a hide clip it skips that wait (with a warning).
    virtual engine::Sequence DestroyProcess(float timeToDestroy);

    // The image on the indicator's own object (set by InitIndicator).
    engine::Ref<engine::Image> _directionIndicatorImage;

    // The transform of the indicator's image; raises a fault before InitIndicator.
    engine::Transform& image_transform() const;
    // PlayerCamera, or a fault when there is none.
    engine::Camera& require_camera() const;

private:
    engine::Ref<engine::Transform> target_transform_;
    engine::Ref<engine::Transform> player_transform_;
    engine::Ref<engine::Camera> player_camera_;
    engine::Ref<engine::AnimationPlayer> _animation;
    // True while hidden; see the state notes above.
    bool _isShown = true;
};

}  // namespace Vektra
