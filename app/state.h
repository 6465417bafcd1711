// The process-wide state of one run: built by start-up, passed by reference
// to every operation of app/, which hands each subsystem the parts it works
// on. There are no globals; every test builds its own. Each part's type
// lives with the subsystem it describes; only the screen metrics and the
// main window's values are app/'s own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/browse_state.h"
#include "browse/window_events.h"
#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "orders/order_file.h"
#include "orders/order_state.h"
#include "platform/whole_file.h"
#include "pricing/details.h"
#include "pricing/discount_file.h"
#include "pricing/price.h"
#include "settings/ini_store.h"
#include "settings/settings.h"

namespace quendrik {

// The desktop's work area and density, read once at start-up.
struct ScreenMetrics {
  int dpiX = 96;
  int workAreaLeft = 0;
  int workAreaTop = 0;
  int workAreaWidth = 0;
  int workAreaHeight = 0;
  int captionHeight = 0;
  // WorkAreaHeight minus the caption height minus 10.
  int MaxWindowHeight() const { return workAreaHeight - captionHeight - 10; }
};

// The main window's own values.
struct MainWindowState {
  ScreenMetrics screen;
  int scale = 100;             // 100 or 115
  int currentHeight = 0;       // CurrentHeight: inner height, menu bar included
  FullHeightToggle fullHeight;
  std::string copiedNumber;    // CopiedNumber, waiting for the main loop
};

struct AppState {
  // Folders end with "/".
  std::string tempFolder;
  std::string programFolder;
  std::string dataFolder;
  // Where order files go when no order file was used yet (the desktop's
  // documents folder + "Bestellungen/"); empty: the data folder.
  std::string defaultOrderFolder;
  // The desktop's documents folder (xdg-user-dir DOCUMENTS), where a PDF of
  // the order document is proposed; empty: the data folder.
  std::string documentsFolder;
  std::string userName;
  std::string todayText;
  std::string missingFiles;
  std::string switchProblem;  // the message of LoadOutcome::UnfinishedSwitch
  int64_t startedAt = 0;      // when this run began, in seconds since 1970 (0: not known)

  Settings settings;
  IniStore ini;

  BranchFile branch;
  std::vector<std::string> contacts;
  int currentContact = -1;    // the entry shown in the contact editor
  WriteFaults* contactFaults = nullptr;  // tests only: fails or stops the contact file's write
  std::vector<std::string> notices;
  GroupTree groups;
  DiscountFile discount;

  ArticleFile articles;
  Article current;            // CurrentArticle

  BrowseState browse;
  DetailsState details;
  OrderState order;
  std::string recoveryFile;   // the recovery order file while it holds this order
  WriteFaults* recoveryFaults = nullptr;  // tests only: fails or stops the recovery file's write

  std::array<int, 9> tabFocus{};
  MainWindowState window;
};

// The folder order files are saved in and opened from: the folder of the
// order file used last (the setting "Bestellordner"), else the default
// order folder, else the data folder. Ends with "/".
inline const std::string& OrderFolder(const AppState& state) {
  if (!state.settings.orderFolder.empty()) return state.settings.orderFolder;
  return state.defaultOrderFolder.empty() ? state.dataFolder : state.defaultOrderFolder;
}

// The parts of `state` that reading, pricing and showing articles work on,
// with the display switches as the settings give them now.
inline PricingContext Pricing(AppState& state) {
  return PricingContext{state.articles, state.discount, state.current, state.settings.Display()};
}

// The parts of `state` that finding articles by number works on.
inline ArticleLookup Lookup(AppState& state) {
  return ArticleLookup{state.articles, state.groups, state.browse.highestGroupCode, state.current};
}

}  // namespace quendrik
