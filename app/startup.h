// Start-up without windows: the folders, the user name, the date, the
// installation of a discount file named on the command line, the choice of
// the discount file, the settings and the loading of the catalogue in its
// fixed order, the end messages, and the windowless part of opening the
// main window.
//
// Every step takes what it depends on (environment values, names, answers
// of the user) as parameters, so that each can be run on its own. The
// desktop program runs them in this order:
//
//   BeginStart (argument made absolute, SettleFolders, current folder =
//   DataFolder, UserName),
//   discount file installation (InstallDiscountFile, when the argument is a
//   discount file), single instance, LoadCatalogue, then either the main
//   window with FinishStart or the end step with EndStart.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/state.h"
#include "catalog/file_names.h"
#include "screen/ui.h"
#include "platform/system.h"
#include "platform/whole_file.h"
#include "settings/ini_store.h"

namespace quendrik {

inline constexpr size_t kMaxUserNameLength = 31;
inline constexpr const char* kDefaultUserName = "Benutzer";
inline constexpr const char* kDataSubfolder = "Quendrik Preisliste/";
inline constexpr const char* kSettingsSection = "Settings";

inline constexpr const char* kDiscountFilePattern = "*.ESK";

// The texts of start-up.
inline constexpr const char* kInstallQuestion =
    "Die Rabattdatei wird in Ihrem Quendrik-Ordner gespeichert\r";
inline constexpr const char* kInstallFailed = "Bitte Datei von Hand im Quendrik-Ordner speichern\r";
inline constexpr const char* kInstallLater =
    "Die neuen Daten werden mit dem nächsten Öffnen\rder Quendrik Preisliste berücksichtigt";
inline constexpr const char* kStartQuestion = "Quendrik Preisliste jetzt starten?";
inline constexpr const char* kInvalidDiscountFile = "Ungültige Rabattdatei";
// A discount file that the installation does not take: kNotTaken, its path,
// then the reason.
inline constexpr const char* kNotTaken = "Die Rabattdatei\n";
inline constexpr const char* kNotTakenInvalid =
    "\nwird nicht \u00FCbernommen: sie ist keine g\u00FCltige Rabattdatei.";
inline constexpr const char* kNotTakenNotPlain =
    "\nwird nicht \u00FCbernommen: sie ist keine gew\u00F6hnliche Datei.";
inline constexpr const char* kNotTakenChanged =
    "\nwird nicht \u00FCbernommen: sie hat sich beim Kopieren ver\u00E4ndert.";
inline constexpr const char* kInvalidArticleFile = "Ungültiges Artikeldateiformat";
// A group file of more than kMaxGroupLines lines (catalog/file_names.h)
// is named among the missing files with kTooManyGroupLines.
inline constexpr const char* kTooManyGroupLines = " (mehr als 50.000 Zeilen)";
inline constexpr const char* kIncomplete = "Quendrik-Preisliste nicht vollständig!\nEs fehlt: ";

// The two folders that decide where a protected installation keeps its
// data, already completed by their defaults.
struct StartupEnvironment {
  std::string programData;   // PROGRAMDATA, else the user's data folder
  std::string programFiles;  // PROGRAMFILES, else "/opt/"
};

// How LoadCatalogue ended.
enum class LoadOutcome {
  Ready,                // everything loaded and checked
  InvalidDiscountFile,  // the customer number does not fit the branch marker
  InvalidArticleFile,   // the first line of the article file is not 119 characters
  MissingFiles,         // a required file is missing (state.missingFiles)
  UnfinishedSwitch,     // a switch of the catalogue's files could not be
                        // completed or undone (state.switchProblem)
};

// Which discount file the loading uses.
struct DiscountChoice {
  std::string path;       // the file named on the command line; empty: chosen in DataFolder
  bool none = false;      // no discount file at all (list prices)
};

// The system's temporary folder, ending with "/".
std::string TempFolderPath();

// The folder of the running program file, ending with "/".
std::string ProgramFolderPath();

// PROGRAMDATA and PROGRAMFILES from the environment. An unset (or empty)
// PROGRAMDATA gives the user's data folder ($XDG_DATA_HOME, else
// $HOME/.local/share; empty when neither is known); an unset PROGRAMFILES
// gives "/opt/".
StartupEnvironment ReadStartupEnvironment();

// The data folder for a program in `program_folder` (ending with "/"): the
// program folder itself, unless programData is not empty and either the
// program folder begins with programFiles (both completed with "/" and
// compared in lower case) or the user cannot write into the program
// folder (`program_folder_writable` false: installed into a read-only
// place); then programData + "Quendrik Preisliste/", which is created with
// its parents (a failure is not reported).
std::string DataFolderFor(const std::string& program_folder, const StartupEnvironment& env,
                          bool program_folder_writable);
// The same, with the program folder's writability asked of the system.
std::string DataFolderFor(const std::string& program_folder, const StartupEnvironment& env);

// The folder of the output files (TempFolder), which hold the customer's
// prices and so must be the user's alone: `runtime_folder` +
// "quendrik/" when `runtime_folder` ($XDG_RUNTIME_DIR) is not empty and is
// a private folder of the user (FolderIsPrivate) and "quendrik/" in it is
// or becomes one; else `temp_folder` + "quendrik-" + the user id + "/" when
// that is or becomes a private folder; else a new private folder
// "quendrik-<uid>-XXXXXX" under `temp_folder` (one planted by someone else
// is never used); else `fallback` (the data folder). Ends with "/".
std::string PrivateOutputFolder(const std::string& runtime_folder, const std::string& temp_folder,
                                const std::string& fallback);

// Sets tempFolder (the private output folder under $XDG_RUNTIME_DIR or the
// system's temporary folder), programFolder (completed with "/") and
// dataFolder of `state`. Does not change the current folder.
void SettleFolders(AppState& state, const std::string& program_folder,
                   const StartupEnvironment& env);

// `argument` as a path that still names the same file after the current
// folder changes: a relative path is put after `start_folder` (the current
// folder when the program started, ending with "/"); an empty or absolute
// argument, or an unknown start folder, leaves it as it is.
std::string AbsoluteArgument(const std::string& argument, const std::string& start_folder);

// The first steps of every start: the time of the start noted
// (state.startedAt), the command-line argument made absolute against the
// current folder, the folders settled, DataFolder made the current folder
// (a failure is ignored) and UserName from `signed_in`.
// Returns the absolute argument, the discount file the rest of start-up
// uses.
std::string BeginStart(AppState& state, const std::string& program_folder,
                       const StartupEnvironment& env, const std::string& signed_in,
                       const std::string& argument);

// The user name for the settings and order files: `signed_in` as the system
// gave it, or "Benutzer" when it is empty or longer than 31 characters.
std::string UserNameFrom(const std::string& signed_in);

// `date` as "dd.MM.yyyy".
std::string TodayTextFor(const CalendarDate& date);

// Whether a command-line argument is to be installed as a discount file:
// not empty and its extension (after the last "." of the file name) is
// "esk" in lower case.
bool IsDiscountFileArgument(const std::string& argument);

// Installs the discount file `argument` into `data_folder` (ending with
// "/"), asking the user. When the argument's folder differs from the data
// folder (compared in lower case) the user is told that the file will be
// saved there (OK/Cancel). OK first checks the file as start-up will read
// it: a plain file whose header reads as a discount file and, when the
// branch file `branch_file` can be read, whose customer number fits its
// branch marker (without it only the rest is checked; start-up then misses
// the branch file anyway). A file that is not plain, or no valid discount
// file, is not copied: the user is told which file and why, and the result
// is false (this run would refuse the same file at once). Otherwise it is
// copied over a file of the same name, which only the whole copy replaces:
// a copy whose source changed while it was copied (the size is compared
// after the copy) is dropped and named with that reason, any other failed
// copy warns to save the file by hand; either leaves the installed file as
// it was and no partial file behind. A successful copy while
// `another_instance_runs` informs that the next start takes the new data;
// after a failed copy or that note no start question follows. Otherwise
// (Cancel, a copy without another instance, or the same folder) the user
// is asked "Quendrik Preisliste jetzt starten?".
// Returns true when start-up goes on, false when the process is to end at
// once (a refused file, or any answer but Yes to the start question). The
// argument stays the discount file of this run in every case.
// `faults`: tests only, for the copy.
bool InstallDiscountFile(const std::string& argument, const std::string& data_folder,
                         UserInterface& ui, bool another_instance_runs,
                         const std::string& branch_file = std::string(),
                         WriteFaults* faults = nullptr);

// The discount file among `names` (a folder listing, in any order), taken
// sorted by name in byte order so that every machine chooses the same: the
// first name that begins with a digit, else the last name; empty when there
// are no names.
std::string ChooseDiscountFileName(std::vector<std::string> names);

// The discount file of `data_folder` (ending with "/"): the folder + the
// name ChooseDiscountFileName picks among its "*.ESK" files (letter case
// ignored); the folder itself when no file matches; empty when the folder
// cannot be listed.
std::string ChooseDiscountFile(const std::string& data_folder);

// Reads the settings from `ini` (section "Settings") into `settings`:
// "ListBrutto" into listGross, "NurBrutto" into netHidden and
// netHiddenPermanent, "Editor", "EditProg", "Kontakt", "KontaktEdit";
// missing keys give 0 or the empty text. Leaves ini.currentSection at
// "Settings".
void LoadSettings(IniStore& ini, Settings& settings);

// Runs the loading steps on `state`, whose folders and userName are set:
// the temporary files that killed writers left in DataFolder and
// TempFolder removed (platform/stray_files.h; only when state.startedAt
// is known), settings (DataFolder + UserName + ".ini", read and closed), today's date,
// notices, branch file (missing: " Quendrik.dat" appended to missingFiles),
// contacts, discount header (the file `choice` names, else the one
// ChooseDiscountFile finds; none with choice.none), the switch of the
// article and group files that a killed build left completed or undone
// (FinishFileSwitch; when neither can be done, or its journal is refused,
// the loading ends with UnfinishedSwitch and state.switchProblem says which
// files, so that the program never runs on a mixed pair), product groups
// (missing: " Wgruppen.str"; more than kMaxGroupLines lines:
// " Wgruppen.str (mehr als 50.000 Zeilen)"), the discount file check, and the article file
// (missing: " Artikel.dat"). The check of the discount file and of the
// article file's first line end the loading at once with their outcome;
// missing files give MissingFiles after all steps ran. On Ready the
// article file is open and the discount file waits for its body.
// `screen_step`, when given, runs after the discount header and before the
// product groups: the desktop program loads its fonts, cursor, icon and
// work area there.
LoadOutcome LoadCatalogue(AppState& state, const DiscountChoice& choice,
                          const std::function<void()>& screen_step = {});

// "Quendrik-Preisliste nicht vollständig!\nEs fehlt: " + missing_files.
std::string MissingFilesMessage(const std::string& missing_files);

// The warnings of the end step, in the order they are shown: the warning of
// a failed check first (for the discount file "Ungültige Rabattdatei" and,
// on a line of its own, `discount_path` when it is given), then the
// missing files when there are any, followed by kCatalogueFolderHelp with
// `catalogue_folder` when that is given.
std::vector<std::string> EndMessages(LoadOutcome outcome, const std::string& missing_files,
                                     const std::string& discount_path = std::string(),
                                     const std::string& catalogue_folder = std::string());

// After the missing files: where the wholesaler's files belong and what to
// do; the folder goes between the two parts.
inline constexpr const char* kCatalogueFolderHelp =
    "\n\nDie Dateien des Gro\u00DFh\u00E4ndlers werden in diesem Ordner erwartet:\n";
inline constexpr const char* kCatalogueFolderNextStep =
    "\nBitte kopieren Sie sie dorthin (oder installieren Sie den Katalog Ihres "
    "Gro\u00DFh\u00E4ndlers) und starten Sie das Programm erneut.";

// The end step: shows EndMessages as warnings (for UnfinishedSwitch
// state.switchProblem) and closes the article file.
// The desktop program gives `catalogue_folder`, the place of the
// wholesaler's files, which the missing files' warning then names.
void EndStart(AppState& state, UserInterface& ui, LoadOutcome outcome,
              const std::string& catalogue_folder = std::string());

// The process's exit code after a start-up that ended with `outcome`: 0
// for Ready (the user declined to start, or another instance runs), 1 when
// the catalogue is missing or unusable.
int ExitCodeFor(LoadOutcome outcome);

// The windowless part of opening the main window after a Ready load: reads
// the discount body, fills the group tree with the article count, shows the
// first tab and selects the root group.
void FinishStart(AppState& state, UserInterface& ui);

}  // namespace quendrik
