// The window's command-line options: --screenshot takes a file and needs the window.
#include "app/options.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs the parser on `args` as `main` would, with a program name put first because argv[0] is not
// an option.
app::Options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "fireteam");
    // The pointers refer into the strings of `args`, so they are collected only after the
    // insertion, which moves those strings.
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
    // The first line conflicts because a headless run has no window to capture; the second ends
    // before the option's value.
    EXPECT_THROW(parse({"--headless", "--screenshot", "shot.png"}), std::invalid_argument);
    EXPECT_THROW(parse({"--screenshot"}), std::invalid_argument);
    EXPECT_NE(app::usage_text().find("--screenshot FILE"), std::string::npos);
}

}  // namespace

namespace {

TEST(Options, NumbersOutOfRangeAreRefused) {
    const std::vector<std::vector<std::string>> refused = {
        {"--frames", "3000000000"}, {"--frames", "1e300"},          {"--seconds", "1e300"},
        {"--seconds", "2e6", "--frame-time", "0.01"},               {"--seed", "1e30"},
        {"--seed", "18446744073709551616"},                         {"--seed", "-1"},
        {"--frame-time", "1e-300"},                                 {"--frames", "1e400"},
    };
    // Each row is one whole command line. In the pair, 2e6 seconds at 0.01 per frame comes to
    // 200000000 frames, and seed 18446744073709551616 is 2^64, one more than 64 bits hold.
    for (const auto& args : refused) EXPECT_THROW(parse(args), std::invalid_argument) << args[1];
    // The largest seed must survive digit for digit; a trip through a double would round it up to
    // 2^64.
    EXPECT_EQ(parse({"--seed", "18446744073709551615"}).seed, 18446744073709551615ull);
    EXPECT_EQ(parse({"--seed", "1e6"}).seed, 1000000ull);
    EXPECT_EQ(*parse({"--frames", "100000000"}).frames, 100000000);
}

}  // namespace
