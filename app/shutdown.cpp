/*
 * Ends a run by saving the contacts, then putting window place and settings into state.ini, which
 * is saved once at the end; a failed save leads to a warning or the system's error box.
 */
#include "app/shutdown.h"

#include "app/contacts.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/system.h"

namespace quendrik {

bool ShutDown(AppState& state, UserInterface& ui, const ClosingWindow& window) {
  SaveContacts(state, ui);
  IniStore& ini = state.ini;
  // Otherwise the place already held in the store is left as it is.
  if (!window.geometry.minimised && !window.geometry.maximised) {
    ini.currentSection = kMainWinSection;
    ini.IniInt(kIniWrite, "left", window.geometry.left);
    ini.IniInt(kIniWrite, "top", window.geometry.top);
    ini.IniInt(kIniWrite, "height", window.geometry.innerHeight);
  }
  const Settings& s = state.settings;
  ini.currentSection = kSettingsSection;
  // LoadSettings reads this key into both netHidden and netHiddenPermanent, so prices hidden for
  // this run only (1 and 0) store 0 and show again at the next start.
  ini.IniInt(kIniWrite, "NurBrutto", s.netHiddenPermanent);
  ini.IniInt(kIniWrite, "ListBrutto", s.listGross);
  ini.IniInt(kIniWrite, "Vhaus", window.branch);
  ini.Access(kIniWrite, "zHd", window.attention);
  ini.IniInt(kIniWrite, "Editor", s.editorChoice);
  ini.Access(kIniWrite, "EditProg", s.editorProgram);
  ini.IniInt(kIniWrite, "Kontakt", s.contactIndex);
  if (!s.orderFolder.empty()) ini.Access(kIniWrite, "Bestellordner", s.orderFolder);
  // Written once it was chosen, so that the files of users who never chose
  // it stay as they were, and kept up to date from then on.
  if (s.outputWindows1252 != 0 || !ini.Access(kIniRead, "AusgabeWindows1252", "").empty()) {
    ini.IniInt(kIniWrite, "AusgabeWindows1252", s.outputWindows1252);
  }
  if (ini.Save()) return true;
  if (ini.keptAsRead) {
    ui.ShowMessage(kSettingsNotSaved + ini.path + kSettingsEncodingUnwritable,
                   MessageKind::Warning);
    return false;
  }
  ReportLastError(ui, ini.path, LastSystemError());
  return false;
}

void ReportLastError(UserInterface& ui, const std::string& path, int error_code) {
  // With code 0 no box appears, yet ShutDown still returns false.
  if (error_code == 0) return;
  ui.ShowErrorBox("Fehler", SystemErrorText(error_code) + "\r\n" + path);
}

}  // namespace quendrik
