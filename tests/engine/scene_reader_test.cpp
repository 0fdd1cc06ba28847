// Scene files: every kind of bad data fails the load with one message naming
// the file, the object path and the field, and leaves the old scene in place;
// scene events call operations with their arguments.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/registry.h"
#include "engine/data/scene_event.h"
#include "engine/data/scenes.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

enum class TestStance { standing, crouching };

}  // namespace

// Ties each value to the text and number that stand for it in scene data. The Good scene below
// writes "stance": 1 and reads back crouching, while the text "Prone" is refused with these two
// names listed in this order.
ENGINE_ENUM_NAMES(TestStance, {"Standing", 0}, {"Crouching", 1})

namespace {

// Shared by every TestField, so it counts hook calls across all instances. A failed load that
// created a component and then removed it would still move this number, which an object count
// alone would not show.
int lifecycle_calls = 0;

// Holds one field of each kind the bad-data cases aim at: an integer, a float, an enum and a
// reference. The four hooks do nothing but count.
class TestField : public Component {
public:
    int count = 0;
    float speed = 0.0f;
    TestStance stance = TestStance::standing;
    Ref<SceneObject> target;
    void on_created() override { ++lifecycle_calls; }
    void on_enabled() override { ++lifecycle_calls; }
    void on_disabled() override { ++lifecycle_calls; }
    void on_destroyed() override { ++lifecycle_calls; }
};

// The quoted names are the ones used in scene data and repeated in the error messages, so renaming
// one means changing the cases below as well.
ENGINE_TYPE(TestField, "TestField") {
    t.field("count", &TestField::count);
    t.field("speed", &TestField::speed);
    t.field("stance", &TestField::stance);
    t.field("target", &TestField::target);
}

// Records the operations that scene events invoke. The calls list keeps their order, and the plain
// members keep the last argument received in its own type.
class TestReceiver : public Component {
public:
    std::vector<std::string> calls;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    void set_count(int n) {
        count = n;
        calls.push_back("count " + std::to_string(n));
    }
    // std::to_string prints a float with six decimals, so 2.5 is recorded as "speed 2.500000" and
    // the expected strings must match that form.
    void set_speed(float s) {
        speed = s;
        calls.push_back("speed " + std::to_string(s));
    }
    void set_label(const std::string& s) {
        label = s;
        calls.push_back("label " + s);
    }
    void ping() { calls.push_back("ping"); }
    // Adds nothing to calls, so the only trace of it is the fault line in the log.
    void fail() { fault("nothing to press"); }
};

// Between them the operations take an int, a float, a string and no argument, which covers the
// argument kinds a scene event entry can carry in these tests.
ENGINE_TYPE(TestReceiver, "TestReceiver") {
    t.operation("set_count", &TestReceiver::set_count);
    t.operation("set_speed", &TestReceiver::set_speed);
    t.operation("set_label", &TestReceiver::set_label);
    t.operation("ping", &TestReceiver::ping);
    t.operation("fail", &TestReceiver::fail);
}

// A button-like component: a list of calls fired on press, and a list that
// receives a value.
class TestSignal : public Component {
public:
    SceneEvent on_press;
    // Firing this list passes a float. An entry marked "dynamic" receives that float, while an
    // entry with its own "arg" keeps the written value.
    SceneEventFloat on_value;
};

ENGINE_TYPE(TestSignal, "TestSignal") {
    t.field("on_press", &TestSignal::on_press);
    t.field("on_value", &TestSignal::on_value);
}

// An assets folder of its own under the system temporary folder.
class SceneFiles
    : public engine::testing::WithTypes<engine::testing::WorldTest, TestField, TestReceiver, TestSignal> {
protected:
    // Points the world at the temporary folder, so scenes and prefabs loaded by name come from the
    // files a test writes. The counter is reset here because it is a global and outlives each
    // test.
    SceneFiles() {
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "prefabs");
        world->assets_dir = dir_.string();
        lifecycle_calls = 0;
    }
    // Creates missing parent folders first, which lets a case write scenes/a/b.json directly. The
    // temporary stream closes at the end of its statement, so the text is on disk before the next
    // load.
    void write(const std::string& relative, const std::string& text) {
        fs::path p = dir_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string dir() const { return dir_.string(); }
    // Must stay declared before dir_, which is a reference bound to this member's path. Members
    // are initialised in declaration order.
    engine::testing::TempDir temp_{"fireteam-scenes"};
    const fs::path& dir_ = temp_.path();
};

// Loads a good scene once, takes a baseline of it, then runs every bad load against that same
// world. Nothing is reset between cases, so a leftover from one failure would also show in the
// cases after it.
TEST_F(SceneFiles, BadDataFailsTheLoadWithOneMessageAndKeepsTheOldScene) {
    struct Case {
        const char* what;
        const char* scene;  // the name loaded
        std::string text;   // written to scenes/<scene>.json, or to `file`; empty: no file
        std::vector<std::string> message;  // fragments; {file} is the scene file, {dir} the folder
        // Set for the names that are refused outright. It puts a valid scene where the name would
        // lead, so the failure must come from the name and not from an absent file.
        const char* file = nullptr;        // under the assets folder
    };
    // Builds a scene with one object "A" holding a TestField. The argument is the whole JSON
    // object for "fields", braces included, so a case shows only the data that is wrong.
    auto field = [](const char* fields) {
        return std::string(R"({"objects": [{"name": "A", "components": [)") +
               R"({"type": "TestField", "fields": )" + fields + "}]}]}";
    };
    // Object "A" holds both the receiver and the signal, and the single on_press entry targets "A"
    // itself. Target, type and operation are all valid, which leaves the argument as the only
    // possible error.
    auto call = [](const char* arg) {
        return std::string(
                   R"({"objects": [{"name": "A", "components": [{"type": "TestReceiver"},)") +
               R"({"type": "TestSignal", "fields": {"on_press": [{"target": "A",)" +
               R"("type": "TestReceiver", "operation": "set_count", "arg": )" + arg + "}]}}]}]}";
    };
    // A well-formed scene: if a refused name were read after all, the load would succeed and an
    // object called Intruder would appear in the world.
    const std::string intruder = R"({"objects": [{"name": "Intruder"}]})";
    // The large numbers are picked to expose silent narrowing. 4294967296 is 2^32, whose low 32
    // bits are 0, a valid layer; 4294967303 is 2^32 + 7, which would be cut down to a plausible 7.
    // 18446744073709551615 is 2^64 - 1, and 1e20 exceeds any 64-bit integer. In the malformed
    // case, the third line has "x" in columns 10 to 12, hence 3:12.
    const Case cases[] = {
        {"malformed JSON",
         "Malformed",
         "{\"objects\": [\n  {\"name\": \"A\",\n   \"tag\" \"x\"}\n]}",
         {"{file}:3:12: malformed JSON"}},  // the end of the unexpected token
        {"unknown type",
         "UnknownType",
         R"({"objects": [{"name": "Crate", "children": [
                {"name": "Lid", "components": [{"type": "TestNoSuchType"}]}]}]})",
         {"{file}: object \"Crate/Lid\": unknown component type \"TestNoSuchType\""}},
        {"unknown field",
         "UnknownField",
         field(R"({"speeed": 1})"),
         {"{file}: object \"A\": unknown field \"speeed\" of TestField"}},
        {"unknown object key",
         "UnknownKey",
         R"({"objects": [{"name": "A", "colour": 1}]})",
         {"{file}: object \"A\": unknown key \"colour\""}},
        {"string for an integer",
         "WrongType",
         field(R"({"count": "three"})"),
         {"{file}: object \"A\": field \"count\" of TestField: expected an integer, got "
          "\"three\""}},
        {"array for a number",
         "WrongFloat",
         field(R"({"speed": [1]})"),
         {"{file}: object \"A\": field \"speed\" of TestField: expected a number"}},
        {"integer too large as a float",
         "HugeFloat",
         field(R"({"count": 1e20})"),
         {"{file}: object \"A\": field \"count\" of TestField: integer out of range"}},
        {"integer too large unsigned",
         "HugeInt",
         field(R"({"count": 18446744073709551615})"),
         {"{file}: object \"A\": field \"count\" of TestField: integer out of range"}},
        {"layer past 32 bits",
         "HugeLayer",
         R"({"objects": [{"name": "A", "layer": 4294967296}]})",
         {"{file}: object \"A\": \"layer\" must be an integer in 0..31"}},
        {"dangling reference",
         "Dangling",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
                {"type": "TestField", "fields": {"target": "A/Nope"}}]}]}]})",
         {"{file}: object \"A/B\": field \"target\" of TestField: no object at path \"A/Nope\""}},
        {"missing prefab",
         "MissingPrefab",
         R"({"objects": [{"name": "Base", "children": [
                {"prefab": "TestNoSuchPrefab", "name": "Crate"}]}]})",
         {"{file}: object \"Base/Crate\": ", "{dir}/prefabs/TestNoSuchPrefab.json: cannot open"}},
        {"prefab name with path characters",
         "SneakyPrefab",
         R"({"objects": [{"prefab": "../Sneaky", "name": "Crate"}]})",
         {"{file}: object \"Crate\": prefab name \"../Sneaky\" is not a plain identifier"}},
        {"prefab name two folders deep",
         "DeepPrefab",
         R"({"objects": [{"prefab": "a/b/Crate", "name": "Crate"}]})",
         {"{file}: object \"Crate\": prefab name \"a/b/Crate\" is not a plain identifier"}},
        {"prefab folder that climbs out",
         "ClimbingPrefab",
         R"({"objects": [{"prefab": "../prefabs", "name": "Crate"}]})",
         {"{file}: object \"Crate\": prefab name \"../prefabs\" is not a plain identifier"}},
        {"bad enum value",
         "BadEnum",
         field(R"({"stance": "Prone"})"),
         {"{file}: object \"A\": field \"stance\" of TestField: unknown value \"Prone\" "
          "(expected one of: Standing, Crouching)"}},
        {"scene event argument of the wrong kind",
         "BadCall",
         call(R"("x")"),
         {"{file}: object \"A\": field \"on_press\" of TestSignal: ",
          "TestReceiver.set_count takes int, got \"x\""}},
        {"scene event argument out of range",
         "HugeCall",
         call("4294967303"),
         {"{file}: object \"A\": field \"on_press\" of TestSignal: ",
          "TestReceiver.set_count takes int, got 4294967303"}},
        // Names that are not plain identifiers are refused before any file is
        // opened: each names a valid scene file that must not be read.
        {"name climbing out",
         "../x",
         intruder,
         {"scene name \"../x\" is not a plain identifier"},
         "x.json"},
        {"name with a folder",
         "a/b",
         intruder,
         {"scene name \"a/b\" is not a plain identifier"},
         "scenes/a/b.json"},
        {"empty name", "", intruder, {"scene name \"\" is not a plain identifier"}, "scenes/.json"},
        {"missing scene file",
         "TestNoSuchScene",
         "",
         {"{file}: cannot open file: No such file or directory"}},
    };
    // The path resolves to Sneaky.json directly in the assets folder, which is where the prefab
    // name "../Sneaky" leads from prefabs. The file exists, so that case cannot pass merely
    // because nothing was found.
    write("prefabs/../Sneaky.json", R"({"name": "Intruder"})");
    // Also covers two accepted forms: an enum given by number, and a reference given by id with a
    // leading "#", here pointing at the object that holds it.
    write("scenes/Good.json", R"({"objects": [{"name": "Keeper", "id": "keep", "components": [
        {"type": "TestField", "fields": {"stance": 1, "target": "#keep"}}]}]})");
    load_scene("Good");
    // Kept as a pointer, so the later checks can tell the same object from a reloaded one that
    // merely has the same name.
    SceneObject* keeper = &object("Keeper");
    EXPECT_EQ(keeper->get_component<TestField>()->stance, TestStance::crouching);
    EXPECT_EQ(keeper->get_component<TestField>()->target.get(), keeper);
    // Both baselines are taken after the good load, because creating and enabling Keeper's own
    // component already counts as hook calls.
    const size_t objects = world->object_count();
    const int calls = lifecycle_calls;
    // Emptied so that the check after the loop proves the failures arrived as exceptions and wrote
    // nothing to the log.
    log.clear();

    for (const Case& c : cases) {
        // Empty text writes no file, which is how the missing scene case is made. Otherwise the
        // path comes from file, or from the scene name when file is null.
        if (!c.text.empty())
            write(c.file ? c.file : "scenes/" + std::string(c.scene) + ".json", c.text);
        // Stays empty unless DataError is caught, so an empty message afterwards means the load
        // went through. An exception of another type is not caught here and fails the test.
        std::string message;
        try {
            load_scene(c.scene);
        } catch (const DataError& e) {
            message = e.what();
        }
        if (message.empty()) {
            ADD_FAILURE() << c.what << ": the load did not fail";
            continue;
        }
        // Taken by value because the placeholders are replaced in place. Each fragment is searched
        // for on its own, so a case can leave out the wording that joins two parts of a message.
        for (std::string want : c.message) {
            // Replaces the first occurrence only and does nothing when the key is absent, so it
            // can be applied to every fragment.
            auto put = [&](const std::string& key, const std::string& value) {
                if (auto p = want.find(key); p != std::string::npos)
                    want.replace(p, key.size(), value);
            };
            put("{file}", engine::scenes(*world).scene_path(c.scene));
            put("{dir}", dir());
            EXPECT_NE(message.find(want), std::string::npos)
                << c.what << "\n  message: " << message << "\n  wanted:  " << want;
        }
        // The old scene is untouched: same objects, no calls, nothing left over.
        EXPECT_EQ(engine::scenes(*world).scene_name(), "Good") << c.what;
        // Compares addresses without reading through keeper, so the check stays valid even if the
        // object had been removed.
        EXPECT_EQ(world->find("Keeper"), keeper) << c.what;
        EXPECT_EQ(world->find("Intruder"), nullptr) << c.what;
        EXPECT_EQ(world->object_count(), objects) << c.what;
        EXPECT_EQ(lifecycle_calls, calls) << c.what;
    }
    EXPECT_TRUE(log.lines().empty());

    // A load at the start of the next frame logs its error instead.
    engine::scenes(*world).load_scene("UnknownField");
    step();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(LogLevel::error, "Cannot load scene \"UnknownField\": "));
    // The deferred path must keep the old scene too.
    EXPECT_EQ(world->find("Keeper"), keeper);
}

