#include "app/startup.h"

#include <algorithm>
#include <string_view>

#include "browse/listing.h"
#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/file_switch.h"
#include "platform/stray_files.h"
#include "platform/whole_file.h"
#include "platform/text.h"
#include "pricing/discount_file.h"

namespace quendrik {

// The system's temporary folder with its "/".
std::string TempFolderPath() { return WithTrailingSlash(SystemTempFolder()); }

// The program file's folder with its "/" (empty when it cannot be found).
std::string ProgramFolderPath() { return WithTrailingSlash(ExecutableFolder()); }

// PROGRAMDATA, else an absolute $XDG_DATA_HOME, else $HOME/.local/share;
// PROGRAMFILES, else "/opt/".
StartupEnvironment ReadStartupEnvironment() {
  StartupEnvironment env;
  env.programData = EnvironmentVariable("PROGRAMDATA");
  if (env.programData.empty()) {
    const std::string xdg = EnvironmentVariable("XDG_DATA_HOME");
    if (StartsWith(xdg, "/")) {
      env.programData = xdg;
    } else {
      const std::string home = EnvironmentVariable("HOME");
      if (!home.empty()) env.programData = WithTrailingSlash(home) + ".local/share";
    }
  }
  env.programFiles = EnvironmentVariable("PROGRAMFILES");
  if (env.programFiles.empty()) env.programFiles = "/opt/";
  return env;
}

// The program folder, or programData + "Quendrik Preisliste/" (created) for
// a program installed under programFiles or in a folder the user cannot
// write. An empty programFiles names no folder, so nothing counts as
// installed under it.
std::string DataFolderFor(const std::string& program_folder, const StartupEnvironment& env,
                          bool program_folder_writable) {
  if (env.programData.empty()) return program_folder;
  bool protected_folder = !program_folder_writable;
  if (!env.programFiles.empty()) {
    const std::string files = ToLowerText(WithTrailingSlash(env.programFiles));
    if (StartsWith(ToLowerText(program_folder), files)) protected_folder = true;
  }
  if (!protected_folder) return program_folder;
  const std::string folder = WithTrailingSlash(env.programData) + kDataSubfolder;
  MakeFolderPath(folder);  // a failure shows later, when something is written there
  return folder;
}

std::string DataFolderFor(const std::string& program_folder, const StartupEnvironment& env) {
  return DataFolderFor(program_folder, env, FolderIsWritable(program_folder));
}

// The first private folder of: the runtime folder's "quendrik/", the
// temporary folder's "quendrik-<uid>/", a new unique one there, the
// fallback.
std::string PrivateOutputFolder(const std::string& runtime_folder, const std::string& temp_folder,
                                const std::string& fallback) {
  if (!runtime_folder.empty() && FolderIsPrivate(runtime_folder)) {
    const std::string folder = WithTrailingSlash(runtime_folder) + "quendrik/";
    if (MakePrivateFolder(folder)) return folder;
  }
  const std::string prefix = WithTrailingSlash(temp_folder) + "quendrik-" + UserIdText();
  if (MakePrivateFolder(prefix + "/")) return prefix + "/";
  const std::string unique = MakeUniquePrivateFolder(prefix + "-");
  if (!unique.empty()) return unique;
  return fallback;
}

// Settles the program and data folders, then the private output folder.
void SettleFolders(AppState& state, const std::string& program_folder,
                   const StartupEnvironment& env) {
  state.programFolder = WithTrailingSlash(program_folder);
  state.dataFolder = DataFolderFor(state.programFolder, env);
  state.tempFolder = PrivateOutputFolder(EnvironmentVariable("XDG_RUNTIME_DIR"), TempFolderPath(),
                                         state.dataFolder);
}

// A path not beginning with "/" is relative to the start folder.
std::string AbsoluteArgument(const std::string& argument, const std::string& start_folder) {
  if (argument.empty() || StartsWith(argument, "/") || start_folder.empty()) return argument;
  return WithTrailingSlash(start_folder) + argument;
}

// The argument is fixed before the current folder changes.
std::string BeginStart(AppState& state, const std::string& program_folder,
                       const StartupEnvironment& env, const std::string& signed_in,
                       const std::string& argument) {
  state.startedAt = SecondsSinceEpoch();
  const std::string absolute = AbsoluteArgument(argument, CurrentFolder());
  SettleFolders(state, program_folder, env);
  SetCurrentFolder(state.dataFolder);
  state.userName = UserNameFrom(signed_in);
  return absolute;
}

// "Benutzer" for an empty name or one of more than 31 characters.
std::string UserNameFrom(const std::string& signed_in) {
  if (signed_in.empty() || CharCount(signed_in) > kMaxUserNameLength) return kDefaultUserName;
  return signed_in;
}

// The date as "dd.MM.yyyy" (day and month with two digits, four-digit year).
std::string TodayTextFor(const CalendarDate& date) { return FormatDate(date); }

// The extension is the text after the last "." of the file part.
bool IsDiscountFileArgument(const std::string& argument) {
  if (argument.empty()) return false;
  const std::string name = FilePart(argument);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  return ToLowerAscii(name.substr(dot + 1)) == "esk";
}

// The installation dialogue; true: go on starting.
bool InstallDiscountFile(const std::string& argument, const std::string& data_folder,
                         UserInterface& ui, bool another_instance_runs,
                         const std::string& branch_file, WriteFaults* faults) {
  bool ask_to_start = true;
  if (ToLowerText(FolderPart(argument)) != ToLowerText(data_folder)) {
    const Answer answer =
        ui.ShowMessage(std::string(kInstallQuestion) + data_folder, MessageKind::NoteWithCancel);
    if (answer == Answer::Ok) {
      BranchFile branch;
      const bool with_branch = !branch_file.empty() && LoadBranchFile(branch_file, branch);
      const DiscountFileProblem problem =
          with_branch ? CheckDiscountFile(argument, branch) : CheckDiscountFile(argument);
      if (problem == DiscountFileProblem::NotPlainFile ||
          problem == DiscountFileProblem::Invalid) {
        ui.ShowMessage(kNotTaken + argument +
                           (problem == DiscountFileProblem::Invalid ? kNotTakenInvalid
                                                                    : kNotTakenNotPlain),
                       MessageKind::Warning);
        return false;
      }
      WriteError error = WriteError::None;
      if (!CopyFileWhole(argument, data_folder + FilePart(argument), faults, &error)) {
        if (error == WriteError::SourceChanged) {
          ui.ShowMessage(kNotTaken + argument + kNotTakenChanged, MessageKind::Warning);
        } else {
          ui.ShowMessage(std::string(kInstallFailed) + data_folder, MessageKind::Warning);
        }
        ask_to_start = false;
      } else if (another_instance_runs) {
        ui.ShowMessage(kInstallLater, MessageKind::Note);
        ask_to_start = false;
      }
    }
  }
  if (!ask_to_start) return true;
  return ui.ShowMessage(kStartQuestion, MessageKind::Question) == Answer::Yes;
}

// In byte order of the names: the first beginning with "0" to "9", else the
// last one, else "".
std::string ChooseDiscountFileName(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned
  std::string chosen;
  for (const std::string& name : names) {
    chosen = name;
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') break;
  }
  return chosen;
}

// The names in the folder decide, not the order the system lists them in;
// an unlistable folder gives no discount file.
std::string ChooseDiscountFile(const std::string& data_folder) {
  std::vector<std::string> names;
  if (!ListFolder(data_folder, kDiscountFilePattern, names)) return std::string();
  return data_folder + ChooseDiscountFileName(names);
}

// The keys of the section "Settings" with their defaults.
void LoadSettings(IniStore& ini, Settings& settings) {
  ini.currentSection = kSettingsSection;
  settings.listGross = ini.IniInt(kIniRead, "ListBrutto", 0);
  settings.netHidden = ini.IniInt(kIniRead, "NurBrutto", 0);
  settings.netHiddenPermanent = settings.netHidden;
  settings.editorChoice = ini.IniInt(kIniRead, "Editor", 0);
  settings.editorProgram = ini.Access(kIniRead, "EditProg", "");
  settings.contactIndex = ini.IniInt(kIniRead, "Kontakt", 0);
  settings.contactEditable = ini.IniInt(kIniRead, "KontaktEdit", 0);
  settings.orderFolder = ini.Access(kIniRead, "Bestellordner", "");
  settings.outputWindows1252 = ini.IniInt(kIniRead, "AusgabeWindows1252", 0) != 0 ? 1 : 0;
}

// Loads settings and catalogue files in their fixed order (see the header).
LoadOutcome LoadCatalogue(AppState& state, const DiscountChoice& choice,
                          const std::function<void()>& screen_step) {
  state.missingFiles.clear();
  state.switchProblem.clear();
  if (state.startedAt > 0) {
    RemoveAbandonedTempFiles(state.dataFolder);
    if (state.tempFolder != state.dataFolder) RemoveAbandonedTempFiles(state.tempFolder);
  }

  state.ini.path = state.dataFolder + state.userName + ".ini";
  state.ini.Load(false);  // a missing file leaves the store empty: defaults
  LoadSettings(state.ini, state.settings);

  state.todayText = TodayTextFor(LocalToday());

  state.notices.clear();
  LoadNotices(state.programFolder + kNoticeFileName, state.notices);

  if (!LoadBranchFile(state.programFolder + kBranchFileName, state.branch)) {
    state.missingFiles += std::string(" ") + kBranchFileName;
  }

  state.contacts.clear();
  LoadContacts(state.programFolder + kContactFileName, state.contacts);

  std::string discount_path;
  if (!choice.none) {
    discount_path = choice.path.empty() ? ChooseDiscountFile(state.dataFolder) : choice.path;
  }
  ReadDiscountHeader(state.discount, discount_path);

  state.browse.searchWords = SearchWords{};
  if (screen_step) screen_step();
  state.tabFocus = {};

  // The article and group files of a build that was killed while it
  // switched them are completed to the new pair (or the old one) first.
  SwitchProblem unfinished;
  if (!FinishFileSwitch(state.programFolder, {kArticleFileName, kGroupFileName}, &unfinished)) {
    state.switchProblem = SwitchProblemText(state.programFolder, unfinished);
    return LoadOutcome::UnfinishedSwitch;
  }
  switch (LoadProductGroups(state.programFolder + kGroupFileName, state.groups, kMaxGroupLines)) {
    case GroupFileLoad::Loaded:
      break;
    case GroupFileLoad::Missing:
      state.missingFiles += std::string(" ") + kGroupFileName;
      break;
    case GroupFileLoad::TooManyLines:
      state.missingFiles += std::string(" ") + kGroupFileName + kTooManyGroupLines;
      break;
  }

  state.order.lines.clear();

  if (!DiscountFileIsValid(state.discount, state.branch)) return LoadOutcome::InvalidDiscountFile;

  if (OpenArticleFile(state.articles, state.programFolder + kArticleFileName)) {
    if (!ValidateArticleFile(state.articles)) return LoadOutcome::InvalidArticleFile;
  } else {
    state.missingFiles += std::string(" ") + kArticleFileName;
  }

  return state.missingFiles.empty() ? LoadOutcome::Ready : LoadOutcome::MissingFiles;
}

// The end warning about missing files: the fixed text followed by
// `missing_files`, whose names each bring their own leading blank.
std::string MissingFilesMessage(const std::string& missing_files) {
  return kIncomplete + missing_files;
}

// The check's warning first, then the missing files.
std::vector<std::string> EndMessages(LoadOutcome outcome, const std::string& missing_files,
                                     const std::string& discount_path,
                                     const std::string& catalogue_folder) {
  std::vector<std::string> messages;
  if (outcome == LoadOutcome::InvalidDiscountFile) {
    messages.push_back(discount_path.empty() ? std::string(kInvalidDiscountFile)
                                             : kInvalidDiscountFile + ("\n" + discount_path));
  }
  if (outcome == LoadOutcome::InvalidArticleFile) messages.emplace_back(kInvalidArticleFile);
  if (!missing_files.empty()) {
    messages.push_back(MissingFilesMessage(missing_files));
    if (!catalogue_folder.empty()) {
      messages.back() += kCatalogueFolderHelp + catalogue_folder + kCatalogueFolderNextStep;
    }
  }
  return messages;
}

int ExitCodeFor(LoadOutcome outcome) { return outcome == LoadOutcome::Ready ? 0 : 1; }

// The end of a start-up that cannot go on: shows its warnings and closes
// the article file; ending the process is the caller's.
void EndStart(AppState& state, UserInterface& ui, LoadOutcome outcome,
              const std::string& catalogue_folder) {
  if (outcome == LoadOutcome::UnfinishedSwitch) ui.ShowMessage(state.switchProblem, MessageKind::Warning);
  for (const std::string& text :
       EndMessages(outcome, state.missingFiles, state.discount.path, catalogue_folder)) {
    ui.ShowMessage(text, MessageKind::Warning);
  }
  if (ArticleFileIsOpen(state.articles)) CloseArticleFile(state.articles);
}

// The parts of opening the main window that need no window of their own.
void FinishStart(AppState& state, UserInterface& ui) {
  LoadDiscountBody(state.discount);
  FillGroupTree(state.groups, state.browse, ui, ArticleCount(state.articles));
  ui.ShowTab(kTabSelection);
  SelectGroup(state.groups, state.browse, ui, 0);
}

}  // namespace quendrik
