// What the logic needs from the screen: the one seam between the system's
// operations and the desktop program, the command-line program or a test.
//
// Every operation that writes to a control or asks the user talks to this
// interface. The defaults do nothing (questions answer "No", dialogs are
// cancelled), so a front end overrides only what it shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/pages.h"

namespace quendrik {

// Kinds of message box: icon and buttons.
enum class MessageKind {
  Warning,          // warning icon, OK
  Note,             // information icon, OK
  NoteWithCancel,   // information icon, OK and Cancel
  Question,         // question mark, Yes and No
  QuestionWithCancel,  // question mark, Yes, No and Cancel
};

enum class Answer { Ok, Cancel, Yes, No };

// The file type of the editor chooser: executable files (programs carry
// no ".exe" here).
inline constexpr const char* kProgramFileType = "Program";

// The caption of every message box and of the main window.
inline constexpr const char* kCaption = " Quendrik Preisliste";

// Control numbers the logic names (tabs, focus targets, status fields).
inline constexpr int kGroupTreeView = 4;
inline constexpr int kSearchText = 8;
inline constexpr int kArticleListView = 16;
inline constexpr int kOrderListView = 19;
inline constexpr int kQuantityText = 38;
inline constexpr int kOrderButton = 40;
inline constexpr int kDetailsCloseButton = 41;

inline constexpr int kMainTabs = 1;
inline constexpr int kSearchByName = 6;
inline constexpr int kSearchByNumber = 7;
inline constexpr int kSearchButton = 9;
inline constexpr int kListButton = 11;
inline constexpr int kOrderFileButton = 17;
inline constexpr int kCreateButton = 27;
inline constexpr int kConditionsListView = 29;
inline constexpr int kContactCombo = 32;
inline constexpr int kContactEditor = 33;
inline constexpr int kMailLink = 35;
inline constexpr int kDetailsText = 36;

// Menu items and keyboard codes.
inline constexpr int kMenuOrderOpen = 56;
inline constexpr int kMenuOrderSaveAs = 57;
inline constexpr int kMenuOrderDelete = 58;
inline constexpr int kMenuOrderClose = 59;
inline constexpr int kMenuSettings = 60;
inline constexpr int kMenuDataFolder = 61;
inline constexpr int kMenuQuit = 62;
inline constexpr int kMenuHelp = 63;
inline constexpr int kMenuAbout = 64;
inline constexpr int kMenuLineEdit = 65;
inline constexpr int kMenuLineRemove = 66;
inline constexpr int kKeyReturn = 67;
inline constexpr int kKeyEscape = 68;
// Menu items with keyboard shortcuts beside the numbered controls above:
// "Speichern" (Ctrl+S) saves the order, into its file when it has one;
// "Suchen" (Ctrl+F) goes to the search text.
inline constexpr int kMenuOrderSave = 90;
inline constexpr int kMenuFindArticle = 91;

// The order document as PDF, on the printer and by mail, and a list of
// articles taken into the order (order tab; outside the numbered controls
// of the window's description, numbered here so that they run through the
// main loop like every other action).
inline constexpr int kMenuSavePdf = 80;      // "Als PDF speichern..."
inline constexpr int kMenuPrint = 81;        // "Drucken..." (Ctrl+P)
inline constexpr int kMenuMail = 82;         // "Per E-Mail senden..."
inline constexpr int kMenuPasteList = 83;    // "Liste einfügen" (Ctrl+V on the order tab)
inline constexpr int kMenuImportList = 84;   // "Liste importieren..." (order file menu)

// Windows.
inline constexpr int kMainWindow = 0;
inline constexpr int kDetailsWindow = 1;

// Popup menus: 1 the order file ("Datei"), 2 the order line.
inline constexpr int kOrderFileMenu = 1;
inline constexpr int kOrderLineMenu = 2;

inline constexpr int kTabSelection = 0;   // "Auswahl/Suche"
inline constexpr int kTabArticleList = 1; // "Artikel-Liste "
inline constexpr int kTabOrder = 2;       // "Bestellung  "

// What the price information window shows.
struct DetailsView {
  std::vector<std::string> lines;  // 7 lines, or 8 with the order line
  bool selectOrderLine = false;    // line 8 selected
  std::string quantityText;        // prefilled and selected, or empty
  std::string unit;                // UnitLabel
  std::string statusCondition;     // status bar field 2: "Kond: " + group
};

// The main window's outer position and inner height (menu bar included).
struct WindowGeometry {
  int left = 0;
  int top = 0;
  int innerHeight = 0;
  bool minimised = false;
  bool maximised = false;
};

// The kind of output "Erstellen" makes, from the option buttons 23 to 26.
enum class OutputKind { Order, Enquiry, NetCopy, Csv };

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Messages and dialogs.
  virtual Answer ShowMessage(const std::string& text, MessageKind kind);
  // The save dialog; nullopt when cancelled.
  virtual std::optional<std::string> AskSaveFileName(const std::string& title,
                                                     const std::string& proposed,
                                                     const std::string& type_description,
                                                     const std::string& pattern);
  // The open dialog (accepts names of files that do not exist yet);
  // nullopt when cancelled.
  virtual std::optional<std::string> AskOpenFileName(const std::string& title,
                                                     const std::string& folder,
                                                     const std::string& type_description,
                                                     const std::string& pattern);
  // The system's error box: no owner, warning icon, its own title.
  virtual void ShowErrorBox(const std::string& /*title*/, const std::string& /*text*/) {}
  virtual void Beep() {}
  virtual void SetWaitCursor() {}

