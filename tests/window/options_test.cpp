// The window's command-line options: --screenshot takes a file and needs the window.
#include "app/options.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The pointers in argv lead into the strings of args, so the program name has to go in before they
// are collected: a later insert could move the strings. Taking args by value gives parse_options
// writable text that lives until it returns.
app::Options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "fireteam");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return app::parse_options(int(argv.size()), argv.data());
}

TEST(WindowOptions, ScreenshotTakesAFile) {
    app::Options o = parse({"--window", "--frames", "5", "--screenshot", "shot.png"});
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_TRUE(o.window);
    EXPECT_EQ(*o.frames, 5);
    EXPECT_TRUE(parse({}).screenshot.empty());
}

TEST(WindowOptions, ScreenshotRefusesHeadlessAndAMissingFile) {
    // The file is given here, so the refusal comes from the pairing with --headless; in the next
    // line the option stands last with no value after it.
    EXPECT_THROW(parse({"--headless", "--screenshot", "shot.png"}), std::invalid_argument);
    EXPECT_THROW(parse({"--screenshot"}), std::invalid_argument);
    EXPECT_NE(app::usage_text().find("--screenshot FILE"), std::string::npos);
}

}  // namespace

namespace {

// Each refused list holds a number that is too large, too small, negative or beyond its type.
// 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold, and 1e400 is more
// than a double can. 2e6 seconds at 0.01 s a frame make 200 million frames, twice the count
// accepted at the end.
TEST(Options, NumbersOutOfRangeAreRefused) {
    const std::vector<std::vector<std::string>> refused = {
        {"--frames", "3000000000"}, {"--frames", "1e300"},          {"--seconds", "1e300"},
        {"--seconds", "2e6", "--frame-time", "0.01"},               {"--seed", "1e30"},
        {"--seed", "18446744073709551616"},                         {"--seed", "-1"},
        {"--frame-time", "1e-300"},                                 {"--frames", "1e400"},
    };
    for (const auto& args : refused) EXPECT_THROW(parse(args), std::invalid_argument) << args[1];
    // 2^64 - 1 has no exact double (it rounds to 2^64), so this passes only if plain digits keep
    // their full integer precision. The next line shows that exponent notation is still taken for
    // a whole value.
    EXPECT_EQ(parse({"--seed", "18446744073709551615"}).seed, 18446744073709551615ull);
    EXPECT_EQ(parse({"--seed", "1e6"}).seed, 1000000ull);
    EXPECT_EQ(*parse({"--frames", "100000000"}).frames, 100000000);
}

}  // namespace

namespace {

// The bot's run is headless unless the window is asked for; --level is taken
// for the bot's level and, alone, for the level the run starts on.
TEST(Options, AutopilotIsHeadlessUnlessTheWindowIsAsked) {
    struct Case {
        std::vector<std::string> args;
        bool headless, window;
    };
    // --window overrides the headless run that --autopilot or --attract implies. With neither of
    // them both flags stay false, even when --level is given.
    const std::vector<Case> cases = {
        {{"--autopilot"}, true, false},
        {{"--autopilot", "--window"}, false, true},
        {{"--attract"}, true, false},
        {{"--attract", "--window"}, false, true},
        {{"--level", "3"}, false, false},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        app::Options o = parse(c.args);
        EXPECT_EQ(o.headless, c.headless) << ::testing::PrintToString(c.args);
        EXPECT_EQ(o.window, c.window) << ::testing::PrintToString(c.args);
    }
    // Headless is asked for outright here, not just implied by the bot, so it contradicts --window
    // and is refused.
    EXPECT_THROW(parse({"--autopilot", "--headless", "--window"}), std::invalid_argument);
}

TEST(Options, LevelIsTakenWithOrWithoutTheAutopilot) {
    app::Options alone = parse({"--level", "5"});
    EXPECT_TRUE(alone.level_given);
    EXPECT_EQ(alone.level, 5);
    // level_given tells a level the user typed from one that was merely left at its default.
    EXPECT_FALSE(parse({"--autopilot"}).level_given);
    EXPECT_EQ(parse({"--autopilot", "--level", "2"}).level, 2);
    // The first three values are refused by themselves: 9, 0 and a fraction. The others pair level
    // 2, which is accepted above, with an option that it cannot be combined with.
    const std::vector<std::vector<std::string>> refused = {
        {"--level", "9"}, {"--level", "0"}, {"--level", "2.5"},
        {"--level", "2", "--attract"}, {"--level", "2", "--replay", "run.input"},
        {"--level", "2", "--scene", "GamePlay"},
    };
    for (const auto& args : refused)
        EXPECT_THROW(parse(args), std::invalid_argument) << ::testing::PrintToString(args);
}

TEST(Options, ScreenshotDirTakesAFolder) {
    EXPECT_EQ(parse({"--screenshot-dir", "/tmp/shots"}).screenshot_dir, "/tmp/shots");
    EXPECT_TRUE(parse({}).screenshot_dir.empty());
    EXPECT_THROW(parse({"--screenshot-dir"}), std::invalid_argument);
}

}  // namespace
