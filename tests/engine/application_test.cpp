/*
 * Tests the shared Application object: which addresses open_url accepts, and the frame rate,
 * quality level and quit request, by direct call and through console commands. The fixture
 * installs an opener that records addresses in opened and launches nothing. The instance outlives
 * each test, so it is reset on both sides of every one.
 */
#include "engine/render/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "support/fixture.h"

namespace {

using engine::Application;

class ApplicationTest : public engine::testing::WorldTest {
protected:
    ApplicationTest() {
        Application::instance().reset();
        Application::instance().set_opener([this](const std::string& a) { opened.push_back(a); });
    }
    // The opener captures this fixture, so it has to be dropped before the opened member is
    // destroyed; otherwise the shared instance would keep a dangling pointer.
    ~ApplicationTest() override { Application::instance().reset(); }
    std::vector<std::string> opened;
};

TEST_F(ApplicationTest, OpensHttpAndHttpsAddresses) {
    const char* good[] = {
        "https://example.org/store/fireteam?id=7&ref=menu",
        "http://example.org",
        "HTTPS://Example.org/Path",
        "https://example.org:8443/#top",
    };
    // Schemes match in either case, as the upper-case row shows. The opener must receive the text
    // exactly as given and in call order, with no normalising, which the final comparison checks.
    for (const char* address : good) {
        EXPECT_TRUE(Application::instance().open_url(address)) << address;
        EXPECT_TRUE(logged(std::string("Open URL: ") + address)) << address;
    }
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(good), std::end(good)));
}

TEST_F(ApplicationTest, RefusesEverythingElseWithAnErrorLine) {
    // The address must begin with the scheme, have a host, and contain no spaces or control
    // characters. The row with an embedded NUL passes its length of 22 because a plain literal
    // would end at the NUL and become the acceptable 20-character address.
    const std::string bad[] = {
        "",
        "example.org",
        "ftp://example.org/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "market://details?id=fireteam",
        "https://",
        "http:///path-without-host",
        "https://example.org/a b",
        " https://example.org",
        "https://example.org/\n--new-window",
        std::string("https://example.org/\0x", 22),
        "https://example.org/$(reboot)\t",
        "-https://example.org",
    };
    for (const std::string& address : bad) {
        // Clearing for each row makes the count of exactly one line meaningful, and the assertion
        // on it guards the lines()[0] reads that follow.
        log.clear();
        EXPECT_FALSE(Application::instance().open_url(address)) << address;
        ASSERT_EQ(log.lines().size(), 1u) << address;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::error) << address;
        EXPECT_NE(log.lines()[0].text.find("Open URL refused"), std::string::npos);
        EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos)
            << "control characters are escaped in the log line";
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(ApplicationTest, HeadlessOpeningOnlyLogs) {
    Application::instance().reset();  // no opener, as in a headless run
    // With no opener the call still reports success, so callers behave the same in a headless run.
    EXPECT_TRUE(Application::instance().open_url("https://example.org/"));
    EXPECT_TRUE(logged("Open URL: https://example.org/"));
}

TEST_F(ApplicationTest, FrameRateQualityAndQuit) {
    Application& app = Application::instance();
    EXPECT_EQ(app.target_frame_rate(), -1);
    app.set_target_frame_rate(60);
    EXPECT_EQ(app.target_frame_rate(), 60);
    // Levels run from 0 to 5 and requests outside are clamped: -1 becomes 0 and 9 becomes 5.
    const std::pair<int, int> levels[] = {{0, 0}, {5, 5}, {3, 3}, {-1, 0}, {9, 5}};
    for (auto [asked, kept] : levels) {
        app.set_quality_level(asked);
        EXPECT_EQ(app.quality_level(), kept) << asked;
    }
    EXPECT_TRUE(logged("Quality level 9 is out of range"));
    EXPECT_FALSE(world->quit_requested());
    // Quitting only sets a request on the world, so control returns here and the flag can be read.
    app.quit();
    EXPECT_TRUE(world->quit_requested());
}

TEST_F(ApplicationTest, ConsoleCommands) {
    engine::Console console(*world);
    // The refused file address on the last line is logged but does not fail the script, so the
    // result is still 0. A level that is not a number is a usage error and gives 2.
    EXPECT_EQ(console.run_text("open-url https://example.org/x\n"
                               "quality-level 0\n"
                               "target-frame-rate 30\n"
                               "open-url \"file:///x\"\n",
                               "test"),
              0);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/x"});
    EXPECT_EQ(Application::instance().quality_level(), 0);
    EXPECT_EQ(Application::instance().target_frame_rate(), 30);
    EXPECT_TRUE(logged("Open URL refused"));
    EXPECT_EQ(console.run_text("quality-level high\n", "test"), 2);
}

}  // namespace
