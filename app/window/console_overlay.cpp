/*
 * A command line editor with a log view above it. type() and key() edit input_; Return queues the
 * line in commands_ for take_commands() and echoes it into lines_, where collect_log() adds the
 * captured log and from which draw() paints. cursor_ is a byte offset into input_ that has to stay
 * at the start of a UTF-8 character or at the end, so moves and deletions go through the two
 * stepping helpers.
 */
#include "app/window/console_overlay.h"

#include <SDL.h>

#include <algorithm>

namespace app::window {

using engine::Color;
using engine::TextAlignment;

namespace {

// Steps over one UTF-8 character.
size_t next_char(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) ++i;
    return i;
}
// Backs over continuation bytes to a leading byte: behind a two-byte character at the start, i
// goes 2, 1, 0, so Backspace removes both bytes together.
size_t previous_char(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80) --i;
    return i;
}

}  // namespace

ConsoleOverlay::ConsoleOverlay() : capture_(std::make_unique<engine::LogCapture>()) {}

void ConsoleOverlay::type(std::string_view utf8) {
    std::string text;
    for (char c : utf8)
        if (c != '`') text += c;  // the toggle key's character stays out of the line
    input_.insert(cursor_, text);
    cursor_ += text.size();
}

void ConsoleOverlay::key(int sc) {
    switch (sc) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (!input_.empty()) {
                commands_.push_back(input_);
                // Only a repeat of the newest entry is left out: a, a, b, a is kept as a, b, a.
                if (history_.empty() || history_.back() != input_) history_.push_back(input_);
                lines_.push_back({engine::LogLevel::info, "> " + input_});
            }
            // A position equal to the size stands for the fresh line below the newest entry.
            history_pos_ = history_.size();
            input_.clear();
            cursor_ = 0;
            break;
        case SDL_SCANCODE_TAB:
            // The completer is given the whole line and its result replaces it, so it runs only
            // with the cursor at the end.
            if (completer && cursor_ == input_.size()) {
                input_ = completer(input_);
                cursor_ = input_.size();
            }
            break;
        case SDL_SCANCODE_BACKSPACE:
            if (cursor_ > 0) {
                size_t p = previous_char(input_, cursor_);
                input_.erase(p, cursor_ - p);
                cursor_ = p;
            }
            break;
        case SDL_SCANCODE_DELETE:
            if (cursor_ < input_.size())
                input_.erase(cursor_, next_char(input_, cursor_) - cursor_);
            break;
        case SDL_SCANCODE_LEFT:
            cursor_ = previous_char(input_, cursor_);
            break;
        case SDL_SCANCODE_RIGHT:
            cursor_ = next_char(input_, cursor_);
            break;
        case SDL_SCANCODE_HOME:
            cursor_ = 0;
            break;
        case SDL_SCANCODE_END:
            cursor_ = input_.size();
            break;
        case SDL_SCANCODE_UP:
            if (history_pos_ > 0) {
                input_ = history_[--history_pos_];
                cursor_ = input_.size();
            }
            break;
        case SDL_SCANCODE_DOWN:
            // With three entries, Down at position 1 shows the newest and at 2 clears the line.
            // Adding 1 to the position, not taking it from the size, avoids unsigned wrap-around
            // when history_ is empty.
            if (history_pos_ + 1 < history_.size()) {
                input_ = history_[++history_pos_];
            } else {
                history_pos_ = history_.size();
                input_.clear();
            }
            cursor_ = input_.size();
            break;
        case SDL_SCANCODE_ESCAPE:
            open_ = false;
            break;
        default:
            break;
    }
}

void ConsoleOverlay::take_commands(std::vector<std::string>& out) {
    out.clear();
    // Swapping with the emptied vector hands each command over once.
    std::swap(out, commands_);
}

void ConsoleOverlay::collect_log() {
    if (capture_->lines().empty()) return;
    for (const engine::LogLine& l : capture_->lines()) lines_.push_back({l.level, l.text});
    // Cleared after copying, so the next call doesn't add the same lines again. Echoed commands
    // count towards scrollback too.
    capture_->clear();
    while (lines_.size() > scrollback) lines_.pop_front();
}

void ConsoleOverlay::draw(UiRenderer& ui, FontLibrary& fonts, int w, int h) {
    if (!open_) return;
    FontAtlas& atlas = fonts.atlas("Mono", 15);
    float lh = std::ceil(atlas.line_height());
    // A window 720 high gives a panel of 324; the minimum keeps three text rows on very low
    // windows.
    float height = std::max(std::floor(float(h) * 0.45f), lh * 3 + 16);
    float top = float(h), bottom = top - height;
    ui.rect(0, bottom, float(w), height, Color{0.02f, 0.03f, 0.05f, 0.86f});
    ui.rect(0, bottom, float(w), 2, Color{0.9f, 0.55f, 0.1f, 1});

    // The input line at the bottom of the panel, the log above it, newest lowest.
    float x = 10, y = bottom + 8;
    std::string shown = "> " + input_;
    ui.text(atlas, shown, x, y, float(w) - 20, lh, TextAlignment::LowerLeft, Color{1, 1, 1, 1},
            false);
    float caret = x;
    std::vector<uint32_t> cps;
    // The 2 counts the bytes of the "> " prompt: with ab typed and cursor_ at 1, the caret goes
    // behind the width of "> a".
    decode_utf8(std::string_view(shown).substr(0, 2 + cursor_), cps);
    for (uint32_t c : cps) caret += atlas.advance(c);
    ui.rect(std::round(caret), y + 1, 2, lh - 2, Color{0.9f, 0.55f, 0.1f, 1});

    float line_y = y + lh + 4;
    // Climbs from the newest line and stops before one that wouldn't fit whole under the top edge.
    for (auto it = lines_.rbegin(); it != lines_.rend() && line_y + lh <= top; ++it) {
        Color c{0.82f, 0.85f, 0.9f, 1};
        if (it->level == engine::LogLevel::warning) c = {1.0f, 0.85f, 0.35f, 1};
        if (it->level == engine::LogLevel::error || it->level == engine::LogLevel::fault)
            c = {1.0f, 0.45f, 0.4f, 1};
        ui.text(atlas, it->text, x, line_y, float(w) - 20, lh, TextAlignment::LowerLeft, c, false);
        line_y += lh;
    }
}

}  // namespace app::window
