/*
 * Builds the German texts for a start without a usable display. MissingDisplayMessage compares the
 * platforms the user chose with the displays the environment names, and returns an empty string as
 * soon as one of them could work. UnreachableDisplayMessage checks nothing and only quotes the
 * variables as they are set. Both end with the same advice from HowToStart. The environment and
 * the socket test come in as functions from the caller, and no state is kept between calls.
 */
#include "ui/display_check.h"

namespace quendrik::ui {

namespace {

// The platforms the user chose ("xcb;wayland" names two), or empty.
std::string ChosenPlatforms(const std::vector<std::string>& arguments,
                            const EnvironmentReader& environment) {
  // Starts after the program name and stops one short of the end, so a last "-platform" without a
  // value is passed over. The first match wins over the environment.
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "-platform" || arguments[i] == "--platform") return arguments[i + 1];
  }
  return environment("QT_QPA_PLATFORM");
}

std::vector<std::string> SplitPlatforms(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  // With "<=" an empty list still runs once; the empty piece is dropped below. "xcb:a;wayland"
  // gives "xcb", then "wayland" from start 6, and start 14 ends the loop.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    // A platform may carry options after a colon ("xcb:...").
    std::string name = list.substr(start, end - start);
    name = name.substr(0, name.find(':'));
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

// How to start the program where there is no desktop.
std::string HowToStart(const std::string& program) {
  return "Starten Sie das Programm in einer Desktop-Sitzung (X11 oder Wayland), "
         "\u00FCber ssh mit \u201Essh -X\u201C, oder auf einem virtuellen Bildschirm:\n"
         "  xvfb-run -a " +
         program + "\n(Paket xvfb).\n";
}

}  // namespace

std::string MissingDisplayMessage(const std::vector<std::string>& arguments,
                                  const EnvironmentReader& environment,
                                  const std::function<bool(const std::string&)>& socket_exists,
                                  const std::string& program) {
  const bool x11 = !environment("DISPLAY").empty();
  const std::string runtime = environment("XDG_RUNTIME_DIR");
  const bool wayland = !environment("WAYLAND_DISPLAY").empty() ||
                       (!runtime.empty() && socket_exists(runtime + "/wayland-0"));
  const std::vector<std::string> chosen = SplitPlatforms(ChosenPlatforms(arguments, environment));
  std::string missing;
  // Also reached for a choice such as ";", which holds no names.
  if (chosen.empty()) {
    if (x11 || wayland) return {};
    missing = "Die Umgebungsvariablen DISPLAY (X11) und WAYLAND_DISPLAY (Wayland) sind leer.";
  } else {
    bool wants_x11 = false;
    bool wants_wayland = false;
    for (const std::string& name : chosen) {
      const bool needs_x11 = name == "xcb";
      // Matches at position 0 only, so "wayland-egl" counts too.
      const bool needs_wayland = name.rfind("wayland", 0) == 0;
      // One name that needs no display settles it, even after an "xcb" that failed.
      if (!needs_x11 && !needs_wayland) return {};  // offscreen, vnc, eglfs, ...: no display
      if ((needs_x11 && x11) || (needs_wayland && wayland)) return {};
      wants_x11 = wants_x11 || needs_x11;
      wants_wayland = wants_wayland || needs_wayland;
    }
    // Quotes the choice uncut, with its options.
    missing = "Gew\u00E4hlt ist die Plattform \u201E" + ChosenPlatforms(arguments, environment) +
              "\u201C, aber ";
    if (wants_x11 && wants_wayland) {
      missing += "DISPLAY (X11) und WAYLAND_DISPLAY (Wayland) sind leer.";
    } else {
      // Every name left here needs X11 or Wayland, so exactly one flag is set.
      missing += wants_x11 ? "DISPLAY (X11) ist leer." : "WAYLAND_DISPLAY (Wayland) ist leer.";
    }
  }
  return "Quendrik Preisliste kann nicht starten: es gibt keine Anzeige f\u00FCr das Fenster.\n" +
         missing + "\n" + HowToStart(program);
}

std::string UnreachableDisplayMessage(const EnvironmentReader& environment,
                                      const std::string& program) {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const std::string value = environment(name);
    if (!value.empty()) named += std::string(named.empty() ? "" : ", ") + name + "=" + value;
  }
  return "Quendrik Preisliste kann nicht starten: die Anzeige f\u00FCr das Fenster "
         "l\u00E4sst sich nicht \u00F6ffnen (" +
         (named.empty() ? std::string("keine Anzeige gesetzt") : named) +
         ").\nL\u00E4uft der X-Server bzw. der Wayland-Compositor, und darf dieser Benutzer "
         "ihn benutzen?\n" +
         HowToStart(program);
}

}  // namespace quendrik::ui
