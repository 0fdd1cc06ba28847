/*
 * Checks what each kind of tween writes to its target: alpha and colour, position, scale,
 * rotation, rect position and size, and the timer's reported number. A scene is loaded from JSON,
 * Evaluate is called with a chosen progress, and the target component is read back directly; a few
 * cases run frames or steps instead, to cover the start value, the finish and missing targets.
 * With the default straight-line curve the expected value is from + (to - from) * f. The colour
 * targets share one start colour, so a write to the wrong component is noticed as well as a
 * missing one.
 */
#include "tweens/tween_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/quat.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "tween_support.h"

namespace {

using namespace tween_test;
using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Every colour target starts at (0.1, 0.2, 0.3, 0.9).
const Json start_color = {0.1, 0.2, 0.3, 0.9};
// A CanvasGroup has an alpha but no colour. It gets the same 0.9 as the others, so an untouched
// component reads 0.9 whatever its type.
Json with_color(const std::string& type) {
    if (type == "CanvasGroup") return {{"type", type}, {"fields", {{"alpha", 0.9}}}};
    return {{"type", type}, {"fields", {{"color", start_color}}}};
}

// The alpha or colour a component shows.
float alpha_of(engine::SceneObject& o, const std::string& type) {
    if (type == "CanvasGroup") return o.get_component<engine::CanvasGroup>()->alpha;
    if (type == "Image") return o.get_component<engine::Image>()->color.a;
    if (type == "RawImage") return o.get_component<engine::RawImage>()->color.a;
    if (type == "Label") return o.get_component<engine::Label>()->color.a;
    if (type == "SpriteRenderer") return o.get_component<engine::SpriteRenderer>()->color.a;
    if (type == "CanvasRenderer") return o.get_component<engine::CanvasRenderer>()->color.a;
    // Read from the material that is drawn: the tween writes to the renderer's own material
    // instance, and the color field keeps its old value.
    if (type == "MeshRenderer")
        return o.get_component<engine::MeshRenderer>()->drawn_material().color.a;
    // Reached for a type name missing from the list above. The failure is recorded here, and -1
    // matches none of the expected alphas.
    ADD_FAILURE() << type;
    return -1;
}
// Has no branch for CanvasGroup, so callers must leave that type out or a failure is recorded.
Color color_of(engine::SceneObject& o, const std::string& type) {
    if (type == "Image") return o.get_component<engine::Image>()->color;
    if (type == "RawImage") return o.get_component<engine::RawImage>()->color;
    if (type == "Label") return o.get_component<engine::Label>()->color;
    if (type == "SpriteRenderer") return o.get_component<engine::SpriteRenderer>()->color;
    if (type == "CanvasRenderer") return o.get_component<engine::CanvasRenderer>()->color;
    if (type == "MeshRenderer")
        return o.get_component<engine::MeshRenderer>()->drawn_material().color;
    ADD_FAILURE() << type;
    return {};
}

struct PrecedenceCase {
    std::vector<std::string> components;  // in the order they sit on the object
    std::string target;                   // the one that gets written
};

class TweenKinds : public TweenTest {};

TEST_F(TweenKinds, AlphaTakesTheFirstTargetByPrecedence) {
    // In the rows with several components the winner sits last on the object, so taking the first
    // component found would fail. Together with the colour table further down, the rows give the
    // order Image, RawImage, Label, SpriteRenderer, CanvasRenderer, MeshRenderer, with CanvasGroup
    // ahead of them for alpha.
    const PrecedenceCase cases[] = {
        {{"Image", "CanvasGroup"}, "CanvasGroup"},
        {{"MeshRenderer", "Label", "Image"}, "Image"},
        {{"Label", "RawImage"}, "RawImage"},
        {{"CanvasRenderer", "Label"}, "Label"},
        {{"CanvasRenderer", "SpriteRenderer"}, "SpriteRenderer"},
        {{"MeshRenderer", "CanvasRenderer"}, "CanvasRenderer"},
        {{"MeshRenderer"}, "MeshRenderer"},
    };
    for (const PrecedenceCase& c : cases) {
        SCOPED_TRACE(c.target);
        Json extra = Json::array();
        for (const std::string& type : c.components) extra.push_back(with_color(type));
        load_one("TweenAlpha", {{"update", "Manual"}, {"from", 0.2}, {"to", 0.6}}, extra);
        engine::SceneObject& o = object("T");
        // Halfway from 0.2 to 0.6 is 0.4, which differs from the start alpha of 0.9 and so tells
        // the written component from the others.
        tween().Evaluate(0.5f);
        for (const std::string& type : c.components) {
            SCOPED_TRACE(type);
            EXPECT_FLOAT_EQ(alpha_of(o, type), type == c.target ? 0.4f : 0.9f);
            if (type != "CanvasGroup" && type == c.target) {
                const Color got = color_of(o, type);  // red, green, blue kept
                EXPECT_TRUE(approx(got, Color{0.1f, 0.2f, 0.3f, 0.4f})) << got.r << " " << got.a;
            }
        }
    }
}

TEST_F(TweenKinds, AlphaOnARendererWritesItsOwnMaterialInstance) {
    load_one("TweenAlpha", {{"update", "Manual"}, {"to", 1}},
             Json::array({with_color("MeshRenderer")}));
    auto& mesh = component<engine::MeshRenderer>("T");
    // Changing the shared material would recolour other renderers that use it, so the tween needs
    // an instance before its first write.
    EXPECT_TRUE(mesh.has_material_instance());  // made when the target was resolved
    tween().Evaluate(0.25f);
    EXPECT_FLOAT_EQ(mesh.material().color.a, 0.25f);
    EXPECT_FLOAT_EQ(mesh.color.a, 0.9f);  // the shared material's colour is untouched
}

TEST_F(TweenKinds, AlphaRunsFromFromToToOnAnImage) {
    load_one("TweenAlpha", {{"update", "Frame"}, {"from", 1}, {"to", 0}, {"duration", 0.5}},
             Json::array({with_color("Image")}));
    auto& image = component<engine::Image>("T");
    EXPECT_FLOAT_EQ(image.color.a, 1.0f);  // the start value, shown when enabled
    step_seconds(0.25);
    // The bounds around 0.5 are wide because time passes in whole frames, which need not add up to
    // exactly half the duration.
    EXPECT_GT(image.color.a, 0.3f);
    EXPECT_LT(image.color.a, 0.7f);
    // 0.75 seconds in all is well past the duration of 0.5, so the last value must be exactly the
    // end value, without rounding.
    step_seconds(0.5);
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_TRUE(approx(image.color, Color{0.1f, 0.2f, 0.3f, 0.0f}));
    EXPECT_FALSE(tween().enabled());
}

TEST_F(TweenKinds, ColorTakesTheFirstTargetWithoutTheCanvasGroup) {
    // CanvasGroup stands first in two rows and is still passed over, as it has no colour to write.
    const PrecedenceCase cases[] = {
        {{"CanvasGroup", "RawImage", "Image"}, "Image"},
        {{"Label", "RawImage"}, "RawImage"},
        {{"SpriteRenderer", "Label"}, "Label"},
        {{"CanvasRenderer", "SpriteRenderer"}, "SpriteRenderer"},
        {{"CanvasGroup", "MeshRenderer", "CanvasRenderer"}, "CanvasRenderer"},
        {{"MeshRenderer"}, "MeshRenderer"},
    };
    for (const PrecedenceCase& c : cases) {
        SCOPED_TRACE(c.target);
        Json extra = Json::array();
        for (const std::string& type : c.components) extra.push_back(with_color(type));
        load_one("TweenColor", {{"update", "Manual"}, {"from", {1, 0, 0, 1}}, {"to", {0, 0, 1, 0}}},
                 extra);
        engine::SceneObject& o = object("T");
        // A quarter of the way from red to transparent blue: red 1 - 0.25 = 0.75, blue 0.25, alpha
        // 1 - 0.25 = 0.75.
        tween().Evaluate(0.25f);
        for (const std::string& type : c.components) {
            SCOPED_TRACE(type);
            if (type == "CanvasGroup") {
                EXPECT_FLOAT_EQ(alpha_of(o, type), 0.9f);
                continue;
            }
            const Color expected =
                type == c.target ? Color{0.75f, 0, 0.25f, 0.75f} : Color{0.1f, 0.2f, 0.3f, 0.9f};
            EXPECT_TRUE(approx(color_of(o, type), expected));
        }
    }
}

TEST_F(TweenKinds, ColorWithoutApplyAlphaKeepsTheTargetsAlpha) {
    // Both end colours have alpha 0, so applying it by mistake would show as 0 instead of 0.9.
    load_one(
        "TweenColor",
        {{"update", "Manual"}, {"applyAlpha", false}, {"from", {1, 0, 0, 0}}, {"to", {0, 1, 0, 0}}},
        Json::array({with_color("Image")}));
    auto& image = component<engine::Image>("T");
    tween().Evaluate(0.5f);
    EXPECT_TRUE(approx(image.color, Color{0.5f, 0.5f, 0, 0.9f}));
    // Another writer of the alpha (a TweenAlpha) is not overridden.
    image.color.a = 0.3f;
    // The alpha is read from the target at the time of the write. A value remembered from the
    // start would bring back 0.9 and undo the other writer.
    tween().Evaluate(1.0f);
    EXPECT_TRUE(approx(image.color, Color{0, 1, 0, 0.3f}));
}

TEST_F(TweenKinds, ColorIsNotClampedWhenTheCurveOvershoots) {
    // The curve reaches 1.2 at 0.5.
    load_one("TweenColor",
             {{"update", "Manual"},
              {"from", {0, 0, 0, 1}},
              {"to", {1, 0.5, 0, 0}},
              {"_animation", Json::array({{0, 0, 0, 0}, {0.5, 1.2, 0, 0}, {1, 1, 0, 0}})}},
             Json::array({with_color("Label")}));
    // Red is 1 * 1.2, green 0.5 * 1.2 = 0.6, and alpha 1 + (0 - 1) * 1.2 = -0.2. Clamping the
    // progress or the channels would flatten the overshoot.
    tween().Evaluate(0.5f);
    EXPECT_TRUE(approx(component<engine::Label>("T").color, Color{1.2f, 0.6f, 0, -0.2f}));
}

TEST_F(TweenKinds, ColorAndAlphaWithoutATargetAnimateNothingAndDoNotCrash) {
    for (const char* kind : {"TweenColor", "TweenAlpha"}) {
        SCOPED_TRACE(kind);
        load_one(kind, {{"update", "Frame"}, {"duration", 0.05}});
        // Long enough for the duration of 0.05 to run out. Playback has to end as usual even
        // though there is nothing to write to.
        step(10);
        EXPECT_FALSE(tween().enabled());
    }
}

TEST_F(TweenKinds, ATargetDestroyedLaterIsNoLongerWritten) {
    load_one("TweenAlpha", {{"update", "Manual"}, {"to", 1}}, Json::array({with_color("Image")}));
    // Only the image goes; the tween that found it as its target when loading stays on the object.
    // The step completes the destruction.
    component<engine::Image>("T").destroy();
    step();
    tween().Evaluate(0.5f);  // nothing to write to; no crash
    // The clock goes on without a target, so events and the finish would still come at the right
    // time.
    tween().OnUpdate(0.5f);
    EXPECT_FLOAT_EQ(tween().NormalizedPosition(), 0.5f);
}

struct PositionCase {
    const char* what;
    // The name of the space as it is written in scene data.
    const char* space;
    bool parented;
    Vec3 world;  // at f = 0.5
};

TEST_F(TweenKinds, PositionBySpace) {
    // Parent at (10, 0, 0), turned 90 degrees about y and scaled 2: the offset is
    // still added in world axes.
    const PositionCase cases[] = {
        {"offset under a parent", "Offset", true, {10, 2.5f, 0}},
        {"offset without a parent", "Offset", false, {0, 2.5f, 0}},
        {"world", "World", true, {0, 2.5f, 0}},
        {"local under the parent", "Local", true, {10, 5, 0}},
        {"local without a parent", "Local", false, {0, 2.5f, 0}},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Json t = tween_object("TweenPosition",
                              {{"update", "Manual"}, {"space", c.space}, {"to", {0, 5, 0}}});
        if (c.parented) {
            load(Json::array({{{"name", "P"},
                               {"position", {10, 0, 0}},
                               {"rotation", {0, 90, 0}},
                               {"scale", {2, 2, 2}},
                               {"children", Json::array({t})}}}));
        } else {
            load(Json::array({t}));
        }
        // The path includes the parent when there is one.
        ITween& tw = tween(c.parented ? "P/T" : "T");
        tw.Evaluate(0.5f);
        EXPECT_TRUE(approx(tw.transform().position(), c.world, 1e-4f));
    }
}

TEST_F(TweenKinds, OffsetFollowsAMovingParent) {
    Json t = tween_object("TweenPosition",
                          {{"update", "Manual"}, {"space", "Offset"}, {"to", {0, 5, 0}}});
    load(Json::array({{{"name", "P"}, {"children", Json::array({t})}}}));
    ITween& tw = tween("P/T");
    // Moved after the tween was enabled, so the parent's position has to be read at the write. One
    // remembered from loading would give (0, 5, 0).
    object("P").transform().set_position({3, 0, 0});
    tw.Evaluate(1.0f);
    EXPECT_TRUE(approx(tw.transform().position(), Vec3{3, 5, 0}, 1e-5f));
}

struct ScaleCase {
    const char* what;
    const char* space;
    Vec3 parent_scale;
    Vec3 local;  // for s = (1, 1, 1)
};

TEST_F(TweenKinds, ScaleBySpaceNeverDividesByZero) {
    // A world scale is reached by dividing by the parent's scale per component: 1 / 2 = 0.5, 1 / 4
    // = 0.25 and 1 / -2 = -0.5. Where the parent has 0, no local scale can reach the value, and 0
    // is written instead.
    const ScaleCase cases[] = {
        {"world, a zero parent component", "World", {2, 0, 4}, {0.5f, 0, 0.25f}},
        {"world, a negative parent component", "World", {-2, 1, 1}, {-0.5f, 1, 1}},
        {"local ignores the parent", "Local", {2, 0, 4}, {1, 1, 1}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ends are the same, so the progress has no influence and the result shows the
        // conversion alone.
        Json t = tween_object(
            "TweenScale",
            {{"update", "Manual"}, {"space", c.space}, {"from", {1, 1, 1}}, {"to", {1, 1, 1}}});
        const Vec3 s = c.parent_scale;
        load(Json::array(
            {{{"name", "P"}, {"scale", {s.x, s.y, s.z}}, {"children", Json::array({t})}}}));
        ITween& tw = tween("P/T");
        tw.Evaluate(0.5f);
        const Vec3 got = tw.transform().local_scale();
        // A division by zero would show up here as infinity or NaN, which would then spread into
        // every matrix built from this scale.
        EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y) && std::isfinite(got.z));
        EXPECT_TRUE(approx(got, c.local)) << got.x << " " << got.y << " " << got.z;
    }
}

