#pragma once
// Key identities of the touch-input package. Keys are named as scene data and
// the console write them ("R", "LeftShift", "Escape", "Space", "A".."Z",
// "0".."9", "UpArrow", "Return", "Backquote", "Mouse0"...); lookups ignore case.
// The mouse buttons are keys too, and so is each notch of the mouse wheel
// ("WheelUp", "WheelDown": down for one frame, up the next).
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::input {

// clang-format off
#define FIRETEAM_INPUT_KEYS(X)                                                                     \
    X(A, "A") X(B, "B") X(C, "C") X(D, "D") X(E, "E") X(F, "F") X(G, "G") X(H, "H") X(I, "I")       \
    X(J, "J") X(K, "K") X(L, "L") X(M, "M") X(N, "N") X(O, "O") X(P, "P") X(Q, "Q") X(R, "R")       \
    X(S, "S") X(T, "T") X(U, "U") X(V, "V") X(W, "W") X(X, "X") X(Y, "Y") X(Z, "Z")                 \
    X(Digit0, "0") X(Digit1, "1") X(Digit2, "2") X(Digit3, "3") X(Digit4, "4") X(Digit5, "5")       \
    X(Digit6, "6") X(Digit7, "7") X(Digit8, "8") X(Digit9, "9")                                     \
    X(Space, "Space") X(Return, "Return") X(Escape, "Escape") X(Backspace, "Backspace")             \
    X(Tab, "Tab") X(Backquote, "Backquote") X(Minus, "Minus") X(Equals, "Equals")                   \
    X(LeftBracket, "LeftBracket") X(RightBracket, "RightBracket") X(Backslash, "Backslash")         \
    X(Semicolon, "Semicolon") X(Quote, "Quote") X(Comma, "Comma") X(Period, "Period")               \
    X(Slash, "Slash") X(LeftShift, "LeftShift") X(RightShift, "RightShift")                         \
    X(LeftControl, "LeftControl") X(RightControl, "RightControl") X(LeftAlt, "LeftAlt")             \
    X(RightAlt, "RightAlt") X(UpArrow, "UpArrow") X(DownArrow, "DownArrow")                         \
    X(LeftArrow, "LeftArrow") X(RightArrow, "RightArrow") X(Insert, "Insert") X(Delete, "Delete")   \
    X(Home, "Home") X(End, "End") X(PageUp, "PageUp") X(PageDown, "PageDown") X(F1, "F1")           \
    X(F2, "F2") X(F3, "F3") X(F4, "F4") X(F5, "F5") X(F6, "F6") X(F7, "F7") X(F8, "F8")             \
    X(F9, "F9") X(F10, "F10") X(F11, "F11") X(F12, "F12") X(Mouse0, "Mouse0")                       \
    X(Mouse1, "Mouse1") X(Mouse2, "Mouse2") X(WheelUp, "WheelUp") X(WheelDown, "WheelDown")
// clang-format on

enum class Key : uint8_t {
#define FIRETEAM_INPUT_KEY_ENUM(id, name) id,
    FIRETEAM_INPUT_KEYS(FIRETEAM_INPUT_KEY_ENUM)
#undef FIRETEAM_INPUT_KEY_ENUM
};

inline constexpr int key_count = int(Key::WheelDown) + 1;

std::string_view key_name(Key key);
// The key of a name (case ignored), or none.
std::optional<Key> key_from_name(std::string_view name);
// The mouse button key of a button number 0..2.
constexpr Key mouse_button_key(int button) {
    return Key(int(Key::Mouse0) + button);
}

}  // namespace platform::input
