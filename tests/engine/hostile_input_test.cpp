// Hostile input: malformed, oversized, deeply nested and out-of-range scene
// files, console values and stored-settings keys are bad data with one
// message naming where, never a crash, a hang or a silent change; the log
// writes each message as one line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/core/time.h"
#include "engine/data/data_file.h"
#include "engine/data/registry.h"
#include "engine/data/scene_reader.h"
#include "engine/data/scenes.h"
#include "engine/settings/stored_settings.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Gives the bad input somewhere to land: a float that can overflow, a string that can hold broken
// bytes, a vector that can be handed nested arrays, and a counter showing how many fixed steps one
// frame ran.
class HostileProbe : public Behaviour {
public:
    float speed = 0.0f;
    std::string text;
    Vec3 offset;
    int fixed_steps = 0;
    void on_fixed_step() override { ++fixed_steps; }
    void push(float v) { speed = v; }
};

// These strings are the names that scene files and console lines use, as in "HostileProbe.speed".
// The step counter is left out, so only the C++ code here reads or resets it.
ENGINE_TYPE(HostileProbe, "HostileProbe") {
    t.field("speed", &HostileProbe::speed);
    t.field("text", &HostileProbe::text);
    t.field("offset", &HostileProbe::offset);
    t.operation("push", &HostileProbe::push);
}

// nested(3) gives "[[[]]]". The brackets balance, so the text is well-formed JSON at any depth and
// a refusal can only be about the depth.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// An assets folder of its own, with a scene "Keep" loaded.
class HostileInput : public engine::testing::WithTypes<engine::testing::WorldTest, HostileProbe> {
protected:
    // The base fixture is built first, so the world and the log exist here. The assets folder has
    // to be set before "Keep" is loaded by name, and the log is cleared last so that tests start
    // without lines left by the loading.
    HostileInput() {
        fs::create_directories(dir_ / "assets" / "scenes");
        fs::create_directories(dir_ / "assets" / "prefabs");
        world->assets_dir = assets();
        write("scenes/Keep.json",
              R"({"objects": [{"name": "Probe", "components": [{"type": "HostileProbe"}]}]})");
        load_scene("Keep");
        log.clear();
    }
    std::string assets() const { return (dir_ / "assets").string(); }
    std::string path(const std::string& relative) const { return assets() + "/" + relative; }
    // Binary mode keeps NUL and other odd bytes as given. The stream is a temporary, closed at the
    // end of the statement, so the file is complete before a load opens it.
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(path(relative), std::ios::binary) << text;
    }
    // Runs a console script; its status, with the error line in `log`.
    int run(const std::string& script) {
        // Each call gets a new Console, so only what a script did to the world or the stored
        // settings carries over to the next call. The name "t.con" is what error lines show as the
        // script.
        Console console(*world);
        return console.run_text(script, "t.con");
    }
    // An empty log gives an empty string, so a search for expected text fails as an ordinary check
    // instead of reading past the end.
    std::string last_line() const { return log.lines().empty() ? "" : log.lines().back().text; }
    // Must stay declared before dir_, which is a reference to this object's path and is
    // initialised right after it.
    engine::testing::TempDir temp_{"fireteam-hostile"};
    const fs::path& dir_ = temp_.path();
};

// The argument is pasted in as raw JSON, not quoted or checked, so a case can pass an out-of-range
// number or 100000 brackets as the value of "fields".
std::string field_scene(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "HostileProbe", "fields": )" +
           fields + "}]}]}";
}

