#pragma once

#include <QString>

#include <functional>
#include <optional>

// The display the window needs, looked for before the application object is made: without one,
// Qt's own last word is to reinstall the program, which is not what is wrong.
namespace DisplayCheck {

// The environment as the check reads it (a variable's value, empty when unset).
using Environment = std::function<QString(const char* name)>;
QString ProcessEnvironment(const char* name);

// What the user is told when the window system Qt would use (the "-platform" argument, else
// QT_QPA_PLATFORM, else X11 and Wayland) needs a display and none is named: neither DISPLAY nor
// WAYLAND_DISPLAY set, and no Wayland display at its default place in XDG_RUNTIME_DIR. Nothing
// when a display is named (whether it answers is Qt's to say) or the platform needs none.
std::optional<QString> MissingDisplay(int argc, const char* const* argv, const Environment& environment = ProcessEnvironment);

} // namespace DisplayCheck