// Follows calls from scene data to operations: fixed arguments, a value passed on at fire time, a
// copied button, and a target that has been destroyed.
TEST_F(SceneFiles, SceneEventsCallOperationsWithTheirArguments) {
    // Calls of each argument kind, one that faults, and a list taking a value.
    load_text(R"({"objects": [
        {"name": "Button", "components": [{"type": "TestSignal", "fields": {
            "on_press": [
                {"target": "Panel/Receiver", "type": "TestReceiver",
                 "operation": "set_count", "arg": 7},
                {"target": "Panel/Receiver", "type": "TestReceiver",
                 "operation": "set_speed", "arg": 2.5},
                {"target": "Panel/Receiver", "type": "TestReceiver", "operation": "fail"},
                {"target": "Panel/Receiver", "type": "TestReceiver",
                 "operation": "set_label", "arg": "go"},
                {"target": "Panel/Receiver", "type": "TestReceiver", "operation": "ping"}],
            "on_value": [
                {"target": "Panel/Receiver", "type": "TestReceiver",
                 "operation": "set_speed", "dynamic": true},
                {"target": "Panel/Receiver", "type": "TestReceiver",
                 "operation": "set_count", "arg": 3}]}}]},
        {"name": "Panel", "children": [
            {"name": "Receiver", "components": [{"type": "TestReceiver"}]}]}]})");
    TestSignal& signal = component<TestSignal>("Button");
    TestReceiver& receiver = component<TestReceiver>("Panel/Receiver");

    // Runs the five entries in the order they are written. The third one faults, so four calls are
    // recorded.
    signal.on_press.fire();
    EXPECT_EQ(receiver.calls,
              (std::vector<std::string>{"count 7", "speed 2.500000", "label go", "ping"}));
    EXPECT_EQ(receiver.count, 7);
    // Exact comparison works here because 2.5 has an exact binary form.
    EXPECT_EQ(receiver.speed, 2.5f);
    EXPECT_EQ(receiver.label, "go");
    // The failing call wrote one fault line; the calls after it still ran.
    EXPECT_EQ(logged_count("Fault in"), 1u);
    EXPECT_TRUE(log.contains(
        LogLevel::fault, "Fault in TestReceiver on \"Panel/Receiver\" (fail): nothing to press"));

    receiver.calls.clear();
    // The first entry is dynamic and receives 0.75; the second has a fixed argument and still gets
    // 3.
    signal.on_value.fire(0.75f);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"speed 0.750000", "count 3"}));

    // A copy of the target's hierarchy keeps calling the original (it lies
    // outside the copied button); a gone target is a fault line, not a crash.
    SceneObject& button2 = world->instantiate(object("Button"));
    receiver.calls.clear();
    // The copy has no Panel of its own, so its calls must arrive at the receiver already held
    // above.
    button2.get_component<TestSignal>()->on_value.fire(1.0f);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"speed 1.000000", "count 3"}));
    // Destruction takes effect during the step, so the step has to come before the next fire. The
    // log is then cleared so that only the faults of that fire are counted.
    object("Panel").destroy();
    step();
    log.clear();
    signal.on_press.fire();
    EXPECT_EQ(
        logged_count("Fault in scene event call TestReceiver.set_count: its target object is gone"),
        1u);
    // Each of the five on_press entries reports its own fault, so one missing target does not stop
    // the rest of the list.
    EXPECT_EQ(logged_count("Fault in"), 5u);
}

}  // namespace

