#pragma once
// A world for the direction-indicator tests: a 1280 x 720 screen, a camera at
// the origin looking along +z, a player, and a register on a canvas whose
// template list the test fills with templates built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation_player.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "indicators/direction_indicator.h"
#include "indicators/direction_register.h"
#include "support/fixture.h"

namespace indicator_tests {

using Vektra::DirectionIndicator;
using Vektra::DirectionIndicatorType;
using Vektra::DirectionRegister;

inline constexpr float show_length = 0.25f;
inline constexpr float hide_length = 0.5f;

class IndicatorTest : public engine::testing::WorldTest {
protected:
    IndicatorTest() : saved_screen_(engine::screen()) {
        engine::screen() = {1280, 720};
        load_text(R"({"objects": [
            {"name": "Camera", "components": [{"type": "Camera"}]},
            {"name": "Player", "tag": "Player"},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Register", "components": [
                    {"type": "RectTransform", "fields": {"anchor_min": [0, 0],
                        "anchor_max": [1, 1], "size_delta": [0, 0]}},
                    {"type": "DirectionRegister", "fields": {
                        "_playerCamera": "Camera", "_player": "Player"}}]}]}]})");
        reg = DirectionRegister::Instance();
        camera = &component<engine::Camera>("Camera");
        reg->directionIndicators.resize(Vektra::direction_indicator_type_count);
    }
    ~IndicatorTest() override { engine::screen() = saved_screen_; }

    // A template of kind T in the slot of `type`, with show and hide clips (the
    // hide clip left out on request). Returns the template's indicator to configure.
    template <typename T>
    T& make_template(DirectionIndicatorType type, bool with_hide_clip = true) {
        engine::SceneObject& o =
            world->create_template("Template_" + Vektra::direction_indicator_type_name(type));
        o.add_component<engine::RectTransform>();
        o.add_component<engine::Image>();
        auto& player = o.add_component<engine::AnimationPlayer>();
        player.play_automatically = false;
        player.clips.push_back({"ShowDiractionIndicator", show_length, false, {}});
        if (with_hide_clip)
            player.clips.push_back({"HideDiractionIndicator", hide_length, false, {}});
        T& indicator = o.add_component<T>();
        indicator.IndicatorType = type;
        reg->directionIndicators[size_t(type)] = &o;
        return indicator;
    }

    engine::Transform& make_target(const std::string& name, engine::Vec3 position) {
        engine::SceneObject& o = world->create_object(name);
        o.transform().set_position(position);
        return o.transform();
    }

    DirectionIndicator* create(engine::Transform& target, DirectionIndicatorType type) {
        return reg->CreateDirectionIndicator(&target, type);
    }

    size_t live_indicators(engine::Transform& target) const {
        const auto* list = reg->indicators_of(&target);
        size_t n = 0;
        if (list)
            for (const auto& r : *list) n += r.get() != nullptr;
        return n;
    }

    int register_children() const { return reg->transform().child_count(); }

    static engine::AnimationPlayer& animation_of(DirectionIndicator& d) {
        return *d.get_component<engine::AnimationPlayer>();
    }
    static engine::Transform& image_of(DirectionIndicator& d) { return d.transform(); }

    DirectionRegister* reg = nullptr;
    engine::Camera* camera = nullptr;

private:
    engine::Screen saved_screen_;
};

// Where the image points on screen (its rest direction is up).
inline engine::Vec3 pointing(const engine::Transform& t) {
    return t.rotation() * engine::Vec3::up();
}

}  // namespace indicator_tests
