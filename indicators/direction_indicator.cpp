/*
 * Drives an indicator's life from binding through show and hide to its timed destruction.
 * InitIndicator stores what the other methods rely on and then shows the indicator;
 * DestroyIndicator starts a sequence that hides it, lets the hide clip play out, tells listeners
 * and destroys the object. The `_isShown` flag makes a repeated show or hide skip its clip and
 * callbacks.
 */
#include "indicators/direction_indicator.h"

#include "engine/animation/animation_player.h"
#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Vektra {

// The clip names are private, and a nested type may name them, so the registration outside the
// class reaches them through these pointers.
struct DirectionIndicator::Fields {
    static constexpr auto show_name = &DirectionIndicator::_showNameAnimation;
    static constexpr auto hide_name = &DirectionIndicator::_hideNameAnimation;
};

}  // namespace Vektra

namespace Vektra {
ENGINE_TYPE(Vektra::DirectionIndicator, "DirectionIndicator") {
    using D = Vektra::DirectionIndicator;
    t.field("_showNameAnimation", D::Fields::show_name);
    t.field("_hideNameAnimation", D::Fields::hide_name);
    t.field("IndicatorType", &D::IndicatorType);
    t.operation("ShowIndicator", &D::ShowIndicator);
    t.operation("DestroyIndicator", &D::DestroyIndicator);
}
}  // namespace Vektra

namespace Vektra {

// Searches the registered names for the value: 6 gives "Point", while 9 matches no entry and gives
// "9".
std::string direction_indicator_type_name(DirectionIndicatorType type) {
    for (const engine::EnumEntry& e : engine::EnumNames<DirectionIndicatorType>::list())
        if (e.value == int(type)) return e.name;
    return std::to_string(int(type));
}

// The destructor is pure virtual but still needs this body, because the destructor of every
// derived kind calls it.
DirectionIndicator::~DirectionIndicator() = default;

void DirectionIndicator::on_created() {
    // Required companions: an indicator is an interface image with its clips.
    engine::SceneObject& o = object();
    if (!o.get_component<engine::RectTransform>()) o.add_component<engine::RectTransform>();
    if (!o.get_component<engine::Image>()) o.add_component<engine::Image>();
    if (!o.get_component<engine::AnimationPlayer>()) o.add_component<engine::AnimationPlayer>();
}

void DirectionIndicator::InitIndicator(engine::Transform* target, engine::Transform* player,
                                       engine::Camera* playerCamera) {
    target_transform_ = target;
    player_transform_ = player;
    player_camera_ = playerCamera;
    _directionIndicatorImage = get_component<engine::Image>();
    _animation = get_component<engine::AnimationPlayer>();
    // Must stay last: the call is virtual, and an override may already need the bindings, as
    // DamageDirectionIndicator does when it asks for the camera to shake.
    ShowIndicator();
}

void DirectionIndicator::ShowIndicator() {
    // Runs before the state test so that showing an indicator that is already shown still cancels
    // its pending destroy, without replaying the clip.
    stop_all_sequences();
    if (!_isShown) return;
    _animation->play(_showNameAnimation);
    // Listeners run before the flag changes, so one that calls shown() here still reads false.
    ShowDirectionIndicator(true);
    _isShown = false;
}

void DirectionIndicator::HideIndicator() {
    if (_isShown) return;
    _animation->play(_hideNameAnimation);
    ShowDirectionIndicator(false);
    _isShown = true;
}

void DirectionIndicator::DestroyIndicator() {
    start_sequence(DestroyProcess(0.0f), "DestroyProcess");
}

engine::Sequence DirectionIndicator::DestroyProcess(float timeToDestroy) {
    co_await engine::wait_seconds(timeToDestroy);
    // If the indicator is already hidden this does nothing, yet the clip's length is still waited
    // for below. With a delay of 2 and a clip of 0.5 seconds the object goes after about 2.5
    // scaled seconds; a ShowIndicator during either wait stops the sequence.
    HideIndicator();
    engine::AnimationPlayer* animation = _animation.get();
    if (animation && animation->has_clip(_hideNameAnimation)) {
        co_await engine::wait_seconds(animation->clip_length(_hideNameAnimation));
    } else {
        // Without the clip there is no length to wait for: go at once rather than never.
        engine::Log::warning("DirectionIndicator on \"" + object().path() + "\": no clip \"" +
                             _hideNameAnimation + "\" to time its destruction; destroyed at once");
    }
    // Comes before the destroy so that listeners run while the object still exists;
    // DirectionRegister uses this call to remove the indicator from its map.
    DestroyDirectionIndicator();
    object().destroy();
}

engine::Transform& DirectionIndicator::image_transform() const {
    return _directionIndicatorImage.require().transform();
}

engine::Camera& DirectionIndicator::require_camera() const {
    engine::Camera* camera = player_camera_.get();
    if (!camera)
        throw engine::Fault("DirectionIndicator on \"" + object().path() +
                            "\" has no PlayerCamera");
    return *camera;
}

}  // namespace Vektra
