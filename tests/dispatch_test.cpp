// The main loop's rules: which ActionCode an event gives in which window
// and with which focus, and what the dispatch table runs for it, on the
// small sample catalogue.
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/contacts.h"
#include "orders/order_list.h"
#include "pricing/details.h"
#include "app/details_window.h"
#include "support/order_fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::OrderFixture;
using testing::ScriptedUi;

// Also records whether the details window was open when a question was
// asked.
class LoopUi : public ScriptedUi {
 public:
  // Gets one entry per ShowMessage call, in call order, so comparing the whole vector checks the
  // number of questions as well as the state at each.
  std::vector<bool> detailsOpenAtQuestion;

  Answer ShowMessage(const std::string& text, MessageKind kind) override {
    // Read before the scripted answer is fetched, so the entry holds the state at the moment the
    // question comes up.
    detailsOpenAtQuestion.push_back(detailsOpen);
    return ScriptedUi::ShowMessage(text, kind);
  }
};

// Tree items of the sample catalogue (OrderFixture).
constexpr int kRootItem = 0;
// The tree item numbers double as indexes into state.groups. The group "3" lies above "31210", so
// listing it gives 120.4711 and 120.4715 as well as 120.5300.
constexpr int kSanitaryItem = 1;  // "3"
constexpr int kValvesItem = 2;    // "31210": records 0 and 1
// Serves the tree test as a group that differs from kValvesItem, so that an unwanted second
// selection would show.
constexpr int kCablesItem = 5;    // "40100"

// The sample catalogue with the tab focus slots of the built main window.
struct Loop {
  // Must stay declared before `state`: members are initialised in declaration order, and `state`
  // is a reference into this fixture.
  OrderFixture f;
  LoopUi ui;
  AppState& state = f.state;

  Loop() {
    // The index is the tab number. Escape and a tab change take the control to focus from here,
    // and a listing or search writes back the control it started from.
    state.tabFocus = {kGroupTreeView, kArticleListView, kOrderListView, kConditionsListView,
                      kContactEditor, 0, 0, 0, 0};
    state.browse.endMarker = 6;
    // The mail link is expected to open this line unchanged.
    state.branch.companyLines[3] = "mailto:info@quendrik.de";
  }

  // Return and Escape travel as menu events too, with the key as the code, and `window` decides
  // what they mean. The result is the main loop's: true goes on, false ends the program. True
  // therefore does not say that the event did anything.
  bool Menu(int code, int window = kMainWindow) {
    return HandleEvent(state, ui, UiEvent{EventKind::Menu, window, code});
  }
  // Sends kMainWindow as the window even for controls of the details window such as kQuantityText,
  // so what these tests see follows from the control number and the event type.
  bool Control(int control, ControlEventType type) {
    return HandleEvent(state, ui, UiEvent{EventKind::Control, kMainWindow, control, type});
  }
  // Works out the code without running the dispatch table. It is not free of effects, though: a
  // tree event with a new selection already changes state.browse and the status line here.
  int CodeFor(int control, ControlEventType type) {
    return ActionCodeFor(state, ui, UiEvent{EventKind::Control, kMainWindow, control, type});
  }
  // Gives just the code for Return, so no window closes and nothing is ordered by asking.
  int ReturnCode(int window) {
    return ActionCodeFor(state, ui, UiEvent{EventKind::Menu, window, kKeyReturn});
  }
  bool Close(int window) {
    return HandleEvent(state, ui, UiEvent{EventKind::CloseRequest, window, 0});
  }
  // The event itself carries no text. The number has to be in the state before the event is
  // handled, which takes it from there and leaves the field empty.
  bool Clipboard(const std::string& number) {
    state.window.copiedNumber = number;
    return HandleEvent(state, ui, UiEvent{EventKind::ClipboardArticle, kMainWindow, 0});
  }

  // The details window shows the article at `record`.
  void OpenDetails(int64_t record) {
    // The selection has to come first, as ShowArticleDetails is given no record and works from the
    // state.
    f.Select(record);
    ShowArticleDetails(state, ui);
  }
  // Orders the articles and shows them in the order list.
  void Order(std::initializer_list<int64_t> records) {
    // Quantities are in hundredths, so 100 is one piece. The view is refreshed once at the end,
    // which gives the tests rows to pick with selectedOrderRow.
    for (int64_t record : records) f.Order(record, 100);
    RefreshOrderView(state.order, Pricing(state), ui);
  }
  // The first details line, as in "Artikel-Nr. 120.4711". With no lines it is an empty string, so
  // a check on it fails cleanly instead of reading past the end.
  std::string DetailsNumber() const {
    return ui.details.lines.empty() ? std::string() : ui.details.lines[0];
  }
  // The first column of each row in display order, so comparisons also check the sorting and that
  // no further article is listed.
  std::vector<std::string> ListedNumbers() const {
    std::vector<std::string> numbers;
    for (const auto& row : ui.articleRows) numbers.push_back(row[0]);
    return numbers;
  }
  // The control focused last, or -1 if none was. It is not 0 because the spare slots of tabFocus
  // hold 0.
  int LastFocus() const { return ui.focused.empty() ? -1 : ui.focused.back(); }
};

