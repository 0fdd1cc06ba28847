// The console's readers and registry: the time scale, existence, transforms,
// component enables, log counts, the call record, tolerances, usage errors from
// the registry, help and Tab completion.
#include <gtest/gtest.h>

#include <string>

#include "engine/console/console.h"
#include "engine/core/call_record.h"
#include "engine/core/fault.h"
#include "engine/data/registry.h"
#include "support/fixture.h"

namespace {

using namespace engine;

class TestDial : public Behaviour {
public:
    // The default of 0.5 serves the tolerance cases: an expected 0.52 is off by 0.02, which fails
    // by default and passes within 0.05.
    float level = 0.5f;
};

// Registering the field is what lets a script address it as TestDial.level.
ENGINE_TYPE(TestDial, "TestDial") { t.field("level", &TestDial::level); }

class ConsoleReaders : public engine::testing::WithTypes<engine::testing::WorldTest, TestDial> {
protected:
    ConsoleReaders() {
        // Base is moved and scaled so that local and world values differ. Tower's local (1, 0, 0)
        // is doubled by Base's scale and shifted by (1, 2, 3), which puts it at (3, 2, 3) in the
        // world.
        load_text(R"({"objects": [
            {"name": "Base", "position": [1, 2, 3], "scale": [2, 2, 2], "children": [
                {"name": "Tower", "position": [1, 0, 0], "rotation": [0, 90, 0],
                 "components": [{"type": "TestDial"}]}]},
            {"name": "Bunker", "active": false}]})");
    }
    // Makes a new console for each script but keeps the same world, so changes made by one script
    // are seen by the next. The name "t.con" is the source shown in front of usage errors, as in
    // "t.con:1:".
    int run(const std::string& script) {
        Console console(*world);
        return console.run_text(script, "t.con");
    }
};

TEST_F(ConsoleReaders, PassAndFailAsTheStateIs) {
    struct Case {
        const char* script;
        int code;  // 0 passes, 1 a failed expectation, 2 bad usage
    };
    // The order matters because the cases share one world. World scale 2 is checked before Base is
    // scaled to 1, and Tower's dial is expected to be enabled before a later case disables it.
    // Setting Tower's position to the world origin gives local (0 - 1) / 2, (0 - 2) / 2, (0 - 3) /
    // 2, that is -0.5, -1, -1.5. A rotation of 450 degrees passes for 90 because it is the same
    // orientation.
    const Case cases[] = {
        {"expect-timescale 1", 0},
        {"timescale 0.5\nexpect-timescale 0.5", 0},
        {"expect-timescale 0.9", 1},
        {"expect-timescale 0.9 0.2", 0},
        {"expect-exists Base/Tower true", 0},
        {"expect-exists Bunker true", 0},
        {"expect-exists Base/Nobody false", 0},
        {"expect-exists Base/Nobody true", 1},
        {"expect-exists Base maybe", 2},
        {"expect-transform Base/Tower local-position 1 0 0", 0},
        {"expect-transform Base/Tower position 3 2 3", 0},
        {"expect-transform Base/Tower position 3 2 3.1", 1},
        {"expect-transform Base/Tower position 3 2 3.1 0.2", 0},
        {"expect-transform Base/Tower rotation 0 450 0", 0},
        {"expect-transform Base/Tower world-scale 2 2 2", 0},
        {"set-transform Base/Tower position 0 0 0\nexpect-transform Base/Tower local-position "
         "-0.5 -1 -1.5",
         0},
        {"set-transform Base scale 1 1 1\nexpect-transform Base/Tower world-scale 1 1 1", 0},
        {"set-transform Base/Tower local-rotation 0 0 90\nexpect-transform Base/Tower rotation 0 0 90",
         0},
        {"set-transform Base/Tower world-scale 1 1 1", 2},
        {"expect-transform Base/Tower middle 0 0 0", 2},
        {"expect-enabled Base/Tower TestDial false", 1},
        {"enable Base/Tower TestDial false\nexpect-enabled Base/Tower TestDial false", 0},
        {"enable Base/Tower TestDial perhaps", 2},
        {"expect Base/Tower TestDial.level 0.52", 1},
        {"expect Base/Tower TestDial.level 0.52 within 0.05", 0},
        {"echo one mark\necho two marks\nexpect-log-count mark 2", 0},
        {"echo one mark\nexpect-log-count \"one mark\" 1\nexpect-log-count mark 3", 1},
        {"expect-log-count mark", 2},
        {"frames", 2},
        {"frames 1 2", 2},
        {"quit now", 2},
        {"help", 0},
        {"help expect-call", 0},
        {"help nothing", 2},
    };
    for (const Case& c : cases) {
        // Undoes a timescale set by an earlier script. The case expecting 0.9 with tolerance 0.2
        // passes at 1, but would fail at the 0.5 left by the second case.
        world->time.time_scale = 1.0f;
        EXPECT_EQ(run(c.script), c.code) << c.script;
    }
}

