// The advertising package and its simulator: callbacks in a later frame, never
// inside the call; availability; the viewer; the screen; the call record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/core/fault.h"
#include "platform/ads/advertising.h"
#include "support/fixture.h"

namespace {

using platform::ads::Advertising;
namespace position = platform::ads::banner_position;
namespace type = platform::ads::banner_type;

// The advertising object is shared by the whole process and outlives the world, so the fixture
// resets it before and after each test to keep settings, pending results and recorded calls from
// leaking. Calls only queue their results; the frame loop delivers them, so a test has to step
// before it can see one.
class AdsTest : public engine::testing::WorldTest {
protected:
    AdsTest() { Advertising::reset(); }
    ~AdsTest() override { Advertising::reset(); }
    Advertising& ads() { return Advertising::instance(); }
    int64_t frame() const { return world->time.frame_count; }

    std::vector<std::string> call_texts() {
        std::vector<std::string> out;
        for (const auto& c : ads().calls()) out.push_back(c.text());
        return out;
    }

    // A rewarded video whose one result (and the frame it came in) is kept.
    struct Result {
        int calls = 0;
        // Empty means that no result has come, which a plain bool could not tell from a result of
        // false.
        std::optional<bool> watched;
        int64_t frame = -1;
    };
    // The callback keeps a reference to r, so the Result must outlive the steps that may deliver
    // it.
    void show_video(Result& r) {
        ads().show_rewarded_video([this, &r](bool watched) {
            ++r.calls;
            r.watched = watched;
            r.frame = frame();
        });
    }
};

TEST_F(AdsTest, RewardedVideoResultArrivesOnceInALaterFrameNeverInsideTheCall) {
    struct Case {
        const char* what;
        bool available;
        bool watch_to_end;
        bool watched;
    };
    // The last case leaves watch_to_end on: with nothing available no video is seen, so the result
    // is false whatever the viewer would have done.
    const Case cases[] = {
        {"watched to the end", true, true, true},
        {"closed early", true, false, false},
        {"none available", false, true, false},
    };
    for (const Case& c : cases) {
        Advertising::reset();
        ads().simulator.available = c.available;
        ads().simulator.watch_to_end = c.watch_to_end;
        ads().simulator.video_seconds = 0.5f;
        Result r;
        int64_t called_in = frame();
        show_video(r);
        EXPECT_EQ(r.calls, 0) << c.what;  // never inside the show call
        // The video lasts 0.5 seconds, about 30 frames, so 60 leave room for a second, wrong
        // delivery to show in the count.
        step(60);
        EXPECT_EQ(r.calls, 1) << c.what;
        EXPECT_EQ(r.watched, c.watched) << c.what;
        EXPECT_GT(r.frame, called_in) << c.what;
        EXPECT_EQ(ads().full_screen(), nullptr) << c.what;
    }
}

TEST_F(AdsTest, RewardedVideoCountsDownOnScreenBeforeItsResult) {
    ads().simulator.video_seconds = 0.5f;
    Result r;
    show_video(r);
    ASSERT_NE(ads().full_screen(), nullptr);
    EXPECT_FALSE(ads().full_screen()->on_screen);  // not before the next frame
    step();
    const Advertising::FullScreen* f = ads().full_screen();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->on_screen);
    EXPECT_EQ(f->kind, Advertising::FullScreenKind::rewarded_video);
    EXPECT_TRUE(f->close_control);
    // The frame that brings the video up takes nothing off the countdown.
    EXPECT_FLOAT_EQ(f->countdown, 0.5f);
    // At 60 frames a second, 15 frames are 0.25 seconds, half of the countdown.
    step(15);
    EXPECT_NEAR(ads().full_screen()->countdown, 0.25f, 1e-4);
    EXPECT_EQ(r.calls, 0);
    // These make 31 frames since the video came up, one more than the 30 that its 0.5 seconds
    // take.
    step(16);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.watched, true);
}

TEST_F(AdsTest, ThePlayersCloseDecidesTheResultByTheCountdown) {
    ads().simulator.auto_close = false;
    ads().simulator.video_seconds = 0.5f;
    Result early, late;
    show_video(early);
    // Ten frames are well short of the 0.5 seconds, so this close comes early and must report
    // false.
    step(10);
    ads().close_full_screen();
    EXPECT_EQ(early.calls, 0);  // delivered from the frame loop
    step();
    EXPECT_EQ(early.watched, false);

    show_video(late);
    step(120);
    EXPECT_EQ(late.calls, 0);  // nobody closed it
    // The countdown stops at zero and stays there while the video waits to be closed.
    EXPECT_FLOAT_EQ(ads().full_screen()->countdown, 0.0f);
    ads().close_full_screen();
    step();
    EXPECT_EQ(late.watched, true);
    EXPECT_EQ(early.calls, 1);
}