// Return stands for pressing the focused control where that has an action, and gives 0 elsewhere.
// The search text is the one case with a foreign code: it gives that of the search button. A fresh
// Loop per case keeps one focus from leaking into the next.
TEST(DispatchTest, ReturnInTheMainWindowFollowsTheFocus) {
  struct Case {
    int focus;
    int code;
    const char* name;
  };
  const Case cases[] = {
      {kSearchText, kSearchButton, "search text searches"},
      {kGroupTreeView, kGroupTreeView, "tree"},
      {kSearchButton, kSearchButton, "search button"},
      {kListButton, kListButton, "list button"},
      {kArticleListView, kArticleListView, "article list"},
      {kOrderListView, kOrderListView, "order list"},
      {kCreateButton, kCreateButton, "create button"},
      {kSearchByName, 0, "option button Bezeichnung"},
      {kSearchByNumber, 0, "option button Artikelnummer"},
      {kOrderFileButton, 0, "order file button"},
      {22, 0, "attention text"},
      {23, 0, "output option"},
      {kConditionsListView, 0, "conditions list"},
      {kContactEditor, 0, "contact editor"},
      {0, 0, "no focus"},
  };
  for (const Case& c : cases) {
    Loop loop;
    loop.ui.focusedControl[kMainWindow] = c.focus;
    loop.ui.focusedControl[kDetailsWindow] = kDetailsCloseButton;  // another window's focus
    EXPECT_EQ(loop.ReturnCode(kMainWindow), c.code) << c.name;
  }
}

// The rule has two steps. Focus on the close button gives close, whatever the quantity holds. With
// any other focus, an empty quantity gives close and any text gives order. The text is neither
// trimmed nor parsed at this point, so " " and "abc" order as well, and the order action has to
// reject them.
TEST(DispatchTest, ReturnInTheDetailsWindow) {
  struct Case {
    int focus;
    std::string quantity;
    int code;
    const char* name;
  };
  const Case cases[] = {
      {kDetailsCloseButton, "", kDetailsCloseButton, "close button, empty"},
      {kDetailsCloseButton, "5", kDetailsCloseButton, "close button wins over a quantity"},
      {kQuantityText, "", kDetailsCloseButton, "empty quantity closes"},
      {kQuantityText, "5", kOrderButton, "quantity orders"},
      {kQuantityText, " ", kOrderButton, "a blank is text"},
      {kQuantityText, "abc", kOrderButton, "invalid text still orders"},
      {kOrderButton, "", kDetailsCloseButton, "order button, empty"},
      {kOrderButton, "2,5", kOrderButton, "order button with a quantity"},
      {kDetailsText, "1", kOrderButton, "details text with a quantity"},
  };
  for (const Case& c : cases) {
    Loop loop;
    loop.ui.focusedControl[kDetailsWindow] = c.focus;
    loop.ui.focusedControl[kMainWindow] = kSearchText;  // another window's focus
    loop.ui.quantityText = c.quantity;
    EXPECT_EQ(loop.ReturnCode(kDetailsWindow), c.code) << c.name;
  }
}

// The same key does two things in a row. The first Return finds "2" and a focus off the close
// button, so it orders and moves the focus. The second finds the focus on the close button, which
// outranks the quantity, so it closes and the line still holds 200.
TEST(DispatchTest, ReturnWithAQuantityOrdersThenClosesFromTheCloseButton) {
  Loop loop;
  loop.OpenDetails(testing::kValveRecord);
  loop.ui.quantityText = "2";
  EXPECT_TRUE(loop.Menu(kKeyReturn, kDetailsWindow));
  ASSERT_EQ(loop.state.order.lines.size(), 1u);
  EXPECT_EQ(loop.state.order.lines[0].articleNumber, "120.4711");
  // The typed "2" is stored in hundredths, as 200.
  EXPECT_EQ(loop.state.order.lines[0].quantity, 200);
  EXPECT_TRUE(loop.ui.detailsOpen);
  // The focus went to "Schließen": the next Return closes the window.
  EXPECT_EQ(loop.ui.focusedControl[kDetailsWindow], kDetailsCloseButton);
  EXPECT_TRUE(loop.Menu(kKeyReturn, kDetailsWindow));
  EXPECT_FALSE(loop.ui.detailsOpen);
  EXPECT_FALSE(loop.state.details.open);
  EXPECT_EQ(loop.state.order.lines[0].quantity, 200);
}

