#pragma once
// Process-wide application settings and requests: the target frame rate, the
// quality level, opening a web address and quitting.
//
// Opening an address: only http:// and https:// addresses with a host and no
// spaces or control characters are accepted. An accepted address is logged as
// "Open URL: <address>" and handed to the opener, if one is set (the window
// frontend sets one that starts the desktop's browser with an argument array;
// no shell is ever involved); headless runs set none. A refused address logs an
// error and nothing opens.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    static constexpr int min_quality_level = 0;
    static constexpr int max_quality_level = 5;

    static Application& instance();
    // Back to the defaults, no opener (tests).
    void reset();

    // Frames per second the window frontend aims for; -1 (or any value <= 0): as
    // fast as the display allows. Headless runs step fixed frames and ignore it.
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }

    // The game's quality level: 0 (fastest) .. 5 (best); another value is
    // clamped with a warning. What the window draws is the player's choice (the
    // Video option `quality`); the game's request marks a level's start, where
    // the window begins that choice afresh (`quality_requests`).
    int quality_level() const { return quality_level_; }
    void set_quality_level(int level);
    // How often the game asked for a quality level.
    unsigned quality_requests() const { return quality_requests_; }

    // The render quality the window draws at (0..5), as it picked it from the
    // player's choice; -1 while nothing is drawn (headless runs).
    int render_quality() const { return render_quality_; }
    void set_render_quality(int level) { render_quality_ = level; }

    // True when the address was accepted (logged and handed to the opener).
    bool open_url(const std::string& address);
    static bool valid_url(std::string_view address);
    using Opener = std::function<void(const std::string& address)>;
    void set_opener(Opener opener) { opener_ = std::move(opener); }

    // Asks the current world to quit (its behaviours' quit calls, then the run ends).
    void quit();

private:
    Application() = default;
    int target_frame_rate_ = -1;
    int quality_level_ = max_quality_level;
    unsigned quality_requests_ = 0;
    int render_quality_ = -1;
    Opener opener_;
};

}  // namespace engine