TEST_F(AdsTest, ACallbackThatShowsAnotherVideoGetsItsResultInALaterFrameStill) {
    ads().simulator.available = false;
    Result second;
    int64_t first_frame = -1;
    ads().show_rewarded_video([&](bool) {
        first_frame = frame();
        // This adds a result while results are being delivered. The new one must wait for the next
        // frame, or a callback that keeps asking could hold the frame loop for ever.
        show_video(second);
    });
    step();
    EXPECT_GT(first_frame, 0);
    EXPECT_EQ(second.calls, 0);
    step();
    EXPECT_EQ(second.calls, 1);
    EXPECT_GT(second.frame, first_frame);
}

TEST_F(AdsTest, FillDelayKeepsTheAdvertisementOffScreenForThatLong) {
    ads().simulator.fill_delay = 0.5f;
    ads().simulator.auto_close = false;
    ads().show_interstitial();
    ads().show_banner(position::top2, type::smart_banner);
    // The delay of 0.5 seconds is 30 frames, so the checks at 29 and 31 fall on either side of it.
    // Meanwhile the interstitial exists but is off screen, whereas banner() gives null until the
    // banner appears.
    step(29);
    EXPECT_FALSE(ads().full_screen()->on_screen);
    EXPECT_EQ(ads().banner(), nullptr);
    ads().close_full_screen();  // nothing to close yet
    step(2);
    EXPECT_TRUE(ads().full_screen()->on_screen);
    ASSERT_NE(ads().banner(), nullptr);
    EXPECT_EQ(ads().banner()->position, position::top2);
}

TEST_F(AdsTest, InterstitialClosesThroughItsCloseControlAndCallsBack) {
    ads().simulator.auto_close = false;
    int closed = 0;
    ads().show_interstitial([&] { ++closed; });
    // Adding 100 makes a wrong call of this second callback easy to tell from a repeat of the
    // first.
    ads().show_interstitial([&] { closed += 100; });  // one is up already: ignored
    step();
    const int w = 1280, h = 720;
    Advertising::Rect close = Advertising::close_control_rect(w, h);
    // A press outside the close control is still reported as taken, so it does not reach the game
    // beneath, but it closes nothing.
    EXPECT_TRUE(ads().press(10, 10, w, h));  // the advertisement takes the press
    EXPECT_NE(ads().full_screen(), nullptr);
    EXPECT_TRUE(ads().press(close.x + 1, close.y + 1, w, h));
    // The advertisement goes at once, while its callback waits for the next frame.
    EXPECT_EQ(ads().full_screen(), nullptr);
    EXPECT_FALSE(ads().press(close.x + 1, close.y + 1, w, h));  // nothing up now
    EXPECT_EQ(closed, 0);
    step();
    EXPECT_EQ(closed, 1);
    step(10);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, TheViewerClosesAnInterstitialAndNoneShownMeansNoCloseCall) {
    // A quarter of a second is 15 frames, so the interstitial is still up after 10 and gone after
    // 20.
    ads().simulator.interstitial_seconds = 0.25f;
    int closed = 0;
    ads().show_interstitial([&] { ++closed; });
    step(10);
    EXPECT_NE(ads().full_screen(), nullptr);
    step(10);
    EXPECT_EQ(ads().full_screen(), nullptr);
    EXPECT_EQ(closed, 1);

    ads().simulator.available = false;
    // An interstitial that was not shown has nothing to close, so its callback stays silent. A
    // rewarded video differs: it reports false, because its caller waits for an answer.
    ads().show_interstitial([&] { ++closed; });
    EXPECT_EQ(ads().full_screen(), nullptr);
    step(60);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, AVideoAskedForWhileAnotherAdvertisementIsUpReportsFalse) {
    ads().simulator.auto_close = false;
    ads().show_interstitial();
    Result r;
    show_video(r);
    step();
    // The refused video still answers, and the interstitial keeps the screen.
    EXPECT_EQ(r.watched, false);
    EXPECT_EQ(ads().full_screen()->kind, Advertising::FullScreenKind::interstitial);
}