TEST_F(TweenKinds, WorldScaleWithoutAParentIsTheValue) {
    load_one("TweenScale",
             {{"update", "Manual"}, {"space", "World"}, {"from", {0, 0, 0}}, {"to", {2, 4, 6}}});
    // With no parent there is nothing to divide by: half of (2, 4, 6) arrives unchanged as the
    // local scale.
    tween().Evaluate(0.5f);
    EXPECT_TRUE(approx(tween().transform().local_scale(), Vec3{1, 2, 3}));
}

TEST_F(TweenKinds, RotationFollowsTheEulerPath) {
    // 0 and 360 degrees are the same orientation, so blending between the two end rotations would
    // not move at all. Blending the angles first gives a full turn, with 90 degrees at a quarter
    // and 180 at the half.
    load_one("TweenRotation", {{"update", "Manual"}, {"to", {0, 360, 0}}});
    auto& rotation = component<Flen::TweenRotation>("T");
    engine::Transform& tr = rotation.transform();
    const float fs[] = {0.25f, 0.5f, 1.0f};
    const float yaw[] = {90, 180, 360};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(fs[i]);
        rotation.Evaluate(fs[i]);
        EXPECT_TRUE(approx(tr.local_rotation(), Quat::euler(0, yaw[i], 0), 1e-5f));
    }
    // From and To may be changed at run time.
    rotation.To({90, 0, 0});
    // Setting one end must leave the other alone.
    EXPECT_EQ(rotation.From(), (Vec3{0, 0, 0}));
    rotation.Evaluate(1.0f);
    EXPECT_TRUE(approx(tr.local_rotation(), Quat::euler(90, 0, 0), 1e-5f));
}