// The invalid text still yields the order code, so the warning comes from the order action. The
// window stays open and the user can correct the entry.
TEST(DispatchTest, ReturnWithInvalidTextWarnsAndOrdersNothing) {
  Loop loop;
  loop.OpenDetails(testing::kValveRecord);
  loop.ui.quantityText = "abc";
  EXPECT_TRUE(loop.Menu(kKeyReturn, kDetailsWindow));
  EXPECT_EQ(loop.ui.MessageTexts(), std::vector<std::string>{"Ung\u00FCltige Eingabe"});
  EXPECT_TRUE(loop.state.order.lines.empty());
  EXPECT_TRUE(loop.ui.detailsOpen);
}

TEST(DispatchTest, ReturnWithAnEmptyQuantityCloses) {
  Loop loop;
  loop.OpenDetails(testing::kValveRecord);
  loop.ui.quantityText = "";
  EXPECT_TRUE(loop.Menu(kKeyReturn, kDetailsWindow));
  EXPECT_FALSE(loop.ui.detailsOpen);
  // The third status field belongs to the details window, and closing it has to clear the field
  // too.
  EXPECT_EQ(loop.ui.statusFields[2], "");
  EXPECT_TRUE(loop.state.order.lines.empty());
}

// Escape shows the first tab and restores its focus, but it does not do the clean-up of a tab
// change: the details window stays open and the status fields keep their text.
TEST(DispatchTest, EscapeInTheMainWindowGoesToTheFirstTabAndKeepsTheDetails) {
  Loop loop;
  loop.OpenDetails(testing::kValveRecord);
  loop.ui.currentTab = 3;
  loop.ui.statusFields[1] = "2 Artikel";
  // The constructor puts the search text in no slot, so finding the focus there proves that it was
  // read from tabFocus.
  loop.state.tabFocus[kTabSelection] = kSearchText;
  EXPECT_TRUE(loop.Menu(kKeyEscape));
  EXPECT_EQ(loop.ui.tabsShown, std::vector<int>{kTabSelection});
  EXPECT_EQ(loop.ui.currentTab, kTabSelection);
  EXPECT_EQ(loop.LastFocus(), kSearchText);
  EXPECT_TRUE(loop.ui.detailsOpen);
  EXPECT_TRUE(loop.state.details.open);
  // Not a tab event: the listing's count stays.
  EXPECT_EQ(loop.ui.statusFields[1], "2 Artikel");
}

// The same key in the other window has a narrower effect: it closes that window, and the main
// window stays on tab 3.
TEST(DispatchTest, EscapeInTheDetailsWindowClosesIt) {
  Loop loop;
  loop.OpenDetails(testing::kValveRecord);
  loop.ui.currentTab = 3;
  EXPECT_TRUE(loop.Menu(kKeyEscape, kDetailsWindow));
  EXPECT_FALSE(loop.ui.detailsOpen);
  EXPECT_FALSE(loop.state.details.open);
  EXPECT_EQ(loop.ui.statusFields[2], "");
  EXPECT_TRUE(loop.ui.tabsShown.empty());
  EXPECT_EQ(loop.ui.currentTab, 3);
}

// Return on the order file button gives 0, so a listing can appear only if Escape really moved the
// focus. It goes to the tree, the focus kept for the first tab, and the next Return lists the
// selected group 31210.
TEST(DispatchTest, EscapeThenReturnActsOnTheFirstTabsFocus) {
  Loop loop;
  loop.state.browse.selectedGroup = kValvesItem;
  loop.ui.focusedControl[kMainWindow] = kOrderFileButton;
  EXPECT_TRUE(loop.Menu(kKeyEscape));
  EXPECT_TRUE(loop.Menu(kKeyReturn));
  EXPECT_EQ(loop.ListedNumbers(), (std::vector<std::string>{"120.4711", "120.4715"}));
}

// The selection is made while the code is worked out, before any table row runs, so CodeFor is
// enough to see it. The item shown on screen is compared with lastTreeSelection, and only a
// difference selects a group. The event type decides the code, not whether the selection is taken
// over.
TEST(DispatchTest, TreeEventsSelectAGroupOnlyWhenTheSelectionChanged) {
  Loop loop;
  loop.ui.selectedTreeItem = kValvesItem;
  EXPECT_EQ(loop.CodeFor(kGroupTreeView, ControlEventType::Activation), 0);
  EXPECT_EQ(loop.state.browse.selectedGroup, kValvesItem);
  EXPECT_EQ(loop.state.browse.lastTreeSelection, kValvesItem);
  EXPECT_EQ(loop.ui.statusFields[0], "Gruppe: 31210");

  // The same item again: no new selection, whatever the event type.
  loop.ui.statusFields.clear();
  loop.state.browse.selectedGroup = kCablesItem;  // would be overwritten by SelectGroup
  for (ControlEventType t : {ControlEventType::Activation, ControlEventType::FocusGained,
                             ControlEventType::RightClick}) {
    EXPECT_EQ(loop.CodeFor(kGroupTreeView, t), 0);
  }
  EXPECT_TRUE(loop.ui.statusFields.empty());
  EXPECT_EQ(loop.state.browse.selectedGroup, kCablesItem);

  // A double click on a new item selects it and gives 4.
  loop.ui.selectedTreeItem = kSanitaryItem;
  EXPECT_EQ(loop.CodeFor(kGroupTreeView, ControlEventType::DoubleClick), kGroupTreeView);
  EXPECT_EQ(loop.state.browse.selectedGroup, kSanitaryItem);
  EXPECT_EQ(loop.ui.statusFields[0], "Gruppe: 3");

  // Back to the first item counts as a change.
  loop.ui.selectedTreeItem = kRootItem;
  // The first item has index 0, which is a real selection and must not be taken for "nothing
  // selected".
  loop.CodeFor(kGroupTreeView, ControlEventType::Activation);
  EXPECT_EQ(loop.state.browse.selectedGroup, kRootItem);
  EXPECT_EQ(loop.state.browse.lastTreeSelection, kRootItem);
}