  // Main window.
  virtual void ShowTab(int /*tab*/) {}
  virtual void FocusControl(int /*control*/) {}
  virtual void SetStatusField(int /*index*/, const std::string& /*text*/) {}

  // Group tree and selection box.
  virtual void AddTreeItem(const std::string& /*name*/, int /*depth*/, int /*entry*/) {}
  virtual void SelectRootTreeItem() {}
  virtual void SetListButtonEnabled(bool /*enabled*/) {}
  virtual void SetSelectedGroupLabel(const std::string& /*text*/) {}
  virtual void SetSearchOption(bool /*by_number*/) {}

  // Article list.
  virtual void ClearArticleRows() {}
  virtual void AppendArticleRow(const std::string& /*number*/, const std::string& /*description*/,
                                const std::string& /*price*/) {}
  virtual void SetArticlePrice(int /*row*/, const std::string& /*price*/) {}
  virtual int SelectedArticleRow() { return -1; }
  virtual void SelectArticleRow(int /*row*/) {}  // selects and scrolls into view
  virtual void FitPriceColumn() {}
  virtual void SetListCaption(const std::string& /*text*/) {}
  virtual void SetListInfo(const std::string& /*text*/) {}
  // The note of a search that forgave typing errors, naming the spelling
  // it shows ("Keine Treffer für »...«, gezeigt für »...«").
  virtual void ShowSearchNote(const std::string& /*text*/) {}

  // Price information window.
  virtual void ShowDetails(const DetailsView& /*view*/) {}
  virtual void CloseDetails() {}

  // Order tab.
  virtual void ClearOrderRows() {}
  virtual void AppendOrderRow(const std::array<std::string, 4>& /*columns*/) {}
  virtual int SelectedOrderRow() { return -1; }
  virtual void SelectOrderRow(int /*row*/) {}  // selects and scrolls into view
  virtual void FitOrderColumn() {}
  virtual void SetOrderFileName(const std::string& /*label*/, const std::string& /*tooltip*/) {}

  // What the user has set on screen, read when an action needs it.
  virtual int FocusedControl(int /*window*/) { return 0; }
  virtual int CurrentTab() { return 0; }
  virtual int SelectedTreeItem() { return 0; }
  virtual std::string SearchText() { return std::string(); }
  virtual bool SearchByNumberChosen() { return false; }
  virtual std::string QuantityText() { return std::string(); }
  virtual int SelectedBranch() { return 0; }
  virtual std::string AttentionText() { return std::string(); }
  virtual OutputKind ChosenOutput() { return OutputKind::Order; }
  virtual WindowGeometry MainWindowGeometry() { return WindowGeometry{}; }

  // Small changes the main loop makes.
  virtual void SelectAllSearchText() {}
  virtual void SetOrderButtonEnabled(bool /*enabled*/) {}
  virtual void SetPopupItemEnabled(int /*item*/, bool /*enabled*/) {}
  // Shows a popup menu at a screen position, or at the mouse when
  // `at_mouse` is set; returns at once (the chosen item arrives as a menu
  // event).
  virtual void ShowPopupMenu(int /*menu*/, int /*x*/, int /*y*/, bool /*at_mouse*/) {}
  // Keeps the details window above every other window without activating it.
  virtual void KeepDetailsOnTop() {}
  // Moves the main window to `top` with the inner height `inner_height`.
  virtual void MoveMainWindow(int /*top*/, int /*inner_height*/) {}

  // Contact tab.
  virtual void SetContactTitles(const std::vector<std::string>& /*titles*/) {}
  virtual void SelectContactItem(int /*index*/) {}
  virtual int SelectedContactItem() { return -1; }
  virtual void SetContactText(const std::string& /*text*/) {}
  virtual std::string ContactText() { return std::string(); }
  virtual bool ContactModified() { return false; }
  virtual void ClearContactModified() {}

  // Opens a link, a mail address or a folder with the desktop's program
  // for it. Failures are not reported.
  virtual void OpenExternal(const std::string& /*target*/) {}

  // Opens `document` in the editor program (argument list, working folder
  // `folder`); false when it cannot be started. The default starts it on
  // the desktop (defined in app/, which may start programs).
  virtual bool StartEditor(const std::string& program, const std::string& document,
                           const std::string& folder);

  // The order document's pages as PDF bytes; false, with a German reason in
  // `error`, when they cannot be made (the default: no painter).
  virtual bool DocumentPdf(const DocumentPages& /*pages*/, std::string& /*pdf*/,
                           std::string& error) {
    error = "PDF wird hier nicht erstellt.";
    return false;
  }
  // The print dialog with a preview of `pages`; they are printed when the
  // user prints there.
  virtual void PrintPages(const DocumentPages& /*pages*/) {}
  // Starts `program` with `arguments` (a list, never a shell) in `folder`;
  // false when it cannot be started. The default starts it on the desktop
  // (defined in app/, which may start programs).
  virtual bool StartProgramWith(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::string& folder);
  // The clipboard's text (empty when it holds none).
  virtual std::string ClipboardText() { return std::string(); }
  // A message whose text the user can select and copy (the lines of a list
  // that were not taken); the default shows it as an ordinary message.
  virtual void ShowCopyableMessage(const std::string& text, MessageKind kind) {
    ShowMessage(text, kind);
  }

  // What the settings window changes on the main window.
  virtual void SetConditionsVisible(bool /*visible*/) {}
  virtual void SetPriceColumnTitle(const std::string& /*title*/) {}

  // The modal windows and help.
  virtual void ShowSettingsWindow() {}
  virtual void ShowAboutBox() {}
  virtual void ShowHelpFile() {}
};

}  // namespace quendrik
