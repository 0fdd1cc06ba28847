#pragma once
// The advertising package: one process-wide instance from its first use. The
// game initialises it, shows and hides banners, shows interstitials and rewarded
// videos. A local simulator stands in for the advertising networks: nothing
// leaves the machine.
//
// Rules the game can rely on:
//   - initialise() may be called any number of times; only the first does anything.
//   - Every call returns at once. Callbacks (an interstitial's close, a rewarded
//     video's completion) run on the main thread from the frame's input hooks, in a
//     frame after the one that made the call, never inside it.
//   - A rewarded video's completion callback runs exactly once: with true when the
//     video was watched to the end, false when it was closed early or none could
//     be shown (no fill, or another full-screen advertisement was up).
//   - An interstitial's close callback runs when an interstitial that was shown
//     closes; when none could be shown it does not run.
//
// The simulator: whether advertisements are available, how long one takes to fill
// (unscaled seconds; a full-screen one never appears before the next frame), how
// long a rewarded video runs, and the simulated viewer (it closes an interstitial
// after a while and a rewarded video at its end when it watches to the end, at once
// otherwise). With auto_close off only close_full_screen() (the player's close
// control) closes. Every call is recorded with its arguments.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"

namespace platform::ads {

// Banner positions and types: the integers the game passes.
namespace banner_position {
inline constexpr int top = 0;
inline constexpr int top2 = 1;
inline constexpr int top3 = 2;
inline constexpr int bottom = 3;
inline constexpr int bottom2 = 4;
}  // namespace banner_position
namespace banner_type {
inline constexpr int banner = 0;
inline constexpr int smart_banner = 1;
inline constexpr int adaptive = 2;
}  // namespace banner_type

class Advertising {
public:
    static Advertising& instance();
    static Advertising* existing();
    // Drops the instance (screen, callbacks, call record, simulator settings): tests.
    static void reset();
    // Puts `other` in the instance's place and returns the one that was there
    // (none when none was made): a replay runs with an instance of its own.
    static std::unique_ptr<Advertising> exchange(std::unique_ptr<Advertising> other);

    // --- what the game calls ------------------------------------------------
    void initialise();
    void show_banner(int position, int type);
    void hide_banner();
    void show_interstitial(std::function<void()> on_closed = {});
    void show_rewarded_video(std::function<void(bool)> on_complete);

    bool initialised() const { return initialised_; }

    // --- the simulator ------------------------------------------------------
    struct Simulator {
        bool available = true;              // advertisements fill
        float fill_delay = 0.0f;            // unscaled seconds from the call to the screen
        bool watch_to_end = true;           // the simulated viewer watches rewarded videos
        bool auto_close = true;             // the simulated viewer closes full-screen ads
        float video_seconds = 5.0f;         // a rewarded video's length (its countdown)
        float interstitial_seconds = 2.0f;  // how long the viewer keeps an interstitial up
    };
    Simulator simulator;

    // The call record, oldest first (the most recent `record_capacity` calls).
    struct Call {
        std::string operation;  // initialise, show_banner, hide_banner, show_interstitial,
                                // show_rewarded_video
        int position = -1;      // show_banner only
        int type = -1;          // show_banner only
        bool with_callback = false;
        int64_t frame = 0;
        uint64_t number = 0;  // grows for the whole run, across resets
        // "show_banner 4 1", "show_interstitial", "show_rewarded_video callback", ...
        std::string text() const;
    };
    static constexpr size_t record_capacity = 4096;
    const std::deque<Call>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }

    // --- what is on screen --------------------------------------------------
    struct Banner {
        int position = 0;
        int type = 0;
    };
    // The banner on screen, or none (also while one is still filling).
    const Banner* banner() const { return banner_on_screen_ ? &banner_ : nullptr; }

    enum class FullScreenKind { interstitial, rewarded_video };
    struct FullScreen {
        FullScreenKind kind = FullScreenKind::interstitial;
        bool on_screen = false;  // false while it fills
        float fill_left = 0.0f;  // seconds until it appears
        float shown_for = 0.0f;  // seconds on screen
        float countdown = 0.0f;  // rewarded video: seconds left to watch (0: watched)
        bool close_control = true;
    };
    // The full-screen advertisement being filled or shown, or none.
    const FullScreen* full_screen() const { return full_ ? &*full_ : nullptr; }
    // The player's close control: closes the full-screen advertisement on screen.
    void close_full_screen();

    // Screen layout for the window, in pixels from the bottom-left corner.
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
        bool contains(float px, float py) const {
            return px >= x && px < x + width && py >= y && py < y + height;
        }
    };
    // A banner's strip: 320x50 (smart and adaptive: the screen's width; adaptive a
    // tenth of its height, 50..90) on a 1280x720 screen, scaled with the screen
    // like the interface (the smaller of width / 1280 and height / 720).
    static Rect banner_rect(const Banner& banner, int screen_width, int screen_height);
    static Rect close_control_rect(int screen_width, int screen_height);
    // A pointer press while a full-screen advertisement is on screen: it takes every
    // press (true) and closes when the press is on its close control.
    bool press(float x, float y, int screen_width, int screen_height);

    // One frame (input hooks): fills, countdowns, the simulated viewer, callbacks due.
    void update(const engine::Time& time);
    // The world ends: callbacks into it and the full-screen advertisement are dropped.
    void world_ended();

private:
    Advertising() = default;
    void record(Call call);
    void queue(std::function<void()> call);
    void close(bool by_viewer);
    static int64_t frame_now();
    static bool valid_position(int position) { return position >= 0 && position <= 4; }
    static bool valid_type(int type) { return type >= 0 && type <= 2; }

    struct Pending {
        std::function<void()> call;
        int64_t not_before_frame = 0;
    };

    bool initialised_ = false;
    std::deque<Call> calls_;
    Banner banner_;
    bool banner_on_screen_ = false;
    bool banner_filling_ = false;
    float banner_fill_left_ = 0.0f;
    std::optional<FullScreen> full_;
    int64_t full_call_frame_ = 0;
    std::function<void()> on_closed_;
    std::function<void(bool)> on_complete_;
    std::vector<Pending> pending_;
    std::vector<Pending> delivering_;
};

}  // namespace platform::ads