TEST_F(TweenKinds, WorldRotationUnderATurnedParent) {
    Json t = tween_object("TweenRotation",
                          {{"update", "Manual"}, {"space", "World"}, {"to", {0, 90, 0}}});
    load(Json::array({{{"name", "P"}, {"rotation", {0, 45, 0}}, {"children", Json::array({t})}}}));
    ITween& tw = tween("P/T");
    tw.Evaluate(1.0f);
    EXPECT_TRUE(approx(tw.transform().rotation(), Quat::euler(0, 90, 0), 1e-5f));
    // The parent supplies 45 of the 90 degrees, so the tween has to write the remaining 45 as the
    // local rotation.
    EXPECT_TRUE(approx(tw.transform().local_rotation(), Quat::euler(0, 45, 0), 1e-5f));
}

TEST_F(TweenKinds, RectTransformPositionAndSize) {
    load(Json::array(
        {{{"name", "Canvas"},
          {"components", Json::array({{{"type", "RectTransform"}}})},
          {"children",
           Json::array(
               {{{"name", "Panel"},
                 {"components",
                  Json::array({
                      {{"type", "RectTransform"}},
                      {{"type", "TweenRTPosition"},
                       {"fields", {{"update", "Manual"}, {"from", {0, -100}}, {"to", {0, 100}}}}},
                      {{"type", "TweenRTSize"},
                       {"fields", {{"update", "Manual"}, {"from", {10, 20}}, {"to", {30, 60}}}}},
                  })}}})}}}));
    engine::SceneObject& panel = object("Canvas/Panel");
    auto& rect = *panel.get_component<engine::RectTransform>();
    // Two tweens sit on this object, so they are fetched by type. Position y is -100 + 200 * 0.75
    // = 50, and the size is halfway from (10, 20) to (30, 60). The two write different fields, so
    // neither may disturb the other's result.
    panel.get_component<Flen::TweenRTPosition>()->Evaluate(0.75f);
    panel.get_component<Flen::TweenRTSize>()->Evaluate(0.5f);
    EXPECT_TRUE(approx(rect.anchored_position, Vec2{0, 50}));
    EXPECT_TRUE(approx(rect.size_delta, Vec2{20, 40}));
    EXPECT_TRUE(approx(rect.size(), Vec2{20, 40}));
}

