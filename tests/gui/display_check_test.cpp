// A start without a display: a German message that names what is missing
// and how to start the program, exit code 1, no abort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "support/program_run.h"
#include "ui/display_check.h"

namespace quendrik::testing {
namespace {

struct DisplayCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::vector<std::string> arguments;
  bool waylandSocket;     // XDG_RUNTIME_DIR holds "wayland-0"
  const char* missing;    // a part of the message; nullptr: none
};

const DisplayCase kDisplayCases[] = {
    {"nothing set", {}, {}, false, "DISPLAY (X11) und WAYLAND_DISPLAY (Wayland) sind leer"},
    {"X11", {{"DISPLAY", ":0"}}, {}, false, nullptr},
    {"Wayland", {{"WAYLAND_DISPLAY", "wayland-1"}}, {}, false, nullptr},
    {"Wayland's default socket", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, true, nullptr},
    {"runtime folder without a socket", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, false,
     "sind leer"},
    {"xcb chosen without DISPLAY", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}}, {},
     false, "\u201Excb\u201C, aber DISPLAY (X11) ist leer"},
    {"wayland chosen without it", {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, {}, false,
     "WAYLAND_DISPLAY (Wayland) ist leer"},
    {"one of two chosen there", {{"QT_QPA_PLATFORM", "xcb;wayland"}, {"DISPLAY", ":0"}}, {},
     false, nullptr},
    {"-platform chosen", {}, {"quendrik", "-platform", "xcb"}, false, "\u201Excb\u201C"},
    {"offscreen needs none", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, false, nullptr},
    {"vnc needs none", {}, {"quendrik", "-platform", "vnc"}, false, nullptr},
};

TEST(DisplayCheckTest, NamesWhatIsMissing) {
  for (const DisplayCase& c : kDisplayCases) {
    SCOPED_TRACE(c.name);
    const auto environment = [&c](const std::string& name) {
      const auto it = c.environment.find(name);
      return it == c.environment.end() ? std::string() : it->second;
    };
    const auto socket = [&c](const std::string& path) {
      return c.waylandSocket && path == "/run/user/1000/wayland-0";
    };
    const std::vector<std::string> arguments =
        c.arguments.empty() ? std::vector<std::string>{"quendrik"} : c.arguments;
    const std::string message =
        ui::MissingDisplayMessage(arguments, environment, socket, "/opt/q/quendrik");
    if (!c.missing) {
      EXPECT_EQ(message, "");
      continue;
    }
    EXPECT_NE(message.find(c.missing), std::string::npos) << message;
    EXPECT_NE(message.find("xvfb-run -a /opt/q/quendrik"), std::string::npos) << message;
  }
}

// The variables of the test's own environment, set or cleared for one run
// and put back afterwards.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The real program: with no display at all, and with a display that does
// not answer (no X server on it).
TEST(DisplayCheckTest, TheProgramEndsWithTheMessageAndCodeOne) {
  struct RunCase {
    const char* name;
    const char* display;
    const char* expected;
  };
  const RunCase runs[] = {
      {"no display", nullptr, "es gibt keine Anzeige f\u00FCr das Fenster"},
      {"a display nobody serves", ":97", "l\u00E4sst sich nicht \u00F6ffnen (DISPLAY=:97)"},
  };
  for (const RunCase& run : runs) {
    SCOPED_TRACE(run.name);
    TempFolder tmp;
    ScopedEnvironment environment;
    environment.Set("DISPLAY", run.display);
    environment.Set("WAYLAND_DISPLAY", nullptr);
    environment.Set("QT_QPA_PLATFORM", nullptr);
    environment.Set("XDG_RUNTIME_DIR", tmp.path().c_str());  // no Wayland socket there
    const ProgramRun result = RunProgram(tmp, QUENDRIK_DESKTOP_BIN, {});
    EXPECT_EQ(result.exitCode, 1);  // ended normally: no abort, no core
    EXPECT_NE(result.err.find(run.expected), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Reinstalling"), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace quendrik::testing
