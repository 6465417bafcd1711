// The process-wide state of one run: built by start-up, passed by reference
// to every operation. There are no globals; every test builds its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/window_events.h"
#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "pricing/discount_file.h"
#include "pricing/price.h"
#include "settings/ini_store.h"

namespace quendrik {

// The user settings (INI section "Settings").
struct Settings {
  int32_t listGross = 0;           // "ListBrutto"
  int32_t netHidden = 0;           // in force for this run
  int32_t netHiddenPermanent = 0;  // "NurBrutto"
  int32_t editorChoice = 0;        // "Editor": 0 Notepad, 1 Word, else editorProgram
  std::string editorProgram;       // "EditProg"
  int32_t contactIndex = 0;        // "Kontakt"
  int32_t contactEditable = 0;     // "KontaktEdit"

  PriceDisplay Display() const { return PriceDisplay{listGross != 0, netHidden != 0}; }
};

// The 16 words of a description search (slots 1 to 16; slot 0 unused).
struct SearchWords {
  std::array<std::string, 17> slots;
  int count = 0;
};

// Group tree, listing and search.
struct BrowseState {
  int selectedGroup = 0;           // index into the group tree
  int lastTreeSelection = 0;
  int endMarker = -1;              // index of the end marker entry
  std::string highestGroupCode;    // 8-bit bytes, like every group code
  std::string pendingSearch;       // UTF-8
  bool searchByNumber = false;     // the "Artikelnummer" option
  SearchWords searchWords;
  std::vector<int64_t> rowRecords; // record number of every article list row
};

// The price information window keeps its own article, so that a listing,
// a search or a clipboard lookup in between cannot change what it orders.
struct DetailsState {
  bool open = false;
  Article article;
};

// One line of the order.
struct OrderLine {
  std::string groupCode;      // 5 bytes as stored in the record (8-bit)
  std::string articleNumber;  // without surrounding blanks (UTF-8)
  int32_t quantity = 0;       // hundredths of the article's unit
  int64_t recordNumber = 0;
};

struct OrderState {
  std::vector<OrderLine> lines;
  bool changed = false;       // OrderChanged
  int selectedLine = 0;       // SelectedLine
  std::string fileName;       // OrderFileName
  File file;                  // OrderFile: open, not shared, while bound
  std::string outputPath;     // OutputPath: the output file written last
};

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
  std::string userName;
  std::string todayText;
  std::string missingFiles;

  Settings settings;
  IniStore ini;

  BranchFile branch;
  std::vector<std::string> contacts;
  int currentContact = -1;    // the entry shown in the contact editor
  std::vector<std::string> notices;
  GroupTree groups;
  DiscountFile discount;

  ArticleFile articles;
  Article current;            // CurrentArticle

  BrowseState browse;
  DetailsState details;
  OrderState order;

  std::array<int, 9> tabFocus{};
  MainWindowState window;
};

}  // namespace quendrik
