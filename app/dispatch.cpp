#include "app/dispatch.h"

#include "app/contacts.h"
#include "app/details_window.h"
#include "app/document_output.h"
#include "app/list_import.h"
#include "app/order_commands.h"
#include "app/output.h"
#include "app/session_end.h"
#include "browse/listing.h"
#include "browse/search.h"
#include "browse/window_events.h"
#include "catalog/group_file.h"
#include "platform/system.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "pricing/details.h"

namespace quendrik {

namespace {

// The controls on which Return acts as their own activation.
bool ReturnActsOn(int control) {
  return control == kGroupTreeView || control == kSearchButton || control == kListButton ||
         control == kArticleListView || control == kOrderListView || control == kCreateButton;
}

// The lists that act only on a double click or on Return.
bool IsDoubleClickList(int control) {
  return control == kGroupTreeView || control == kArticleListView || control == kOrderListView;
}

// Return: its meaning depends on the window and the focused control.
int ReturnAction(UserInterface& ui, int window) {
  const int focused = ui.FocusedControl(window);
  if (window == kDetailsWindow) {
    if (focused == kDetailsCloseButton) return kDetailsCloseButton;
    // A typed quantity makes Return order, and an empty field makes it close. OrderFromDetails
    // then moves the focus to the close button, so a second Return closes the window. A field
    // holding only blanks is not empty here; it goes to OrderFromDetails, which trims it and
    // beeps.
    return ui.QuantityText().empty() ? kDetailsCloseButton : kOrderButton;
  }
  if (focused == kSearchText) return kSearchButton;
  return ReturnActsOn(focused) ? focused : 0;
}

// Escape: closes the details window, or in the main window goes back to
// the first tab without a tab event.
void EscapeKey(AppState& state, UserInterface& ui, int window) {
  if (window == kDetailsWindow) {
    CloseArticleDetails(state.details, ui);
    return;
  }
  ui.ShowTab(kTabSelection);
  // With no tab event, the kMainTabs case does not run, so the focus has to be restored here.
  ui.FocusControl(state.tabFocus[kTabSelection]);
}

// A control event: the tree's selection first, then the first rule that
// fits, then the double-click rule of the three lists.
int ControlAction(AppState& state, UserInterface& ui, const UiEvent& event) {
  const int g = event.code;
  const ControlEventType t = event.type;
  if (g == kGroupTreeView) {
    const int item = ui.SelectedTreeItem();
    if (item != state.browse.lastTreeSelection) {
      SelectGroup(state.groups, state.browse, ui, item);
      state.browse.lastTreeSelection = item;
    }
  }
  int action = 0;
  if (t == ControlEventType::RightClick && g == kOrderListView) {
    // The menu opens on any row and below the rows, so that a list can be
    // pasted into an empty order; editing and removing need a picked line.
    const bool picked = PickOrderLine(state.order, ui);
    ui.SetPopupItemEnabled(kMenuLineEdit, picked);
    ui.SetPopupItemEnabled(kMenuLineRemove, picked);
    ui.ShowPopupMenu(kOrderLineMenu, 0, 0, true);
  } else if (t == ControlEventType::DeleteKey) {
    // The selected line goes as "Entfernen" in its menu removes it.
    if (g == kOrderListView && PickOrderLine(state.order, ui)) return kMenuLineRemove;
  } else if (t == ControlEventType::ContentChange) {
    if (g == kQuantityText) ui.SetOrderButtonEnabled(true);
    if (g == kContactCombo) action = kContactCombo;
  } else if (t == ControlEventType::FocusGained && g == kSearchText) {
    ui.SelectAllSearchText();
  } else if (t == ControlEventType::Activation) {
    action = g;
  }
  if (IsDoubleClickList(g)) action = (t == ControlEventType::DoubleClick) ? g : 0;
  return action;
}

// Whether the selected group is a leaf group (a code of exactly 5 characters).
bool SelectedGroupIsLeaf(const AppState& state) {
  const int selected = state.browse.selectedGroup;
  // No selection or an index past the groups counts as not a leaf, so the double click lists
  // nothing.
  if (selected < 0 || static_cast<size_t>(selected) >= state.groups.size()) return false;
  return state.groups[static_cast<size_t>(selected)].code.size() == kLeafCodeLength;
}

}  // namespace

int ActionCodeFor(AppState& state, UserInterface& ui, const UiEvent& event) {
  switch (event.kind) {
    case EventKind::CloseRequest:
      CloseArticleDetails(state.details, ui);
      // Closing the main window only requests quitting; RunAction can still turn it down. For the
      // details window the work is already done.
      return event.window == kMainWindow ? kMenuQuit : 0;
    case EventKind::ClipboardArticle:
      LookupCopiedArticle(state, ui);
      return 0;
    case EventKind::Menu:
      if (event.code == kKeyReturn) return ReturnAction(ui, event.window);
      if (event.code == kKeyEscape) {
        EscapeKey(state, ui, event.window);
        return 0;
      }
      // Other codes pass through unchanged, and RunAction ignores those it has no case for.
      return event.code;
    case EventKind::Control:
      return ControlAction(state, ui, event);
  }
  return 0;
}

int RunAction(AppState& state, UserInterface& ui, int action) {
  switch (action) {
    case kMainTabs: {
      const int tab = ui.CurrentTab();
      CloseArticleDetails(state.details, ui);
      if (tab != kTabArticleList) ui.SetStatusField(1, std::string());
      if (tab == kTabOrder) UpdateOrderView(state, ui, false);
      if (tab >= 0 && static_cast<size_t>(tab) < state.tabFocus.size()) {
        ui.FocusControl(state.tabFocus[static_cast<size_t>(tab)]);
      }
      break;
    }
    case kGroupTreeView:
      if (SelectedGroupIsLeaf(state)) {
        ListArticles(state.browse, state.groups, Pricing(state), ui);
        state.tabFocus[kTabSelection] = kGroupTreeView;
      }
      break;
    case kSearchButton:
      state.browse.searchByNumber = ui.SearchByNumberChosen();
      SearchArticles(state.browse, state.groups, Pricing(state), ui, ui.SearchText());
      state.tabFocus[kTabSelection] = kSearchText;
      break;
    case kListButton:
      ListArticles(state.browse, state.groups, Pricing(state), ui);
      state.tabFocus[kTabSelection] = kGroupTreeView;
      break;
    case kArticleListView:
      OpenListedArticle(state, ui);
      break;
    case kOrderFileButton: {
      const bool has_lines = !state.order.lines.empty();
      ui.SetPopupItemEnabled(kMenuOrderSaveAs, has_lines);
      ui.SetPopupItemEnabled(kMenuOrderClose, has_lines);
      const WindowGeometry window = ui.MainWindowGeometry();
      ui.ShowPopupMenu(kOrderFileMenu, window.left + 10, window.top + 135, false);
      break;
    }
    case kOrderListView:
    case kMenuLineEdit:
      OpenOrderedArticle(state, ui);
      break;
    case kCreateButton:
      CreateOutput(state, ui);
      break;
    case kContactCombo:
      SelectContact(state, ui);
      ui.FocusControl(kContactEditor);
      break;
    case kMailLink:
      ui.OpenExternal(state.branch.companyLines[3]);
      break;
    case kOrderButton:
      OrderFromDetails(state, ui, ui.QuantityText());
      break;
    case kDetailsCloseButton:
      CloseArticleDetails(state.details, ui);
      break;
    case kMenuOrderOpen:
      OpenOrder(state, ui);
      break;
    case kMenuOrderSaveAs:
      SaveOrderAs(state.order, ui, OrderFolder(state), state.userName);
      break;
    case kMenuOrderSave:
      // Into the order's own file without a question; an order without a
      // file is saved as with "Speichern unter..".
      if (!state.order.file.IsOpen()) {
        SaveOrderAs(state.order, ui, OrderFolder(state), state.userName);
      } else if (state.order.changed) {
        SaveOrder(state.order, ui, OrderFolder(state), state.userName);
      }
      break;
    case kMenuFindArticle:
      // As Escape does, without closing the details window, then into
      // the search text with its text selected.
      ui.ShowTab(kTabSelection);
      ui.FocusControl(kSearchText);
      break;
    case kMenuOrderDelete:
      DeleteOrder(state.order, ui);
      break;
    case kMenuOrderClose:
      CloseOrder(state.order, ui, OrderFolder(state), state.userName);
      break;
    case kMenuSettings:
      ui.ShowSettingsWindow();
      break;
    case kMenuDataFolder:
      ui.OpenExternal(state.dataFolder);
      break;
    case kMenuQuit:
      if (!AskSaveOrder(state.order, ui, OrderFolder(state), state.userName)) return 0;
      break;
    case kMenuHelp:
      ui.ShowHelpFile();
      break;
    case kMenuAbout:
      ui.ShowAboutBox();
      break;
    case kMenuLineRemove:
      RemoveOrderLine(state.order, Pricing(state), ui);
      break;
    case kMenuSavePdf:
      SaveDocumentPdf(state, ui);
      break;
    case kMenuPrint:
      PrintDocument(state, ui);
      break;
    case kMenuMail:
      MailDocument(state, ui);
      break;
    case kMenuPasteList:
      PasteArticleList(state, ui);
      break;
    case kMenuImportList:
      ImportArticleList(state, ui);
      break;
    default:
      break;
  }
  return action;
}

bool HandleEvent(AppState& state, UserInterface& ui, const UiEvent& event) {
  int action = ActionCodeFor(state, ui, event);
  if (action != 0) action = RunAction(state, ui, action);
  ReloadChangedOrder(state, ui);
  ForgetSettledRecovery(state);
  // The folder of the order file in use is where the next one is looked
  // for and saved.
  if (!state.order.fileName.empty()) {
    const std::string folder = FolderPart(state.order.fileName);
    if (!folder.empty() && folder != state.settings.orderFolder) state.settings.orderFolder = folder;
  }
  return action != kMenuQuit;
}

void LookupCopiedArticle(AppState& state, UserInterface& ui) {
  const std::string number = state.window.copiedNumber;
  state.window.copiedNumber.clear();
  if (number.empty()) return;
  if (!FindArticleByCode(Lookup(state), number)) return;
  ShowArticleDetails(state, ui);
  ui.KeepDetailsOnTop();
}

void ToggleMainWindowHeight(AppState& state, UserInterface& ui) {
  const WindowGeometry now = ui.MainWindowGeometry();
  const ScreenMetrics& screen = state.window.screen;
  // The present top edge is read from the window itself, so a move by the user since the last
  // toggle is taken into account.
  const WindowPlacement next =
      ToggleFullHeight(state.window.fullHeight, state.window.currentHeight, now.top,
                       screen.MaxWindowHeight(), screen.workAreaTop);
  ui.MoveMainWindow(next.top, next.innerHeight);
}

}  // namespace quendrik
