// Whether the desktop program can show its window at all, asked before Qt
// is started: without a display Qt ends the program with an English
// message and a core dump ("Reinstalling the application may fix this
// problem"), which tells a user nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quendrik::ui {

// The environment as the check reads it: a variable's value, empty when
// it is not set.
using EnvironmentReader = std::function<std::string(const std::string& name)>;

// The German message for a start without any display, naming what is
// missing and how to start the program; empty when a display is named (or
// the user chose a platform that needs none, such as "offscreen" or
// "vnc"). `arguments` are the command line's (a "-platform" choice counts
// like QT_QPA_PLATFORM), `program` the name the program was started by.
// X11 needs DISPLAY; Wayland needs WAYLAND_DISPLAY or Qt's default socket
// "wayland-0" in XDG_RUNTIME_DIR (`socket_exists` says whether a path is
// there).
std::string MissingDisplayMessage(const std::vector<std::string>& arguments,
                                  const EnvironmentReader& environment,
                                  const std::function<bool(const std::string&)>& socket_exists,
                                  const std::string& program);

// The German message for a display that is named but cannot be opened
// (Qt found no platform it could start): names the display variables as
// they are set.
std::string UnreachableDisplayMessage(const EnvironmentReader& environment,
                                      const std::string& program);

}  // namespace quendrik::ui