TEST_F(AdsTest, BannersFollowTheLastShowOrHide) {
    ads().show_banner(position::bottom2, type::smart_banner);
    ASSERT_NE(ads().banner(), nullptr);
    EXPECT_EQ(ads().banner()->position, position::bottom2);
    EXPECT_EQ(ads().banner()->type, type::smart_banner);
    ads().hide_banner();
    ads().hide_banner();  // harmless with none shown
    EXPECT_EQ(ads().banner(), nullptr);
    ads().show_banner(position::top2, type::smart_banner);
    // A second show replaces the banner without a hide in between.
    ads().show_banner(position::top3, type::adaptive);
    EXPECT_EQ(ads().banner()->position, position::top3);
    ads().simulator.available = false;
    // A show that cannot be filled also takes down the banner already up, so the last call decides
    // even when it fails.
    ads().show_banner(position::top, type::banner);
    EXPECT_EQ(ads().banner(), nullptr);
    ads().simulator.available = true;
    // The first two pairs fail by their position, just past the last one and below zero, and the
    // third by its type.
    for (auto [p, t] : {std::pair{5, 1}, std::pair{-1, 1}, std::pair{0, 3}}) {
        log.clear();
        ads().show_banner(p, t);
        EXPECT_EQ(ads().banner(), nullptr);
        EXPECT_TRUE(log.contains(engine::LogLevel::warning, "is unknown")) << p << " " << t;
    }
}

TEST_F(AdsTest, BannerLayoutKeepsToItsEdgeOfTheScreen) {
    const int w = 1280, h = 720;
    struct Case {
        int position, type;
        float x, y, width, height;
    };
    // y is measured from the bottom edge, so a 50 high banner at the top starts at 720 - 50 = 670.
    // Centred, x is (1280 - 320) / 2 = 480; at the right it is 1280 - 320 = 960. The smart and
    // adaptive types take the full width.
    const Case cases[] = {
        {position::top, type::banner, 480, 670, 320, 50},
        {position::top2, type::banner, 0, 670, 320, 50},
        {position::top3, type::banner, 960, 670, 320, 50},
        {position::bottom, type::banner, 480, 0, 320, 50},
        {position::bottom2, type::smart_banner, 0, 0, 1280, 50},
        {position::top, type::adaptive, 0, 648, 1280, 72},
    };
    for (const Case& c : cases) {
        Advertising::Rect r = Advertising::banner_rect({c.position, c.type}, w, h);
        EXPECT_FLOAT_EQ(r.x, c.x) << c.position << " " << c.type;
        EXPECT_FLOAT_EQ(r.y, c.y) << c.position << " " << c.type;
        EXPECT_FLOAT_EQ(r.width, c.width) << c.position << " " << c.type;
        EXPECT_FLOAT_EQ(r.height, c.height) << c.position << " " << c.type;
    }
}

TEST_F(AdsTest, BannerScalesWithTheScreenLikeTheInterface) {
    struct Case {
        int w, h, position, type;
        float x, y, width, height;
    };
    // The scale is the smaller of width / 1280 and height / 720. For 800x600 that is 0.625, not
    // 0.833, giving 200 by 31.25. The adaptive height does not simply follow it: 72 * 0.625 would
    // be 45, but 56.25 is expected, which is 90 before scaling.
    const Case cases[] = {
        // 800x600: 0.625 of the reference (the width decides).
        {800, 600, position::top, type::banner, 300, 568.75f, 200, 31.25f},
        {800, 600, position::top, type::smart_banner, 0, 568.75f, 800, 31.25f},
        {800, 600, position::bottom, type::adaptive, 0, 0, 800, 56.25f},
        // 2340x1080: 1.5 (the height decides).
        {2340, 1080, position::top3, type::banner, 1860, 1005, 480, 75},
        {2340, 1080, position::top, type::smart_banner, 0, 1005, 2340, 75},
        {1920, 1080, position::bottom2, type::banner, 0, 0, 480, 75},
    };
    for (const Case& c : cases) {
        Advertising::Rect r = Advertising::banner_rect({c.position, c.type}, c.w, c.h);
        EXPECT_FLOAT_EQ(r.x, c.x) << c.position << " " << c.type;
        EXPECT_FLOAT_EQ(r.y, c.y) << c.position << " " << c.type;
        EXPECT_FLOAT_EQ(r.width, c.width) << c.position << " " << c.type;
        EXPECT_FLOAT_EQ(r.height, c.height) << c.position << " " << c.type;
    }
}

