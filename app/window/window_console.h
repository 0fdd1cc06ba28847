#pragma once
// What the window's console commands share: the frontend they need (headless
// they refuse) and the last drawn frame. Each group of commands installs
// itself from install_window_commands (frontend.h).
#include <string_view>

#include "app/window/frontend.h"

namespace app::window {

// The open frontend, or the DataError "<command> needs the window ...".
Frontend& console_frontend(std::string_view command);
// The same, once a frame has been drawn (DataError "<command>: no frame drawn yet ...").
Frontend& console_frame(std::string_view command);

void install_pixel_checks();
void install_window_input_commands();

}  // namespace app::window