TEST_F(HostileInput, SceneFilesOutOfBoundsFailTheLoadWithOneMessage) {
    // A case passes when the load throws a DataError containing the message. The scene name
    // doubles as the text that must appear in the error, so it has to match the file that make
    // creates.
    struct Case {
        const char* what;
        const char* scene;
        std::function<void()> make;  // writes scenes/<scene>.json or puts something there
        std::string message;
    };
    const std::string prefabs = path("prefabs/");
    const Case cases[] = {
        {"a number beyond a double", "Overflow",
         [&] { write("scenes/Overflow.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})"); },
         "malformed JSON: number overflow"},
        {"a field beyond a double", "FieldOverflow",
         [&] { write("scenes/FieldOverflow.json", field_scene(R"({"speed": -1e400})")); },
         "malformed JSON: number overflow"},
        {"a float field beyond a float", "FloatRange",
         [&] { write("scenes/FloatRange.json", field_scene(R"({"speed": 1e39})")); },
         "object \"A\": field \"speed\" of HostileProbe: number out of range for a float"},
        {"a position beyond a float", "PositionRange",
         [&] { write("scenes/PositionRange.json", R"({"objects": [{"name": "A", "scale": [1, 1e39, 1]}]})"); },
         "\"scale\" must be an array of 3 numbers in the float range"},
        {"deeply nested objects", "DeepObjects",
         [&] { write("scenes/DeepObjects.json", "{\"objects\": " + nested(100000) + "}"); },
         ":1:77: malformed JSON: nested deeper than 64 levels"},
        {"a deeply nested field value", "DeepField",
         [&] { write("scenes/DeepField.json", field_scene("{\"offset\": " + nested(100000) + "}")); },
         "malformed JSON: nested deeper than 64 levels"},
        {"deeply nested children", "DeepChildren",
         [&] {
             // The comma operator makes both appends one loop body, so the closers match the
             // openers. Each child adds two levels, its object and its children array, so the
             // 64-level limit is passed after about 32 of the 5000.
             std::string open, close;
             for (int i = 0; i < 5000; ++i) open += R"({"name": "c", "children": [)", close += "]}";
             // The wrapping object and array add two more levels around the children.
             write("scenes/DeepChildren.json", "{\"objects\": [" + open + close + "]}");
         },
         "malformed JSON: nested deeper than 64 levels"},
        {"a NUL byte after the document", "TrailingNul",
         [&] { write("scenes/TrailingNul.json", std::string(R"({"objects": []})") + '\0' + "x"); },
         "malformed JSON: a NUL byte"},
        {"a NUL byte after a top-level number", "NulAfterNumber",
         [&] { write("scenes/NulAfterNumber.json", std::string("1\0", 2) + "{}"); },
         "malformed JSON: a NUL byte"},
        {"a folder", "Folder", [&] { fs::create_directories(path("scenes/Folder.json")); },
         "Folder.json: not a regular file (a folder)"},
        {"a pipe", "Pipe", [&] { ASSERT_EQ(::mkfifo(path("scenes/Pipe.json").c_str(), 0600), 0); },
         "Pipe.json: not a regular file (a pipe, socket or device)"},
        {"a link to a device", "Zero",
         [&] { fs::create_symlink("/dev/zero", path("scenes/Zero.json")); },
         "Zero.json: leads outside the assets folder (to /dev/zero)"},
        {"a link out of the assets folder", "Outside",
         [&] {
             // The linked file is a valid empty scene, so its content gives no reason for a
             // refusal; only its place outside the assets folder does.
             std::ofstream(dir_ / "outside.json") << R"({"objects": []})";
             fs::create_symlink(dir_ / "outside.json", path("scenes/Outside.json"));
         },
         "Outside.json: leads outside the assets folder"},
        {"a file past the size limit", "Huge",
         [&] {
             // The padding alone is as long as the limit, so the text around it takes the file
             // over. The JSON is otherwise valid, which leaves size as the only reason to refuse
             // it.
             std::string text = R"({"objects": [], "pad": ")" + std::string(data_file_limit, ' ') + "\"}";
             write("scenes/Huge.json", text);
         },
         "Huge.json: larger than the limit of 8 MiB for a data file"},
        {"prefabs that multiply", "Bomb",
         [&] {
             // Each prefab holds four of the one before, so the totals run 1, 5, 21, 85 and reach
             // 349525 at P9 and over 89 million at P13. Fourteen nested prefabs stay under the
             // depth limit of 16, so the object limit is the one that is hit.
             write("prefabs/P0.json", R"({"name": "P0"})");
             for (int i = 1; i <= 13; ++i) {
                 std::string p = "{\"prefab\": \"P" + std::to_string(i - 1) + "\"}";
                 write("prefabs/P" + std::to_string(i) + ".json",
                       "{\"name\": \"P" + std::to_string(i) + "\", \"children\": [" + p + ", " + p +
                           ", " + p + ", " + p + "]}");
             }
             write("scenes/Bomb.json", R"({"objects": [{"prefab": "P13"}]})");
         },
         "more than 100000 objects (the limit of one scene or prefab file)"},
        {"prefabs nested past the limit", "Chain",
         [&] {
             // The opposite shape to the multiplying prefabs: one child each, so C20 comes to only
             // 21 objects but nests 21 prefabs deep. The depth limit must stop it, as the object
             // limit is nowhere near.
             write("prefabs/C0.json", R"({"name": "C0"})");
             for (int i = 1; i <= 20; ++i)
                 write("prefabs/C" + std::to_string(i) + ".json",
                       "{\"name\": \"C\", \"children\": [{\"prefab\": \"C" + std::to_string(i - 1) +
                           "\"}]}");
             write("scenes/Chain.json", R"({"objects": [{"prefab": "C20"}]})");
         },
         "prefabs include each other more than 16 deep"},
    };
    // Taken before the first failed load. Comparing this address later shows that the same object
    // is still there, not a new one of the same name from a reloaded scene.
    SceneObject* probe = &object("Probe");
    for (const Case& c : cases) {
        // An ASSERT inside make returns only from the lambda, so the load below still runs if the
        // setup failed.
        c.make();
        // Stays empty when the load does not throw, so the search for the expected text then
        // fails. An exception of another type is not caught here and fails the test.
        std::string message;
        try {
            load_scene(c.scene);
        } catch (const DataError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos)
            << c.what << "\n  message: " << message.substr(0, 400) << "\n  wanted:  " << c.message;
        EXPECT_NE(message.find(c.scene), std::string::npos) << c.what << ": the file is named";
        // Some of these inputs run to megabytes, so the bound shows that the error does not carry
        // the input along.
        EXPECT_LT(message.size(), 2000u) << c.what;
        EXPECT_EQ(engine::scenes(*world).scene_name(), "Keep") << c.what;
        EXPECT_EQ(world->find("Probe"), probe) << c.what;
    }
}