// One Loop serves all cases because CodeFor runs no action. A code of 0 does not mean that the
// event has no effect: a quantity change and focus on the search text both give 0 and still act,
// as two tests further down show.
TEST(DispatchTest, ControlEventCodes) {
  using T = ControlEventType;
  struct Case {
    int control;
    T type;
    int code;
  };
  const Case cases[] = {
      // The three lists act only on a double click.
      {kGroupTreeView, T::Activation, 0},
      {kGroupTreeView, T::DoubleClick, kGroupTreeView},
      {kGroupTreeView, T::ContentChange, 0},
      {kGroupTreeView, T::FocusGained, 0},
      {kGroupTreeView, T::RightClick, 0},
      {kArticleListView, T::Activation, 0},
      {kArticleListView, T::DoubleClick, kArticleListView},
      {kArticleListView, T::RightClick, 0},
      {kArticleListView, T::FocusGained, 0},
      {kOrderListView, T::Activation, 0},
      {kOrderListView, T::DoubleClick, kOrderListView},
      {kOrderListView, T::RightClick, 0},
      // Everything else acts on activation.
      {kMainTabs, T::Activation, kMainTabs},
      {kSearchByName, T::Activation, kSearchByName},
      {kSearchButton, T::Activation, kSearchButton},
      {kSearchButton, T::DoubleClick, 0},
      {kListButton, T::Activation, kListButton},
      {kOrderFileButton, T::Activation, kOrderFileButton},
      {kCreateButton, T::Activation, kCreateButton},
      {kCreateButton, T::RightClick, 0},
      {kMailLink, T::Activation, kMailLink},
      {kOrderButton, T::Activation, kOrderButton},
      {kDetailsCloseButton, T::Activation, kDetailsCloseButton},
      // Content changes: only the contact combo has an action.
      {kContactCombo, T::ContentChange, kContactCombo},
      {kQuantityText, T::ContentChange, 0},
      {kSearchText, T::ContentChange, 0},
      {22, T::ContentChange, 0},
      {kSearchText, T::FocusGained, 0},
      {kQuantityText, T::FocusGained, 0},
  };
  Loop loop;
  for (const Case& c : cases) {
    EXPECT_EQ(loop.CodeFor(c.control, c.type), c.code)
        << "control " << c.control << " type " << static_cast<int>(c.type);
  }
}

// Both clicks return true, so the return value cannot tell them apart; the open window does.
// Article rows count from 0 with one row per article, so row 1 is 120.4715.
TEST(DispatchTest, SingleClickOnAListOpensNothingDoubleClickOpens) {
  Loop loop;
  loop.state.browse.selectedGroup = kValvesItem;
  EXPECT_TRUE(loop.Control(kListButton, ControlEventType::Activation));
  ASSERT_EQ(loop.ui.articleRows.size(), 2u);
  loop.ui.selectedArticleRow = 1;
  EXPECT_TRUE(loop.Control(kArticleListView, ControlEventType::Activation));
  EXPECT_FALSE(loop.ui.detailsOpen);
  EXPECT_TRUE(loop.Control(kArticleListView, ControlEventType::DoubleClick));
  EXPECT_TRUE(loop.ui.detailsOpen);
  EXPECT_EQ(loop.DetailsNumber(), "Artikel-Nr. 120.4715");
}

// An order line fills two rows of the list, so row 2 is the first row of the second line,
// 310.0042. Both ways in have to reach the same article.
TEST(DispatchTest, OrderListDoubleClickAndLineMenuOpenTheOrderedArticle) {
  for (int code : {kOrderListView, kMenuLineEdit}) {
    Loop loop;
    loop.Order({testing::kValveRecord, testing::kTiesRecord});
    loop.ui.selectedOrderRow = 2;
    if (code == kOrderListView) {
      EXPECT_TRUE(loop.Control(kOrderListView, ControlEventType::Activation));
      EXPECT_FALSE(loop.ui.detailsOpen) << code;
      EXPECT_TRUE(loop.Control(kOrderListView, ControlEventType::DoubleClick));
    } else {
      EXPECT_TRUE(loop.Menu(kMenuLineEdit));
    }
    EXPECT_TRUE(loop.ui.detailsOpen) << code;
    EXPECT_EQ(loop.DetailsNumber(), "Artikel-Nr. 310.0042") << code;
  }
}

