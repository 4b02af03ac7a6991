#pragma once
// The fatal start-up message box.
#include <string_view>

namespace korvane::shell {

// A modal error box with one OK button; returns when it is dismissed. Shown
// only when GTK has a display and neither text holds a NUL character.
void show_startup_error(std::string_view title, std::string_view message, bool have_display);

}  // namespace korvane::shell