TEST_F(SceneFiles, PrefabsInAFolderComposeAScene) {
    // A map kept as a prefab under a folder: its own references stay inside it,
    // the scene's instance points one of them at an object of the scene.
    write("prefabs/maps/Yard.json", R"({"name": "Yard", "children": [
        {"name": "Gate", "components": [{"type": "TestField", "fields": {"target": "Post"}}]},
        {"name": "Post"}]})");
    // The Post in the prefab has no components, so the override adds a TestField to North's Post
    // alone. Its target "Keeper" is an object of the scene, outside the prefab.
    write("scenes/Town.json", R"({"objects": [
        {"name": "Keeper"},
        {"prefab": "maps/Yard", "name": "North", "position": [5, 0, 0],
         "overrides": {"Post": {"components": [
             {"type": "TestField", "fields": {"target": "Keeper"}}]}}},
        {"prefab": "maps/Yard", "name": "South"}]})");
    load_scene("Town");
    // Both instances come from one prefab, so each Gate must refer to the Post beside it and not
    // to the one in the other yard.
    for (const char* yard : {"North", "South"})
        EXPECT_EQ(component<TestField>(std::string(yard) + "/Gate").target.get(),
                  &object(std::string(yard) + "/Post"))
            << yard;
    EXPECT_EQ(component<TestField>("North/Post").target.get(), &object("Keeper"));
    // The override on North must not leak into the prefab or its other instance.
    EXPECT_EQ(object("South/Post").get_component<TestField>(), nullptr);
    EXPECT_FLOAT_EQ(object("North").transform().position().x, 5.f);
}