TEST_F(ConsoleReaders, UsageErrorsComeFromTheRegistry) {
    // Too few arguments is bad usage, code 2, and not a failed expectation, code 1.
    EXPECT_EQ(run("expect-active Base"), 2);
    EXPECT_TRUE(logged("t.con:1: usage: expect-active PATH true|false"));
    EXPECT_EQ(run("help set-transform"), 0);
    EXPECT_TRUE(logged("usage: set-transform PATH position|local-position|rotation|"));
    // Without an argument the command reports the current scale instead of refusing.
    EXPECT_EQ(run("timescale"), 0);
    EXPECT_TRUE(logged("timescale = 1"));
}

TEST_F(ConsoleReaders, TheRegistryChecksCountsAndNumbers) {
    // The two numbers are the least and greatest argument counts. The command is added to the
    // Console class and not to one console, so the new console made by each run() finds it.
    Console::add({"test-aim", "test-aim X [Y]", "aim the test probe at X (and Y)", 1, 2,
                  [](Console& c, const Console::Args& a, std::string_view) {
                      // Called for its refusal alone: the parsed number is dropped, and text that
                      // is not a number ends the command before "aimed" is printed.
                      for (const std::string& t : a) Console::number_arg("test-aim", t);
                      c.print("aimed");
                  }});
    struct Case {
        const char* line;
        int code;
        const char* logged;
    };
    // A wrong count gives the bare usage line, while a bad value adds the offending text in
    // brackets. The last case shows that a longer name starting with a known command is still
    // unknown.
    const Case cases[] = {
        {"test-aim 1", 0, "aimed"},
        {"test-aim 1 2", 0, "aimed"},
        {"test-aim", 2, "t.con:1: usage: test-aim X [Y]"},
        {"test-aim 1 2 3", 2, "t.con:1: usage: test-aim X [Y]"},
        {"test-aim 1 north", 2, "t.con:1: usage: test-aim X [Y] (\"north\" is not a number)"},
        {"test-aim-not", 2, "unknown command \"test-aim-not\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.code) << c.line;
        EXPECT_TRUE(logged(c.logged)) << c.line;
    }
}

// The readers every layer's commands share: each refuses with the usage of the
// command that called it, naming the text and why.
TEST_F(ConsoleReaders, TheSharedReadersRefuseWithTheCommandsUsage) {
    // The first argument picks a reader and the rest are its input. The minimum of 2 guarantees
    // a[0] and a[1], and SIZE_MAX leaves the count open because the readers take different numbers
    // of values.
    Console::add({"test-read", "test-read KIND VALUE...", "read VALUE with the reader KIND", 2,
                  SIZE_MAX, [](Console& c, const Console::Args& a, std::string_view) {
                      const char* me = "test-read";
                      std::string out;
                      if (a[0] == "whole") out = std::to_string(Console::whole_arg(me, a[1], 0, 10));
                      if (a[0] == "range") out = std::to_string(Console::number_arg(me, a[1], 0, 1));
                      if (a[0] == "onoff") out = Console::on_off_arg(me, a[1]) ? "on" : "off";
                      // Returns the position of the word in the list and not the word itself, so
                      // "b" reads as 1.
                      if (a[0] == "word") out = std::to_string(Console::word_arg(me, a[1], {"a", "b"}));
                      if (a[0] == "frames") out = std::to_string(Console::frames_arg(me, a[1]));
                      if (a[0] == "seconds") out = std::to_string(Console::seconds_arg(me, a[1], 0.5f));
                      if (a[0] == "area") {
                          // The last argument is the index where the four values begin, here just
                          // after the reader's name. Summing the fields shows in one number that
                          // each was read: 1 + 2 + 3 + 4 = 10.
                          Console::Area r = Console::area_arg(me, a, 1);
                          out = std::to_string(r.x + r.y + r.w + r.h);
                      }
                      if (a[0] == "rgb") {
                          Console::Rgb r = Console::rgb_arg(me, a, 1);
                          out = std::to_string(r.r + r.g + r.b);
                      }
                      // Puts 3 on the left of the operator: "<= 3" asks whether 3 <= 3 and holds,
                      // while "!= 3" does not. A comparison that is false is still a successful
                      // read, so the code stays 0.
                      if (a[0] == "holds")
                          out = Console::holds(Console::comparison_arg(me, a[1]), 3,
                                               Console::number_arg(me, a[2]))
                                    ? "holds"
                                    : "fails";
                      c.print("read " + out);
                  }});
    struct Case {
        const char* line;
        int code;
        const char* logged;
    };
    // Expected texts are matched as part of a log line, so "read 0.25" also matches the 0.250000
    // that std::to_string writes. A whole number too large for 32 bits is reported as out of range
    // and neither wraps nor counts as malformed.
    const Case cases[] = {
        {"test-read whole 7", 0, "read 7"},
        {"test-read whole -3", 2, "(\"-3\" is not from 0 to 10)"},
        {"test-read whole 7.5", 2, "usage: test-read KIND VALUE... (\"7.5\" is not a whole number)"},
        {"test-read whole 11", 2, "(\"11\" is not from 0 to 10)"},
        {"test-read whole 99999999999", 2, "(\"99999999999\" is not from 0 to 10)"},
        {"test-read range 0.25", 0, "read 0.25"},
        {"test-read range 2", 2, "(\"2\" is not from 0 to 1)"},
        {"test-read onoff on", 0, "read on"},
        {"test-read onoff true", 2, "(\"true\" is not off|on)"},
        {"test-read word b", 0, "read 1"},
        {"test-read word c", 2, "(\"c\" is not a|b)"},
        {"test-read frames 120", 0, "read 120"},
        {"test-read frames -1", 2, "(\"-1\" is not from 0 to 100000000)"},
        {"test-read seconds 2", 0, "read 2"},
        {"test-read seconds -2", 2, "(\"-2\": seconds are not negative)"},
        {"test-read seconds 1e9", 2, "(\"1e9\": at most 100000000 frames at a time)"},
        {"test-read area 1 2 3 4", 0, "read 10"},
        {"test-read area 1 2 3 x", 2, "(\"x\" is not a whole number)"},
        {"test-read rgb 255 0 1", 0, "read 256"},
        {"test-read rgb 256 0 1", 2, "(\"256\" is not from 0 to 255)"},
        {"test-read holds <= 3", 0, "read holds"},
        {"test-read holds != 3", 0, "read fails"},
        {"test-read holds =< 3", 2, "(\"=<\" is not <|<=|==|!=|>=|>)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.code) << c.line;
        EXPECT_TRUE(logged(c.logged)) << c.line;
    }
}

TEST_F(ConsoleReaders, ACommandWithoutAHelpLineOfItsOwnIsRefused) {
    auto handler = [](Console&, const Console::Args&, std::string_view) {};
    // Here the help text is empty. The next three calls fail for other reasons: help that only
    // repeats the name, usage that does not begin with the name, and a minimum count above the
    // maximum.
    EXPECT_THROW(Console::add({"test-mute", "test-mute", "", 0, 0, handler}), Fault);
    EXPECT_THROW(Console::add({"test-mute", "test-mute", "test-mute", 0, 0, handler}), Fault);
    EXPECT_THROW(Console::add({"test-mute", "mute", "silence the probe", 0, 0, handler}), Fault);
    EXPECT_THROW(Console::add({"test-mute", "test-mute", "silence the probe", 2, 1, handler}), Fault);
    // A refused command must leave no trace in the registry, so the check has to come before the
    // command is stored.
    EXPECT_EQ(Console::find_command("test-mute"), nullptr);
}

TEST_F(ConsoleReaders, HelpListsEveryCommandWithItsLine) {
    // Uses a console directly, since run() returns only a code and the printed lines are needed
    // here.
    Console console(*world);
    console.execute("help");
    const auto& out = console.output();
    // Compared with the registry's own size and not with a fixed number, because other tests add
    // commands to it.
    EXPECT_EQ(out.size(), Console::commands().size());
    bool frames_line = false;
    // The flag gathers over the whole loop, and starts_with keeps a help line that merely mentions
    // frames from matching.
    for (const std::string& line : out) frames_line |= line.starts_with("frames") &&
                                                       line.find("step N frames") != std::string::npos;
    EXPECT_TRUE(frames_line);
}

TEST_F(ConsoleReaders, CallsAreNumberedInOneRecord) {
    // The test works from the numbers that add returns, so it does not depend on how many calls
    // were recorded earlier.
    uint64_t first = CallRecord::add("ad show_banner 1 1", 3);
    uint64_t second = CallRecord::add("sound Button2 1 unmuted", 4);
    EXPECT_EQ(second, first + 1);
    const std::string n = std::to_string(second);
    EXPECT_EQ(run("expect-call " + n + " sound Button2 1 unmuted"), 0);
    // Both number and text must match: the right number with other text is a failed expectation.
    EXPECT_EQ(run("expect-call " + n + " sound Button2 0 muted"), 1);
    // A number for which no call has been recorded is also a failed expectation, code 1, and not
    // bad usage.
    EXPECT_EQ(run("expect-call " + std::to_string(second + 1) + " sound Button2 1 unmuted"), 1);
}

TEST_F(ConsoleReaders, TabCompletesCommandsAndPaths) {
    Console console(*world);
    struct Case {
        const char* line;
        const char* completed;
    };
    // A unique match is completed in full. A finished command or a leaf path gets a space, while
    // Base, which has a child, gets a slash so that typing can go on. "B" stays as it is because
    // Base and Bunker share no further letter.
    const Case cases[] = {
        {"expect-ex", "expect-exists "},
        {"expect-t", "expect-t"},  // expect-timescale and expect-transform: no common part
        {"activate Ba", "activate Base/"},
        {"activate Base/T", "activate Base/Tower "},
        {"activate B", "activate B"},
        {"activate Nowhere/T", "activate Nowhere/T"},
    };
    for (const Case& c : cases) EXPECT_EQ(console.complete_line(c.line), c.completed) << c.line;
    // Where the line itself cannot grow, complete still returns the candidates.
    EXPECT_EQ(console.complete("expect-t"),
              (std::vector<std::string>{"expect-timescale", "expect-transform"}));
}

}  // namespace