TEST(DispatchTest, RightClickOnTheOrderListShowsTheLineMenuWithEditingOnlyForAPickedLine) {
  struct Case {
    int row;
    bool picked;  // "Bearbeiten" and "Entfernen" enabled
    int line;     // SelectedLine after the click
  };
  const Case cases[] = {{-1, false, 0}, {0, true, 0}, {1, false, 0}, {2, true, 1}, {3, false, 0}};
  for (const Case& c : cases) {
    Loop loop;
    loop.Order({testing::kValveRecord, testing::kTiesRecord});
    loop.ui.selectedOrderRow = c.row;
    EXPECT_TRUE(loop.Control(kOrderListView, ControlEventType::RightClick)) << c.row;
    // The menu opens in every case: "Liste einfügen" needs no line.
    ASSERT_EQ(loop.ui.popups.size(), 1u) << c.row;
    EXPECT_EQ(loop.ui.popups[0].menu, kOrderLineMenu) << c.row;
    EXPECT_TRUE(loop.ui.popups[0].atMouse) << c.row;
    EXPECT_EQ(loop.ui.popupItemEnabled[kMenuLineEdit], c.picked) << c.row;
    EXPECT_EQ(loop.ui.popupItemEnabled[kMenuLineRemove], c.picked) << c.row;
    EXPECT_EQ(loop.state.order.selectedLine, c.line) << c.row;
    EXPECT_FALSE(loop.ui.detailsOpen) << c.row;
  }
}

TEST(DispatchTest, RemoveFromTheLineMenuRemovesThePickedLine) {
  Loop loop;
  loop.Order({testing::kValveRecord, testing::kTiesRecord});
  loop.ui.selectedOrderRow = 2;
  loop.Control(kOrderListView, ControlEventType::RightClick);
  EXPECT_TRUE(loop.Menu(kMenuLineRemove));
  ASSERT_EQ(loop.state.order.lines.size(), 1u);
  EXPECT_EQ(loop.state.order.lines[0].articleNumber, "120.4711");
  // The one line left fills two rows; with both lines there were four.
  EXPECT_EQ(loop.ui.orderRows.size(), 2u);
}

// The quantity event gives code 0, so ordering is enabled while the event is handled and not by a
// row of the table. The search text comes first to show that a content change elsewhere does not
// enable it.
TEST(DispatchTest, QuantityChangeEnablesOrdering) {
  Loop loop;
  EXPECT_TRUE(loop.Control(kSearchText, ControlEventType::ContentChange));
  EXPECT_FALSE(loop.ui.orderButtonEnabled);
  EXPECT_TRUE(loop.Control(kQuantityText, ControlEventType::ContentChange));
  EXPECT_TRUE(loop.ui.orderButtonEnabled);
}

// The count has to stay at 1 afterwards: focus on another control and other events on the search
// text must not select it again.
TEST(DispatchTest, FocusOnTheSearchTextSelectsIt) {
  Loop loop;
  loop.Control(kSearchText, ControlEventType::FocusGained);
  EXPECT_EQ(loop.ui.searchTextSelections, 1);
  loop.Control(kQuantityText, ControlEventType::FocusGained);
  loop.Control(22, ControlEventType::FocusGained);
  loop.Control(kSearchText, ControlEventType::Activation);
  loop.Control(kSearchText, ControlEventType::ContentChange);
  EXPECT_EQ(loop.ui.searchTextSelections, 1);
}

// Unlike Escape, a tab event tidies up. It closes the details window with its status field and
// gives the focus kept for the new tab. The listing's count in field 1 survives only on the
// article list tab, where the listing is.
TEST(DispatchTest, TabChange) {
  for (int tab = 0; tab < 5; ++tab) {
    Loop loop;
    loop.OpenDetails(testing::kValveRecord);
    loop.ui.statusFields[1] = "2 Artikel";
    loop.ui.currentTab = tab;
    EXPECT_TRUE(loop.Control(kMainTabs, ControlEventType::Activation)) << tab;
    EXPECT_FALSE(loop.ui.detailsOpen) << tab;
    EXPECT_FALSE(loop.state.details.open) << tab;
    EXPECT_EQ(loop.ui.statusFields[2], "") << tab;
    EXPECT_EQ(loop.ui.statusFields[1], tab == kTabArticleList ? "2 Artikel" : "") << tab;
    EXPECT_EQ(loop.LastFocus(), loop.state.tabFocus[static_cast<size_t>(tab)]) << tab;
  }
}

