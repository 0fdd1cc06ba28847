// Scene data of the world's look: the material fields of mesh renderers and the
// Environment component (the window draws them; headless reads and checks them).
#include <gtest/gtest.h>

#include <string>

#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/types/data_error.h"
#include "support/fixture.h"

namespace {

using engine::Color;
using engine::MeshRenderer;
using engine::TextureName;
using engine::Vec2;

// The scene cases load a few objects from text and check what the components made of them. For
// MeshRenderer that is the material returned by drawn_material(), first from its fields and then
// from the renderer's own instance; for Environment it is the field values and which component the
// Environments service reports as current. Bad values are expected to end the load with a
// DataError. The texture name rules are also tested directly, without a world.
class EnvironmentTest : public engine::testing::WorldTest {};

TEST_F(EnvironmentTest, MaterialFieldsLoadAndOldFilesKeepTheirDefaults) {
    load_text(R"({"objects": [
        {"name": "Old", "components": [{"type": "MeshRenderer", "fields": {"color": [1, 0, 0, 1]}}]},
        {"name": "Wall", "components": [{"type": "MeshRenderer", "fields": {
            "texture": "walls/brick", "roughness": 0.3, "tiling": [2, 0.5], "tiling_per_face": true}}]}]})");
    // The scene sets color alone, so the other values checked below are the defaults a file
    // without these fields gets.
    engine::Material old = component<MeshRenderer>("Old").drawn_material();
    EXPECT_EQ(old.color, Color::red());
    EXPECT_TRUE(old.texture.empty());
    EXPECT_FLOAT_EQ(old.roughness, 0.8f);
    EXPECT_EQ(old.tiling.x, 1.0f);
    EXPECT_EQ(old.tiling.y, 1.0f);
    EXPECT_FALSE(old.tiling_per_face);

    auto& wall = component<MeshRenderer>("Wall");
    engine::Material m = wall.drawn_material();
    EXPECT_EQ(m.texture.str(), "walls/brick");
    EXPECT_EQ(m.texture, TextureName::of("walls/brick")) << "one id per name";
    // 0.3 has no exact binary form, hence the tolerant comparison; 2 and 0.5 below are exact and
    // can be compared directly.
    EXPECT_FLOAT_EQ(m.roughness, 0.3f);
    EXPECT_EQ(m.tiling.x, 2.0f);
    EXPECT_EQ(m.tiling.y, 0.5f);
    EXPECT_TRUE(m.tiling_per_face);
    // The renderer's own instance starts as a copy of all of it.
    wall.material().roughness = 1;
    EXPECT_EQ(wall.drawn_material().texture.str(), "walls/brick");
    EXPECT_FLOAT_EQ(wall.drawn_material().roughness, 1.0f);
    // material() gave the renderer an instance of its own, so the change to 1 shows in
    // drawn_material() while the field keeps 0.3.
    EXPECT_FLOAT_EQ(wall.roughness, 0.3f);
}

TEST_F(EnvironmentTest, BadLookFieldsFailTheLoad) {
    struct Case {
        const char* fields;
        // A part of the expected text, not the whole: for an unknown field the misspelt name
        // itself has to appear.
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "fields": {"texture": "../secret"}})", "plain texture name"},
        {R"({"type": "MeshRenderer", "fields": {"texture": "/etc/brick"}})", "plain texture name"},
        {R"({"type": "MeshRenderer", "fields": {"texture": 3}})", "expected a texture name"},
        {R"({"type": "MeshRenderer", "fields": {"tiling": [1, 2, 3]}})", "array of 2 numbers"},
        {R"({"type": "MeshRenderer", "fields": {"roughness": "shiny"}})", "expected a number"},
        {R"({"type": "Environment", "fields": {"sun_direction": [0, 1]}})", "array of 3 numbers"},
        {R"({"type": "Environment", "fields": {"fog_color": "grey"}})", "array of 4 numbers"},
        {R"({"type": "Environment", "fields": {"fog_end": null}})", "expected a number"},
        {R"({"type": "Environment", "fields": {"sun_colour": [1, 1, 1, 1]}})", "sun_colour"},
    };
    for (const Case& c : cases) {
        try {
            load_text(std::string(R"({"objects": [{"name": "A", "components": [)") + c.fields +
                      "]}]}");
            // Reached only when the load did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted " << c.fields;
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.fields << ": " << e.what();
        }
    }
}

