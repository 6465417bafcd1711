// The per-user INI file: loaded, the settings and window position read,
// every access code used, saved and loaded again. What the program wrote
// and every key the file held must read back the same after the save.
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "fuzz/fuzz_support.h"
#include "settings/ini_store.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

namespace {

struct KeyValue {
  std::string section;
  std::string key;
  std::string value;
};

// Every key line of `ini` with the value a read of its section and key
// gives (the first match wins, as for the program).
std::vector<KeyValue> ReadEveryKey(IniStore& ini) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  for (const IniLine& line : ini.lines) {
    if (line.kind == IniLineKind::Section) section = line.value;
    if (line.kind == IniLineKind::Key) names.emplace_back(section, line.key);
  }
  std::vector<KeyValue> values;
  for (auto& [section_name, key] : names) {
    ini.currentSection = section_name;
    std::string value = ini.Access(kIniRead, key, "\x01(default)");
    values.push_back({section_name, key, std::move(value)});
  }
  return values;
}

// The first section named in the file, for the access codes to work on.
std::string FirstSectionName(const IniStore& ini) {
  for (const IniLine& line : ini.lines) {
    if (line.kind == IniLineKind::Section) return line.value;
  }
  return "Settings";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniStore ini;
  ini.LoadBytes(AsText(data, size));

  // Start-up reads, then the program's own writes at the end of a run.
  Settings settings;
  LoadSettings(ini, settings);
  ScreenMetrics screen;
  screen.workAreaWidth = 1920;
  screen.workAreaHeight = 1080;
  screen.captionHeight = 30;
  InitialMainWindowGeometry(ini, screen, 800);
  ReadOrderFormSettings(ini);

  // Every access code once, on a section the file names.
  const std::string first = FirstSectionName(ini);
  ini.currentSection = first;
  ini.Access(kIniRead, "?", "");
  ini.Access(kIniWrite, "Neu", "1");
  ini.Access(kIniDelete, "Neu", "");
  ini.currentSection = "Leeren";
  ini.Access(kIniWrite, "a", "1");
  ini.Access(kIniDelete, "*", "");
  ini.Access(kIniRenameSection, "", "Umbenannt");
  ini.Access(kIniDeleteSection, "", "");

  ini.currentSection = "Settings";
  ini.IniInt(kIniWrite, "ListBrutto", settings.listGross);
  ini.IniInt(kIniWrite, "Editor", settings.editorChoice);
  ini.Access(kIniWrite, "EditProg", settings.editorProgram);
  ini.currentSection = "MainWin";
  ini.IniInt(kIniWrite, "left", -32);
  ini.IniInt(kIniWrite, "height", 2147483647);

  const std::vector<KeyValue> before = ReadEveryKey(ini);
  const std::string saved = ini.Bytes();

  IniStore again;
  again.LoadBytes(saved);
  if (again.format != ini.format) PropertyFailed("encoding changed by a save");
  for (const KeyValue& kv : before) {
    again.currentSection = kv.section;
    if (again.Access(kIniRead, kv.key, "\x01(default)") != kv.value) {
      PropertyFailed("a key reads differently after a save");
    }
  }
  if (again.Bytes() != saved) PropertyFailed("a second save writes different bytes");
  return 0;
}
