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
};

}  // namespace quendrik