// Return on the tree lists a group only if its code has exactly five characters: "31210" does,
// while four, six, one or none do not. The code is changed in place on the same item, so the cases
// differ in nothing else.
TEST(DispatchTest, ListingFromTheTreeOnlyForLeafGroups) {
  struct Case {
    std::string code;
    bool lists;
  };
  const Case cases[] = {
      {"31210", true}, {"3121", false}, {"312101", false}, {"3", false}, {"", false},
  };
  for (const Case& c : cases) {
    Loop loop;
    loop.state.groups[kValvesItem].code = c.code;
    loop.state.browse.selectedGroup = kValvesItem;
    // A listing overwrites this slot with the tree. If the search text is still there afterwards,
    // no listing was started.
    loop.state.tabFocus[kTabSelection] = kSearchText;
    loop.ui.focusedControl[kMainWindow] = kGroupTreeView;
    EXPECT_TRUE(loop.Menu(kKeyReturn)) << c.code;
    if (c.lists) {
      EXPECT_EQ(loop.ListedNumbers(), (std::vector<std::string>{"120.4711", "120.4715"}));
      EXPECT_EQ(loop.state.tabFocus[kTabSelection], kGroupTreeView) << c.code;
    } else {
      EXPECT_TRUE(loop.ui.tabsShown.empty()) << c.code;
      EXPECT_TRUE(loop.ui.articleRows.empty()) << c.code;
      EXPECT_EQ(loop.state.tabFocus[kTabSelection], kSearchText) << c.code;
    }
  }
}

// The button has no length rule: the code "3" has one character, yet all the articles below it are
// listed. The focus kept for the first tab becomes the tree, although the button was pressed.
TEST(DispatchTest, ListButtonListsAnyGroup) {
  Loop loop;
  loop.state.browse.selectedGroup = kSanitaryItem;
  loop.state.tabFocus[kTabSelection] = kSearchText;
  EXPECT_TRUE(loop.Control(kListButton, ControlEventType::Activation));
  EXPECT_EQ(loop.ListedNumbers(), (std::vector<std::string>{"120.4711", "120.4715", "120.5300"}));
  EXPECT_EQ(loop.state.tabFocus[kTabSelection], kGroupTreeView);
}

// The kind of search is read from the option on screen at each search and kept in
// browse.searchByNumber. The search text becomes the focus to return to on the first tab.
TEST(DispatchTest, SearchFromTheSearchText) {
  Loop loop;
  loop.ui.focusedControl[kMainWindow] = kSearchText;
  loop.ui.searchText = "Kabelbinder";
  EXPECT_TRUE(loop.Menu(kKeyReturn));
  EXPECT_EQ(loop.ListedNumbers(), std::vector<std::string>{"310.0042"});
  EXPECT_EQ(loop.state.tabFocus[kTabSelection], kSearchText);
  EXPECT_FALSE(loop.state.browse.searchByNumber);

  // A short number leaves the kind to the option the user chose on screen.
  loop.ui.searchByNumber = true;
  loop.ui.searchText = "120.47";
  EXPECT_TRUE(loop.Control(kSearchButton, ControlEventType::Activation));
  EXPECT_EQ(loop.ListedNumbers(), (std::vector<std::string>{"120.4711", "120.4715"}));
  EXPECT_TRUE(loop.state.browse.searchByNumber);
  EXPECT_TRUE(loop.ui.messages.empty());

  // The text is still "120.47". It found two articles as the start of a number, but finds none as
  // a name, so the message can only come from the changed option.
  loop.ui.searchByNumber = false;
  EXPECT_TRUE(loop.Control(kSearchButton, ControlEventType::Activation));
  EXPECT_EQ(loop.ui.MessageTexts(), std::vector<std::string>{"Kein Artikel gefunden"});
  EXPECT_FALSE(loop.state.browse.searchByNumber);
}

TEST(DispatchTest, OrderFileButtonMenu) {
  Loop loop;
  loop.ui.geometry = WindowGeometry{200, 40, 600, false, false};
  EXPECT_TRUE(loop.Control(kOrderFileButton, ControlEventType::Activation));
  // Compares the whole map, so the event may set these two items and no others.
  EXPECT_EQ(loop.ui.popupItemEnabled, (std::map<int, bool>{{kMenuOrderSaveAs, false},
                                                          {kMenuOrderClose, false}}));
  ASSERT_EQ(loop.ui.popups.size(), 1u);
  EXPECT_EQ(loop.ui.popups[0].menu, kOrderFileMenu);
  // The menu opens at a fixed offset from the main window's corner, 10 to the right and 135 down:
  // 200 + 10 = 210 and 40 + 135 = 175.
  EXPECT_EQ(loop.ui.popups[0].x, 210);
  EXPECT_EQ(loop.ui.popups[0].y, 175);
  EXPECT_FALSE(loop.ui.popups[0].atMouse);

  // With a line both are enabled again.
  loop.Order({testing::kPipeRecord});
  // A window that reaches past the left edge has a negative position. The offset is still just
  // added, -50 + 10 = -40, and not cut off at 0.
  loop.ui.geometry.left = -50;
  EXPECT_TRUE(loop.Control(kOrderFileButton, ControlEventType::Activation));
  EXPECT_EQ(loop.ui.popupItemEnabled, (std::map<int, bool>{{kMenuOrderSaveAs, true},
                                                          {kMenuOrderClose, true}}));
  ASSERT_EQ(loop.ui.popups.size(), 2u);
  EXPECT_EQ(loop.ui.popups[1].x, -40);
  EXPECT_EQ(loop.ui.popups[1].y, 175);
}