TEST_F(AdsTest, EveryCallIsRecordedWithItsArgumentsAndFrame) {
    ads().initialise();
    // The repeated call is recorded like the first but has no further effect, so the log holds one
    // line for two records.
    ads().initialise();
    EXPECT_TRUE(ads().initialised());
    EXPECT_EQ(logged_count("Advertising initialised"), 1u);
    // The step separates the records, so that the first carries frame 0 and the last frame 1.
    step();
    ads().show_banner(position::bottom2, type::smart_banner);
    ads().hide_banner();
    ads().show_interstitial();
    ads().show_rewarded_video([](bool) {});
    const std::vector<std::string> want = {
        "initialise",  "initialise",        "show_banner 4 1",
        "hide_banner", "show_interstitial", "show_rewarded_video callback",
    };
    EXPECT_EQ(call_texts(), want);
    EXPECT_EQ(ads().calls().front().frame, 0);
    EXPECT_EQ(ads().calls().back().frame, 1);
    EXPECT_LT(ads().calls().front().number, ads().calls().back().number);
}

TEST_F(AdsTest, AFaultInACallbackIsLoggedAndTheFrameGoesOn) {
    // With nothing available, both results are due in the next frame, the failing one first.
    ads().simulator.available = false;
    bool second = false;
    ads().show_rewarded_video([](bool) { engine::fault("missing UI_Custom instance"); });
    ads().show_rewarded_video([&](bool) { second = true; });
    step();
    EXPECT_TRUE(log.contains(engine::LogLevel::fault, "missing UI_Custom instance"));
    // The fault must be caught around the single callback. Caught around the whole delivery, it
    // would lose the results queued behind it.
    EXPECT_TRUE(second);
}

TEST_F(AdsTest, CallbacksIntoAnEndedWorldAreDropped) {
    ads().simulator.available = false;
    int calls = 0;
    ads().show_rewarded_video([&](bool) { ++calls; });
    // The old world ends before the new one is made, while the advertising object lives on with a
    // result pending. The callback may refer to things in the old world, so the new world's frames
    // must not deliver it.
    world.reset();
    world = std::make_unique<engine::World>();
    step(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(AdsTest, ConsoleSetsTheSimulatorAndChecksTheCalls) {
    engine::Console console(*world);
    ads().show_banner(position::top2, type::smart_banner);
    Result r;
    show_video(r);
    // run_text gives 0 when the commands pass, 1 when an expectation fails and 2 when a command
    // cannot be carried out. The numbers 1 1 are the position and type of the banner shown above.
    EXPECT_EQ(console.run_text("expect-ad-call show_banner 1 1\n"
                               "expect-ad-call show_rewarded_video callback\n"
                               "expect-banner 1 1\n"
                               "ads-available false\n"
                               "ads-watch-to-end false\n"
                               "ads-auto-close false\n"
                               "ads-fill-delay 0.25\n"
                               "ads-video-length 3\n",
                               "test"),
              0);
    EXPECT_FALSE(ads().simulator.available);
    EXPECT_FALSE(ads().simulator.watch_to_end);
    EXPECT_FALSE(ads().simulator.auto_close);
    EXPECT_FLOAT_EQ(ads().simulator.fill_delay, 0.25f);
    EXPECT_FLOAT_EQ(ads().simulator.video_seconds, 3.0f);
    // A matched call is used up by the check, so the same expectation fails the second time.
    EXPECT_EQ(console.run_text("expect-ad-call show_banner 1 1\n", "test"), 1);  // checked
    // The first frames bring the video up and the last one delivers the result of closing it
    // early.
    EXPECT_EQ(console.run_text("frames 20\nads-close\nframes 1\n", "test"), 0);
    EXPECT_EQ(r.watched, false);
    EXPECT_EQ(console.run_text("ads-close\n", "test"), 2);  // nothing up
    EXPECT_EQ(console.run_text("ads-available maybe\n", "test"), 2);
    // The banner from the start is still up, because turning availability off affects later shows
    // and not what is already on screen.
    EXPECT_EQ(console.run_text("expect-banner none\n", "test"), 1);
}

}  // namespace