TEST_F(HostileInput, ConsoleValuesOutOfBoundsAreBadData) {
    struct Case {
        std::string line;
        std::string message;
    };
    // 1e400 does not fit a double, while 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38; the two are refused with different messages. 4294967346 is 2^32 + 50, which
    // would turn into 50 if cut to 32 bits. In "\xc3\x28" the first byte calls for a continuation
    // byte and 0x28 is not one.
    const Case cases[] = {
        {"setting coins 1e400", "the number 1e400 is out of range"},
        {"set Probe HostileProbe.speed 1e400", "the number 1e400 is out of range"},
        {"set Probe HostileProbe.speed 1e39", "number out of range for a float"},
        {"call Probe HostileProbe.push 1e400", "the number 1e400 is out of range"},
        {"call Probe HostileProbe.push 1e39", "HostileProbe.push takes float, got 1e+39"},
        {"set Probe HostileProbe.text \xff\xfe", "is not UTF-8 text"},
        {"set Probe HostileProbe.text \"a\xc3\x28\"", "is not UTF-8 text"},
        {"expect Probe HostileProbe.text \xff", "is not UTF-8 text"},
        {"set Probe HostileProbe.offset " + nested(100000), "nests deeper than 64 levels"},
        {"expect Probe HostileProbe.offset " + nested(100000), "nests deeper than 64 levels"},
        {"frames 3000000000", "frames N (\"3000000000\" is not from 0 to 100000000)"},
        {"seconds 1e300", "seconds S (\"1e300\": at most 100000000 frames at a time)"},
        {"timescale 1e300", "timescale [X] (\"1e300\" is not from 0 to 100)"},
        {"timescale 1e7", "timescale [X] (\"1e7\" is not from 0 to 100)"},
        {"setting coins 4294967346", "4294967346 is out of the 32-bit integer range"},
        {"setting volume 1e39", "is out of the float range"},
        {"setting a\xff 1", "stored settings: key \"a\xff\" is not UTF-8 text"},
        {"setting name \"\xff\"", "is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the last line cannot be one left by an earlier case.
        log.clear();
        // Status 2 is what these tests expect for refused input; the scripts that succeed further
        // down give 0.
        EXPECT_EQ(run(c.line), 2) << c.line.substr(0, 60);
        EXPECT_NE(last_line().find("t.con:1: "), std::string::npos) << c.line.substr(0, 60);
        EXPECT_NE(last_line().find(c.message), std::string::npos)
            << c.line.substr(0, 60) << "\n  logged: " << last_line().substr(0, 300);
        EXPECT_LT(last_line().size(), 400u) << c.line.substr(0, 60);
    }
    // Nothing was changed by the refused lines.
    HostileProbe& p = component<HostileProbe>("Probe");
    // The checks rely on the starting values: speed 0, empty text and a time scale of 1. A refused
    // line that was partly applied would show up here.
    EXPECT_EQ(p.speed, 0.0f);
    EXPECT_EQ(p.text, "");
    EXPECT_FALSE(stored_settings().has_key("coins"));
    EXPECT_FALSE(stored_settings().has_key("a\xff"));
    EXPECT_EQ(world->time.time_scale, 1.0f);
    // Values in range still work, and what they print is text.
    EXPECT_EQ(run("set Probe HostileProbe.text \"caf\xc3\xa9\"\nget Probe HostileProbe.text\n"
                  "dump Probe\nexpect Probe HostileProbe.text \"caf\xc3\xa9\""),
              0);
    EXPECT_TRUE(log.contains("Probe HostileProbe.text = \"caf\xc3\xa9\""));
}

TEST_F(HostileInput, EchoedInputIsCutAndControlBytesEscaped) {
    // 1 << 20 is 1048576, the byte count the shortened message must still report although it shows
    // only the start of the word.
    EXPECT_EQ(run(std::string(1 << 20, 'x')), 2);
    EXPECT_NE(last_line().find("unknown command \"xxxx"), std::string::npos);
    EXPECT_NE(last_line().find("(1048576 bytes)"), std::string::npos);
    EXPECT_LT(last_line().size(), 300u);

    // Written raw, the carriage return would move a terminal back to the start of the line, and
    // the rest would look like a log entry of its own. Escaped, it stays visibly part of the
    // echoed text.
    EXPECT_EQ(run("echo one\x1b[31m\ttwo\r[error] forged"), 0);
    EXPECT_EQ(last_line(), "one\\x1b[31m\\ttwo\\r[error] forged");
    Log::info("line one\nline two");
    EXPECT_EQ(last_line(), "line one\\nline two");
    Log::info(std::string(log_line_limit + 10, 'y'));
    // The cut line keeps log_line_limit bytes and then adds the suffix, so it ends up longer than
    // the limit. The suffix gives the full length, 65546, which is the limit of 65536 plus the 10
    // extra.
    EXPECT_EQ(last_line().size(), log_line_limit + std::string("... (65546 bytes)").size());

    // A dump is several lines, each a line of its own.
    const size_t before = log.lines().size();
    EXPECT_EQ(run("dump Probe"), 0);
    EXPECT_GT(log.lines().size(), before + 5);
    // A backslash would mean that line breaks inside the dump had been escaped, as they are for a
    // single message. This holds only while the probe's own values contain nothing that needs
    // escaping.
    for (size_t i = before; i < log.lines().size(); ++i)
        EXPECT_EQ(log.lines()[i].text.find('\\'), std::string::npos) << log.lines()[i].text;
}

TEST_F(HostileInput, ScriptsThatAreNoRegularFileAreRefused) {
    ASSERT_EQ(::mkfifo((dir_ / "script.con").c_str(), 0600), 0);
    Console console(*world);
    EXPECT_EQ(console.run_file((dir_ / "script.con").string()), 2);  // does not wait for a writer
    EXPECT_NE(last_line().find("not a regular file"), std::string::npos) << last_line();
    EXPECT_EQ(console.run_file(dir_.string()), 2);
    EXPECT_NE(last_line().find("not a regular file (a folder)"), std::string::npos) << last_line();
}

TEST_F(HostileInput, TimeScaleAndFixedStepsPerFrameAreBounded) {
    HostileProbe& p = component<HostileProbe>("Probe");
    // Runs an ordinary frame first, so the measured frames do not include the component's first
    // one.
    step();
    struct Case {
        float scale;
        float frame;
        float scale_after;
        int max_steps;
    };
    // The first two scales are above the maximum and must come back as the maximum. NaN and a
    // negative scale must become 0 and give no fixed step at all. The last is within range and
    // must be kept: 100 times 1/60 is about 1.67 seconds of game time in one frame.
    const Case cases[] = {
        {1e7f, 1.0f / 60.0f, max_time_scale, max_fixed_steps_per_frame},
        {INFINITY, 1.0f / 3.0f, max_time_scale, max_fixed_steps_per_frame},
        {NAN, 1.0f / 60.0f, 0.0f, 0},
        {-5.0f, 1.0f / 60.0f, 0.0f, 0},
        {100.0f, 1.0f / 60.0f, 100.0f, 84},
    };
    for (const Case& c : cases) {
        // The scale is written straight to the field, without the range check of the console
        // command, so the limit has to hold by the time step_frame returns.
        world->time.time_scale = c.scale;
        p.fixed_steps = 0;
        world->step_frame(c.frame);
        EXPECT_EQ(world->time.time_scale, c.scale_after) << c.scale;
        // Only an upper bound, so a case with fewer fixed steps also passes.
        EXPECT_LE(p.fixed_steps, c.max_steps) << c.scale;
        // The cases share one world, and a NaN or infinity added to the running time would stay in
        // it for later frames.
        EXPECT_TRUE(std::isfinite(world->time.time)) << c.scale;
    }
}

TEST(StoredSettingsKeys, KeysAndStringsThatAreNotUtf8AreRefusedAtWriteTime) {
    engine::testing::TempDir dir("fireteam-keys");
    const std::string file = dir / "settings.json";
    // Declared outside the inner block so that it covers both stores; the check for an empty log
    // at the end then speaks for writing as well as reading.
    LogCapture log;
    {
        // The block ends this store before the second one opens the file, so the values checked
        // afterwards have come from disk.
        StoredSettings st;
        st.open(file);
        st.set_int("coins", 120);
        // Two keys that differ only in bytes that are not UTF-8, and a string value.
        EXPECT_THROW(st.set_int("level\xff", 1), DataError);
        EXPECT_THROW(st.set_float("level\xfe", 2.0f), DataError);
        EXPECT_THROW(st.set_string("name", "\xc3\x28"), DataError);
        EXPECT_THROW(st.set_string("\xed\xa0\x80", "x"), DataError);  // a lone surrogate
        EXPECT_FALSE(st.has_key("level\xff"));
        EXPECT_FALSE(st.has_key("name"));
        // The same key is accepted with valid text after the refusal, so a refused write does not
        // block later ones.
        st.set_string("name", "caf\xc3\xa9");
        EXPECT_TRUE(st.save());
    }
    StoredSettings again;
    again.open(file);
    EXPECT_EQ(again.get_int("coins"), 120);  // the store is kept, nothing moved aside
    EXPECT_EQ(again.get_string("name"), "caf\xc3\xa9");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
}

}  // namespace