// Cancel keeps the program running with the order intact and the order tab in front. The order
// still counts as changed, so the second attempt asks again, and No then ends the loop without
// saving being chosen.
TEST(DispatchTest, QuitCancelledGoesOn) {
  Loop loop;
  loop.Order({testing::kValveRecord});
  loop.state.order.changed = true;
  loop.ui.nextAnswers = {Answer::Cancel};
  EXPECT_TRUE(loop.Menu(kMenuQuit));
  EXPECT_EQ(loop.ui.messages.size(), 1u);
  EXPECT_EQ(loop.state.order.lines.size(), 1u);
  EXPECT_EQ(loop.ui.tabsShown, std::vector<int>{kTabOrder});

  loop.ui.nextAnswers = {Answer::No};
  EXPECT_FALSE(loop.Menu(kMenuQuit));
  EXPECT_EQ(loop.ui.messages.size(), 2u);
}

TEST(DispatchTest, QuitWithoutChangesEndsWithoutAQuestion) {
  Loop loop;
  EXPECT_FALSE(loop.Menu(kMenuQuit));
  EXPECT_TRUE(loop.ui.messages.empty());
}

// The details window is closed before the question is asked, so it stays closed even if the user
// cancels and the program goes on.
TEST(DispatchTest, ClosingTheMainWindowClosesTheDetailsBeforeTheQuestion) {
  Loop loop;
  loop.Order({testing::kValveRecord});
  loop.state.order.changed = true;
  loop.OpenDetails(testing::kTiesRecord);
  loop.ui.nextAnswers = {Answer::Cancel};
  EXPECT_TRUE(loop.Close(kMainWindow));
  EXPECT_EQ(loop.ui.detailsOpenAtQuestion, std::vector<bool>{false});
  EXPECT_FALSE(loop.state.details.open);

  loop.ui.nextAnswers = {Answer::No};
  EXPECT_FALSE(loop.Close(kMainWindow));
}

// A close request acts on the window it names. The changed order raises no question here, since
// the main window is not being closed.
TEST(DispatchTest, ClosingTheDetailsWindowClosesOnlyIt) {
  Loop loop;
  loop.Order({testing::kValveRecord});
  loop.state.order.changed = true;
  loop.OpenDetails(testing::kTiesRecord);
  EXPECT_TRUE(loop.Close(kDetailsWindow));
  EXPECT_FALSE(loop.ui.detailsOpen);
  EXPECT_FALSE(loop.state.details.open);
  EXPECT_TRUE(loop.ui.messages.empty());
  EXPECT_TRUE(loop.ui.tabsShown.empty());
  EXPECT_EQ(loop.state.order.lines.size(), 1u);
  // Closing it again does nothing.
  EXPECT_TRUE(loop.Close(kDetailsWindow));
}

// The article appears in the details window alone: the main window shows no other tab. The number
// is emptied once handled, and the shown article is also set in state.details, from which ordering
// works.
TEST(DispatchTest, CopiedNumberShowsTheArticleOnTop) {
  Loop loop;
  EXPECT_TRUE(loop.Clipboard("310.0042"));
  EXPECT_TRUE(loop.ui.detailsOpen);
  EXPECT_TRUE(loop.ui.detailsOnTop);
  EXPECT_EQ(loop.DetailsNumber(), "Artikel-Nr. 310.0042");
  EXPECT_EQ(loop.state.details.article.articleNumber, "310.0042");
  EXPECT_EQ(loop.state.window.copiedNumber, "");
  EXPECT_TRUE(loop.ui.tabsShown.empty());

  // Another number replaces the shown article, still on top.
  EXPECT_TRUE(loop.Clipboard("120.5300"));
  EXPECT_EQ(loop.DetailsNumber(), "Artikel-Nr. 120.5300");
  EXPECT_TRUE(loop.ui.detailsOnTop);
}

TEST(DispatchTest, CopiedNumberNotFoundShowsNothing) {
  // The lookup needs the whole number. "120.471" is the start of 120.4711 and a search by number
  // would find it, but a copied number must match in full. "999.9999" has the right form and no
  // article. The field is emptied in these cases too, and no message disturbs the user.
  for (const char* number : {"abc.defg", "120.471", "999.9999", ""}) {
    Loop loop;
    EXPECT_TRUE(loop.Clipboard(number)) << number;
    EXPECT_FALSE(loop.ui.detailsOpen) << number;
    EXPECT_FALSE(loop.ui.detailsOnTop) << number;
    EXPECT_TRUE(loop.ui.messages.empty()) << number;
    EXPECT_EQ(loop.state.window.copiedNumber, "") << number;
  }
}

