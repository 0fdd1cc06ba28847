#pragma once
// The in-game console: toggled with the backquote key, it takes the keyboard
// while open and shows the latest log lines over the top of the screen with an
// input line below them. A line entered is queued for the frontend, which runs
// it between frames in the console language of --exec (so `frames 10` steps
// ten frames as a script would). Up and down walk the history; Tab completes
// the last word (command names, object paths); Escape closes.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/font.h"
#include "app/window/ui_renderer.h"
#include "engine/core/log.h"

namespace app::window {

class ConsoleOverlay {
public:
    ConsoleOverlay();

    bool is_open() const { return open_; }
    void set_open(bool open) { open_ = open; }

    // Typing (UTF-8 text) and editing keys (SDL scancodes).
    void type(std::string_view utf8);
    void key(int sdl_scancode);
    // Lines entered since the last call, oldest first (moved into `out`).
    void take_commands(std::vector<std::string>& out);

    // Moves the log lines written since the last call into the scrollback.
    void collect_log();
    void draw(UiRenderer& ui, FontLibrary& fonts, int screen_width, int screen_height);

    const std::string& input() const { return input_; }
    // Tab: the input line completed (the frontend asks the console).
    std::function<std::string(std::string_view line)> completer;
    static constexpr size_t scrollback = 200;

private:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    bool open_ = false;
    std::string input_;
    size_t cursor_ = 0;  // byte offset in input_
    std::vector<std::string> history_;
    size_t history_pos_ = 0;
    std::vector<std::string> commands_;
    std::deque<Line> lines_;
    std::unique_ptr<engine::LogCapture> capture_;
};

}  // namespace app::window
