/*
 * Writes the distance text each frame and plays a clip when the indicator reports being shown or
 * hidden. Creation adds the companions, stores references to two of them and subscribes to the
 * indicator; destruction ends that subscription. The frame step checks for the indicator, target
 * and player before the calculation, which relies on all three.
 */
#include "indicators/text_distance.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/animation/animation_player.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "indicators/screen_upright.h"

namespace Vektra {

struct TextDistance::Fields {
    static constexpr auto indicator = &TextDistance::_directionIndicator;
    static constexpr auto unit = &TextDistance::_unit;
    static constexpr auto factor = &TextDistance::_factor;
    static constexpr auto show_name = &TextDistance::_showNameAnimation;
    static constexpr auto hide_name = &TextDistance::_hideNameAnimation;
};

}  // namespace Vektra

namespace Vektra {
ENGINE_TYPE(Vektra::TextDistance, "TextDistance") {
    using T = Vektra::TextDistance;
    t.field("_directionIndicator", T::Fields::indicator);
    t.field("_unit", T::Fields::unit);
    t.field("_factor", T::Fields::factor);
    t.field("_showNameAnimation", T::Fields::show_name);
    t.field("_hideNameAnimation", T::Fields::hide_name);
}
}  // namespace Vektra

namespace Vektra {

void TextDistance::on_created() {
    engine::SceneObject& o = object();
    if (!o.get_component<engine::RectTransform>()) o.add_component<engine::RectTransform>();
    if (!o.get_component<engine::Label>()) o.add_component<engine::Label>();
    if (!o.get_component<engine::AnimationPlayer>()) o.add_component<engine::AnimationPlayer>();
    if (!o.get_component<ScreenUpright>()) o.add_component<ScreenUpright>();
    _text = o.get_component<engine::Label>();
    _animation = o.get_component<engine::AnimationPlayer>();
    // The callback holds a reference instead of a bare pointer to this label, so a call that
    // arrives after the label has gone finds null and does nothing.
    engine::Ref<TextDistance> self(this);
    subscription_ =
        _directionIndicator.require().ShowDirectionIndicator.subscribe([self](bool isShow) {
            if (TextDistance* label = self.get()) label->OnShowTextDistance(isShow);
        });
}

void TextDistance::on_destroyed() {
    // The indicator may go before the label does, so it is looked up again here; an id of 0 means
    // there is nothing to unsubscribe.
    if (DirectionIndicator* indicator = _directionIndicator.get(); indicator && subscription_)
        indicator->ShowDirectionIndicator.unsubscribe(subscription_);
    subscription_ = 0;
}

void TextDistance::on_frame() {
    DirectionIndicator* indicator = _directionIndicator.get();
    // CalculateDistance dereferences both transforms without checking them, so this return has to
    // come first.
    if (!indicator || !indicator->TargetTransform() || !indicator->PlayerTransform()) return;
    std::string text = CalculateDistance();
    engine::Label& label = _text.require();
    // The label is written only when the text differs, so an unchanged distance does not touch it.
    if (label.text != text) label.text = text;
}

std::string TextDistance::CalculateDistance() const {
    const DirectionIndicator& indicator = _directionIndicator.require();
    float dist = engine::distance(indicator.TargetTransform()->position(),
                                  indicator.PlayerTransform()->position());
    // The fraction is cut off, not rounded: a distance of 37 times 0.5 is 18.5 and becomes 18.
    double value = std::trunc(double(dist) * double(_factor));
    // NaN has to go before the integer conversion below, where it would be undefined behaviour.
    if (std::isnan(value)) value = 0.0;
    char digits[48];
    size_t n = 0;
    // The limit lies just under the int64_t maximum of about 9.22e18, which keeps the cast
    // defined. Larger magnitudes and infinity take the other branch. The integer path also prints
    // a negative zero as plain 0.
    if (std::fabs(value) < 9.0e18) {
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, int64_t(value));
        n = ec == std::errc{} ? size_t(end - digits) : 0;
    } else {
        n = size_t(std::snprintf(digits, sizeof digits, "%.0f", value));
    }
    std::string text(digits, n);
    text += _unit;
    return text;
}

void TextDistance::OnShowTextDistance(bool isShow) {
    _animation.require().play(isShow ? _showNameAnimation : _hideNameAnimation);
}

}  // namespace Vektra