TEST_F(EnvironmentTest, FieldsLoadAndTheFirstEnabledOneLights) {
    load_text(R"({"objects": [
        {"name": "Noon", "components": [{"type": "Environment", "fields": {
            "sun_direction": [0, 2, 0], "sun_color": [1, 0.5, 0.25, 1], "sun_intensity": 2,
            "sun_size": 3, "sky_top": [0, 0, 1, 1], "sky_horizon": [1, 1, 1, 1],
            "ground_color": [0.5, 0.25, 0, 1], "ambient_intensity": 0.4,
            "fog_color": [0.5, 0.5, 0.5, 1], "fog_start": 10, "fog_end": 90,
            "shadow_distance": 25}}]},
        {"name": "Dusk", "components": [{"type": "Environment"}]},
        {"name": "Off", "components": [{"type": "Environment", "enabled": false}]}]})");
    auto& envs = world->service<engine::Environments>();
    const engine::Environment* e = envs.current();
    ASSERT_EQ(e, &component<engine::Environment>("Noon"));
    // The direction is normalised: (0, 2, 0) has length 2 and comes out as (0, 1, 0).
    EXPECT_TRUE(engine::approx(e->toward_sun(), {0, 1, 0}));
    EXPECT_EQ(e->sun_color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(e->sun_intensity, 2);
    EXPECT_FLOAT_EQ(e->sun_size, 3);
    EXPECT_EQ(e->sky_top, Color::blue());
    EXPECT_EQ(e->sky_horizon, Color::white());
    EXPECT_EQ(e->ground_color, (Color{0.5f, 0.25f, 0, 1}));
    EXPECT_FLOAT_EQ(e->ambient_intensity, 0.4f);
    EXPECT_FLOAT_EQ(e->fog_start, 10);
    EXPECT_FLOAT_EQ(e->fog_end, 90);
    EXPECT_FLOAT_EQ(e->shadow_distance, 25);
    // Only enabled ones are counted: Noon and Dusk, not Off.
    EXPECT_EQ(envs.count(), 2u);

    // Turning the first off hands over to the next; turning it on again puts it last.
    object("Noon").set_active(false);
    // The service behaves like a queue in the order of switching on, with the first in it current.
    // The steps here take it from Noon, Dusk to Dusk; then Dusk, Noon; Noon; Noon, Off; Off; and
    // finally none.
    EXPECT_EQ(envs.current(), &component<engine::Environment>("Dusk"));
    object("Noon").set_active(true);
    EXPECT_EQ(envs.current(), &component<engine::Environment>("Dusk"));
    component<engine::Environment>("Dusk").set_enabled(false);
    component<engine::Environment>("Off").set_enabled(true);
    EXPECT_EQ(envs.current(), &component<engine::Environment>("Noon"));
    object("Noon").destroy();
    // destroy() takes effect during a frame, so a step is needed before Off can take over.
    step();
    EXPECT_EQ(envs.current(), &component<engine::Environment>("Off"));
    component<engine::Environment>("Off").set_enabled(false);
    EXPECT_EQ(envs.current(), nullptr) << "none: the plain look";
}

TEST_F(EnvironmentTest, DefaultsAndAZeroSunDirection) {
    load_text(R"({"objects": [{"name": "E", "components": [{"type": "Environment",
                   "fields": {"sun_direction": [0, 0, 0]}}]}]})");
    auto& e = component<engine::Environment>("E");
    // A zero vector has no direction and dividing by its length would give NaN, so up is the
    // fallback.
    EXPECT_TRUE(engine::approx(e.toward_sun(), {0, 1, 0})) << "straight up";
    // Built without a world, just to read the defaults. Only their signs and order are checked, so
    // the exact values can be tuned.
    engine::Environment plain;
    EXPECT_GT(plain.sun_direction.y, 0) << "the default sun is above the horizon";
    EXPECT_LT(plain.fog_start, plain.fog_end);
    EXPECT_GT(plain.shadow_distance, 0);
}

TEST(TextureName, PlainNamesOnly) {
    struct Case {
        const char* name;
        bool valid;
    };
    // In source form a\\b is a single backslash and tab\there holds a tab character; both are
    // refused, as are the empty name, a leading or trailing slash, and empty or dotted segments.
    const Case cases[] = {{"sand", true},        {"walls/brick", true}, {"", false},
                          {"/sand", false},      {"a/../b", false},     {"a//b", false},
                          {"a\\b", false},       {"./sand", false},     {"sand/", false},
                          {"tab\there", false}};
    for (const Case& c : cases) EXPECT_EQ(TextureName::valid(c.name), c.valid) << c.name;
    EXPECT_TRUE(TextureName::of("").empty());
    EXPECT_EQ(TextureName::of("").str(), "");
    TextureName a = TextureName::of("test-interned-a"), b = TextureName::of("test-interned-b");
    EXPECT_NE(a, b);
    EXPECT_EQ(TextureName::of("test-interned-a"), a);
    EXPECT_LE(b.id(), TextureName::count());
}

}  // namespace