TEST_F(TweenKinds, RectKindsWithoutARectTransformWarnAndStillRun) {
    for (const char* kind : {"TweenRTPosition", "TweenRTSize"}) {
        SCOPED_TRACE(kind);
        // Removes the warning of the previous kind, so the search below sees the messages of this
        // load alone.
        log.clear();
        load_one(kind, {{"update", "Manual"},
                        {"flags", "Loop"},
                        {"events", Json::array({entry("LastPosition", "wrapped")})}});
        EXPECT_TRUE(logged(std::string(kind) + " on \"T\" has no RectTransform to animate"));
        // 1.5 wraps once to 0.5. These kinds report no value to the probe, so the single mark is
        // the whole log.
        tween().OnUpdate(1.5f);
        EXPECT_EQ(probe().log, std::vector<std::string>{"wrapped"});
    }
}

TEST_F(TweenKinds, TimerReportsTheStartWhenEnabledAndEndsOnOne) {
    load_one("TweenTimer", {{"update", "Frame"}, {"duration", 0.3}});
    EXPECT_EQ(probe().values, std::vector<float>{0.0f});
    step_seconds(0.5);
    ASSERT_GT(probe().values.size(), 10u);
    EXPECT_EQ(probe().values.back(), 1.0f);
    // Strictly rising values mean that no frame showed the same value twice and that 1 was shown
    // once, at the end.
    for (size_t i = 1; i < probe().values.size(); ++i)
        EXPECT_GT(probe().values[i], probe().values[i - 1]);
}

TEST_F(TweenKinds, TimerDrivesAnyRange) {
    load_one("TweenTimer", {{"update", "Manual"}, {"from", 10}, {"to", 20}});
    auto& timer = component<Flen::TweenTimer>("T");
    // 10 + (20 - 10) * 0.25 = 12.5.
    timer.OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(probe().values.back(), 12.5f);
    timer.To(30);
    EXPECT_EQ(timer.From(), 10.0f);
    // The position moves on to 0.5 and is applied to the new range: 10 + (30 - 10) * 0.5 = 20.
    // Changing an end does not restart the timer.
    timer.OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(probe().values.back(), 20.0f);
}

}  // namespace
