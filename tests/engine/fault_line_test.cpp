// The fault line names what was missing: the field of an unassigned or stale
// reference (with its index in an array field), the child number, the object
// name and the component type, with the behaviour, its object and the call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "support/fixture.h"

namespace {

using namespace engine;

class TestFaulter : public Behaviour {
public:
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> squad;
    std::function<void(TestFaulter&)> act;
    void on_frame() override {
        if (act) act(*this);
    }
};

ENGINE_TYPE(TestFaulter, "TestFaulter") {
    t.field("target", &TestFaulter::target);
    t.field("squad", &TestFaulter::squad);
}

using FaultLines = engine::testing::WithTypes<engine::testing::WorldTest, TestFaulter>;

TEST_F(FaultLines, NameWhatWasMissing) {
    struct Case {
        const char* what;
        const char* fields;  // the TestFaulter's fields in scene data
        std::function<void(TestFaulter&)> act;
        const char* line;
    };
    const Case cases[] = {
        {"an unassigned field", "{}", [](TestFaulter& f) { (void)f.target->name(); },
         "(frame): the reference TestFaulter.target is unassigned"},
        {"an unassigned array element", R"({"squad": ["Base/Gone", null]})",
         [](TestFaulter& f) { (void)f.squad[1]->name(); },
         "(frame): the reference TestFaulter.squad[1] is unassigned"},
        {"a destroyed target", R"({"target": "Base/Gone"})",
         [](TestFaulter& f) { (void)f.target->name(); },
         "(frame): the target of the reference TestFaulter.target was destroyed"},
        {"a child past the end", "{}", [](TestFaulter& f) { (void)f.transform().child(2); },
         "(frame): no child 2 of \"Base\" (it has 1)"},
        {"a missing object by name", "{}",
         [](TestFaulter& f) { (void)f.world().require("Nobody"); },
         "(frame): no active object named \"Nobody\""},
        {"a missing component", "{}",
         [](TestFaulter& f) { (void)f.require_component<Camera>(); },
         "(frame): \"Base\" has no Camera component"},
    };
    for (const Case& c : cases) {
        load_text(std::string(R"({"objects": [{"name": "Base", "components": [
            {"type": "TestFaulter", "fields": )") +
                  c.fields + R"(}], "children": [{"name": "Gone"}, {"name": "Stays"}]}]})");
        object("Base/Gone").destroy();
        step();
        component<TestFaulter>("Base").act = c.act;
        step();
        EXPECT_TRUE(log.contains(LogLevel::fault,
                                 std::string("Fault in TestFaulter on \"Base\" ") + c.line))
            << c.what;
        EXPECT_EQ(logged_count("Fault in"), 1u) << c.what;
        log.clear();
    }
}

// A copy's references keep their fields' names; a reference assigned in code
// stays bound to its field.
TEST_F(FaultLines, CopiesAndAssignmentsKeepTheFieldName) {
    load_text(R"({"objects": [{"name": "Base", "components": [{"type": "TestFaulter"}]}]})");
    SceneObject& copy = world->instantiate(object("Base"));
    auto& f = *copy.get_component<TestFaulter>();
    f.target = nullptr;
    f.squad.resize(2);
    f.act = [](TestFaulter& t) { (void)t.target->name(); };
    step();
    EXPECT_TRUE(logged("the reference TestFaulter.target is unassigned"));
}

}  // namespace