// Window and state must go on naming the same article. If a failed lookup had already replaced the
// article in the state, the window would still show 120.4711 while Return ordered something else.
TEST(DispatchTest, ALookupThatFindsNothingLeavesTheOpenWindowsArticle) {
  Loop loop;
  loop.OpenDetails(testing::kValveRecord);
  EXPECT_TRUE(loop.Clipboard("abc.defg"));
  EXPECT_TRUE(loop.ui.detailsOpen);
  EXPECT_EQ(loop.DetailsNumber(), "Artikel-Nr. 120.4711");
  loop.ui.quantityText = "3";
  loop.ui.focusedControl[kDetailsWindow] = kQuantityText;
  EXPECT_TRUE(loop.Menu(kKeyReturn, kDetailsWindow));
  ASSERT_EQ(loop.state.order.lines.size(), 1u);
  EXPECT_EQ(loop.state.order.lines[0].articleNumber, "120.4711");
  EXPECT_EQ(loop.state.order.lines[0].quantity, 300);
}

TEST(DispatchTest, MenuRowsOfTheShellAndTheModalWindows) {
  struct Case {
    int code;
    int settings, about, help;
    std::vector<std::string> opened;
  };
  // Supplies a data folder for the table below, which is built before the Loop of any case exists.
  // Each case then takes over this path, so the expected text matches whatever folder its own
  // fixture started with.
  Loop probe;
  const Case cases[] = {
      {kMenuSettings, 1, 0, 0, {}},
      {kMenuAbout, 0, 1, 0, {}},
      {kMenuHelp, 0, 0, 1, {}},
      {kMenuDataFolder, 0, 0, 0, {probe.state.dataFolder}},
      {kMailLink, 0, 0, 0, {"mailto:info@quendrik.de"}},
      {5, 0, 0, 0, {}},    // a container: no row
      {70, 0, 0, 0, {}},   // no such code
      {kContactEditor, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Loop loop;
    loop.state.dataFolder = probe.state.dataFolder;
    // The code alone picks the table row, so even the mail link, a control, can be sent as a menu
    // event. A code with no row does nothing and the loop goes on.
    EXPECT_TRUE(loop.Menu(c.code)) << c.code;
    EXPECT_EQ(loop.ui.settingsWindows, c.settings) << c.code;
    EXPECT_EQ(loop.ui.aboutBoxes, c.about) << c.code;
    EXPECT_EQ(loop.ui.helpFiles, c.help) << c.code;
    EXPECT_EQ(loop.ui.openedExternally, c.opened) << c.code;
    EXPECT_TRUE(loop.ui.messages.empty()) << c.code;
  }
}

TEST(DispatchTest, ChoosingAContactShowsItAndFocusesTheEditor) {
  Loop loop;
  loop.state.contacts = {">Vertrieb\r\nHerr M\u00FCller\r\n", ">Technik\r\nFrau Jahn\r\n"};
  // Filling the combo with item 0 chosen first makes the choice of item 1 below a real change.
  FillContactCombo(loop.state, loop.ui, 0);
  loop.ui.SelectContactItem(1);
  EXPECT_TRUE(loop.Control(kContactCombo, ControlEventType::ContentChange));
  // Contacts are stored with CR LF line ends, but the editor is given plain LF.
  EXPECT_EQ(loop.ui.contactText, ">Technik\nFrau Jahn\n");
  EXPECT_EQ(loop.state.settings.contactIndex, 1);
  EXPECT_EQ(loop.LastFocus(), kContactEditor);
}

// The current height decides the direction. At 600 the window is below its maximum of 970, so it
// grows and moves to the top of the work area. At 970 it goes back to the top and height it had
// before, 120 and 600. The scripted window does no relayout, so the test sets the new height
// itself between the calls.
TEST(DispatchTest, MaximiseTogglesTheHeight) {
  Loop loop;
  loop.state.window.screen.workAreaTop = 30;
  loop.state.window.screen.workAreaHeight = 1000;
  loop.state.window.screen.captionHeight = 20;  // MaxWindowHeight 970
  loop.state.window.currentHeight = 600;
  loop.ui.geometry = WindowGeometry{200, 120, 600, false, false};

  ToggleMainWindowHeight(loop.state, loop.ui);
  ASSERT_EQ(loop.ui.moves.size(), 1u);
  EXPECT_EQ(loop.ui.moves[0].top, 30);
  EXPECT_EQ(loop.ui.moves[0].innerHeight, 970);

  loop.state.window.currentHeight = 970;  // as the relayout after the move sets it
  ToggleMainWindowHeight(loop.state, loop.ui);
  ASSERT_EQ(loop.ui.moves.size(), 2u);
  EXPECT_EQ(loop.ui.moves[1].top, 120);
  EXPECT_EQ(loop.ui.moves[1].innerHeight, 600);
}

}  // namespace
}  // namespace quendrik
