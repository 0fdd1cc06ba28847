// The in-game console's line editing: typing, UTF-8 aware deletion and cursor
// moves, entering lines and walking the history, Escape closing, the toggle
// key's character kept out; and the keys SDL reports by position.
#include "app/window/console_overlay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/sdl_input.h"

namespace {

using app::window::ConsoleOverlay;
using platform::input::Key;

// Input goes through two doors: `type` takes text and `key` takes scancodes, and both act at one
// cursor inside the line being edited.
TEST(ConsoleOverlay, EditsAndEntersLines) {
    ConsoleOverlay c;
    c.set_open(true);
    // The trailing backtick is the toggle key's character and must be dropped, while the é arrives
    // as the two bytes c3 a9.
    c.type("echo h\xc3\xa9llo`");
    EXPECT_EQ(c.input(), "echo h\xc3\xa9llo");
    // Three moves left from the end pass o, l and l, leaving the cursor just behind the é.
    c.key(SDL_SCANCODE_LEFT);
    c.key(SDL_SCANCODE_LEFT);
    c.key(SDL_SCANCODE_LEFT);
    c.key(SDL_SCANCODE_BACKSPACE);  // removes the two-byte é whole
    EXPECT_EQ(c.input(), "echo hllo");
    // Typing inserts at the cursor, so "hllo" becomes "hello" rather than "hlloe".
    c.type("e");
    c.key(SDL_SCANCODE_END);
    c.key(SDL_SCANCODE_RETURN);
    c.type("frames 2");
    c.key(SDL_SCANCODE_RETURN);
    c.key(SDL_SCANCODE_RETURN);  // an empty line enters nothing
    std::vector<std::string> lines;
    c.take_commands(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"echo hello", "frames 2"}));
    // Taking the commands empties the queue, and a second take must also clear the two lines still
    // held in the caller's vector.
    c.take_commands(lines);
    EXPECT_TRUE(lines.empty());
}

TEST(ConsoleOverlay, HistoryAndEscape) {
    ConsoleOverlay c;
    c.set_open(true);
    for (const char* line : {"one", "two"}) {
        c.type(line);
        c.key(SDL_SCANCODE_RETURN);
    }
    c.key(SDL_SCANCODE_UP);
    EXPECT_EQ(c.input(), "two");
    // "one" is the oldest line, so the second of these two presses has nowhere to go and stays
    // there instead of wrapping or blanking the input.
    c.key(SDL_SCANCODE_UP);
    c.key(SDL_SCANCODE_UP);
    EXPECT_EQ(c.input(), "one");
    c.key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(c.input(), "two");
    // Going down past the newest line returns to an empty input.
    c.key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(c.input(), "");
    c.key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(c.is_open());
}

TEST(SdlKeys, KeysByPosition) {
    struct Case {
        int scancode;
        std::optional<Key> key;
    };
    // Keypad Enter shares a key with the main Return, and Caps Lock stands for a scancode that has
    // no key.
    const Case cases[] = {
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_9, Key::Digit9},
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_GRAVE, Key::Backquote},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_UP, Key::UpArrow},
        {SDL_SCANCODE_KP_ENTER, Key::Return},
        {SDL_SCANCODE_CAPSLOCK, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::window::key_from_scancode(c.scancode), c.key) << c.scancode;
}

}  // namespace
