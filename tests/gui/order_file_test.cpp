// The order file through the desktop program's menus: " Datei" with
// "Öffnen", "Speichern unter..", "Schließen" and "Löschen", and "Beenden"
// and the close box with their save question. Every dialog and question is
// answered in advance; what the program holds and writes is checked on the
// disk.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "gui/gui_fixture.h"
#include "platform/file.h"
#include "ui/qt_text.h"

namespace quendrik::testing {
namespace {

using ui::S;
using Shown = std::vector<std::pair<std::string, MessageKind>>;
using Names = std::vector<std::optional<std::string>>;

constexpr int kValves = 2;  // tree entry of group 31210

const std::pair<std::string, MessageKind> kAskSave{
    "Sollen diese Bestelldaten gespeichert werden?", MessageKind::QuestionWithCancel};
const std::pair<std::string, MessageKind> kOverwrite{"Vorhandene Datei \u00FCberschreiben?",
                                                     MessageKind::Question};
const std::pair<std::string, MessageKind> kCannotUse{"Datei kann nicht benutzt werden",
                                                     MessageKind::Warning};
const std::pair<std::string, MessageKind> kCannotOpen{"Datei kann nicht ge\u00F6ffnet werden",
                                                      MessageKind::Warning};
const std::pair<std::string, MessageKind> kNoOrderFile{"Keine g\u00FCltige Bestelldatei",
                                                       MessageKind::Warning};

// The order of OrderTwoLines on disk, and with the line AddLine adds.
const std::string kTwoLines = "*Quendrik*\r\n31210 120.4711 300\r\n31210 120.4720 150\r\n";
const std::string kThreeLines = kTwoLines + "31210 120.4715 200\r\n";
const char* const kTwoLinesSummary = "+++  2 Bestellungen - \u20AC 75,27  +++";
// Another order: ten cable ties.
const std::string kCableOrder = "*Quendrik*\r\n40100 310.0042 1000\r\n";

// The messages shown, each warning "Datei kann nicht benutzt werden" without
// the reason the system gives after it (a full disk, a missing folder).
Shown WithoutReasons(Shown shown) {
  for (auto& [text, kind] : shown) {
    if (text.rfind(kCannotUse.first + ":\n", 0) == 0) text = kCannotUse.first;
  }
  return shown;
}

// Whether some other holder is kept from opening `path` unshared, i.e.
// the program holds it. A missing file is held by nobody.
bool Held(const std::string& path) {
  if (!FileExists(path)) return false;
  File other;
  return !other.Open(path, FileAccess::Read, FileSharing::NotShared);
}

// Case tables print as their case's name.
template <typename Case>
  requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Records how many messages had been shown when a window was hidden.
class HideWatch : public QObject {
 public:
  explicit HideWatch(const ui::Desktop& desktop) : desktop_(desktop) {}
  std::optional<size_t> messagesAtHide;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !messagesAtHide) {
      messagesAtHide = desktop_.shownMessages.size();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const ui::Desktop& desktop_;
};

class OrderFileTest : public GuiTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start(SampleCatalogue())); }

  QTableWidget* Orders() { return Main()->orderList; }
  std::string Path(const std::string& name) { return folder.path() + name; }
  std::string Label() { return S(Main()->orderFileLabel->text()); }
  std::string Summary() { return S(Main()->statusFields[4]->text()); }

  // Lists the valves group and opens list row `row` in the details window.
  void OpenValve(int row) {
    if (Main()->articleList->rowCount() != 3) {
      Main()->tabs->setCurrentIndex(kTabSelection);
      ClickTreeEntry(kValves);
      QTest::mouseClick(Main()->listButton, Qt::LeftButton);
      ASSERT_EQ(Main()->articleList->rowCount(), 3);
    }
    Main()->tabs->setCurrentIndex(kTabArticleList);
    Main()->articleList->selectRow(row);
    Press(Main()->articleList, Qt::Key_Return);
    ASSERT_TRUE(Details()->isVisible());
  }
  // Types a quantity over the field's content and presses Return.
  void OrderTyped(const char* quantity) {
    Details()->quantity->clear();
    QTest::keyClicks(Details()->quantity, quantity);
    Press(Details()->quantity, Qt::Key_Return);
  }
  // 3 of 120.4711 and 1,5 of 120.4720; the details window is closed again.
  void OrderTwoLines() {
    ASSERT_NO_FATAL_FAILURE(OpenValve(0));
    OrderTyped("3");
    ASSERT_NO_FATAL_FAILURE(OpenValve(2));
    OrderTyped("1,5");
    Details()->close();
    ASSERT_EQ(Orders()->rowCount(), 4);
  }
  // Appends 2 of 120.4715 (the third line of kThreeLines).
  void AddLine() {
    ASSERT_NO_FATAL_FAILURE(OpenValve(1));
    OrderTyped("2");
    Details()->close();
  }
  // Removes the order's first line with "Entfernen" from the line menu.
  void RemoveFirstLine() {
    Main()->tabs->setCurrentIndex(kTabOrder);
    Orders()->selectRow(0);
    Q_EMIT Orders()->customContextMenuRequested(QPoint(5, 5));
    QMenu* menu = Main()->PopupMenu(kOrderLineMenu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    menu->close();
    TriggerMenu(kMenuLineRemove);
  }
  // Presses " Datei" on the order tab and returns its menu, open.
  QMenu* OpenFileMenu() {
    Main()->tabs->setCurrentIndex(kTabOrder);
    QTest::mouseClick(Find<QPushButton>("OrderFileButton"), Qt::LeftButton);
    QMenu* menu = Main()->PopupMenu(kOrderFileMenu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    return menu;
  }
  // Chooses `item` of the " Datei" menu as a click on it does: the menu
  // closes, then the item runs (it must be enabled).
  void FileMenu(int item) {
    OpenFileMenu()->close();
    TriggerMenu(item);
  }
  // Saves the order with "Speichern unter.." under `name` in the folder.
  void SaveAs(const std::string& name) {
    desktop->nextFileNames.push_back(Path(name));
    ASSERT_NO_FATAL_FAILURE(FileMenu(kMenuOrderSaveAs));
    ASSERT_EQ(Label(), name);
  }
  // Every prepared answer was used and no question went unanswered.
  void ExpectAnswersUsed() {
    EXPECT_TRUE(desktop->nextAnswers.empty());
    EXPECT_TRUE(desktop->nextFileNames.empty());
    EXPECT_EQ(desktop->unansweredDialogs, std::vector<std::string>{});
  }
  // Queues the answers and the file names (names in the folder).
  void Answers(const std::vector<Answer>& answers, const Names& names) {
    desktop->nextAnswers.assign(answers.begin(), answers.end());
    for (const auto& name : names) {
      desktop->nextFileNames.push_back(name ? std::optional(Path(*name)) : std::nullopt);
    }
  }
  // The file's bytes, or nullopt when there is no such file.
  std::optional<std::string> OnDisk(const std::string& name) {
    if (!FileExists(Path(name))) return std::nullopt;
    return folder.Read(name);
  }
};

// ------------------------------------------------------------ the menu

TEST_F(OrderFileTest, SaveAndCloseAreOfferedOnlyForAnOrderWithLines) {
  auto enabled = [this](int item) { return Main()->MenuItem(item)->isEnabled(); };
  OpenFileMenu()->close();
  EXPECT_FALSE(enabled(kMenuOrderSaveAs));
  EXPECT_FALSE(enabled(kMenuOrderClose));
  EXPECT_TRUE(enabled(kMenuOrderOpen));
  EXPECT_TRUE(enabled(kMenuOrderDelete));

  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  OpenFileMenu()->close();
  EXPECT_TRUE(enabled(kMenuOrderSaveAs));
  EXPECT_TRUE(enabled(kMenuOrderClose));

  // "Löschen" without a file empties even an unsaved order, asking nothing.
  FileMenu(kMenuOrderDelete);
  EXPECT_EQ(Orders()->rowCount(), 0);
  EXPECT_EQ(Summary(), "");
  EXPECT_TRUE(desktop->shownMessages.empty());
  OpenFileMenu()->close();
  EXPECT_FALSE(enabled(kMenuOrderSaveAs));
  EXPECT_FALSE(enabled(kMenuOrderClose));
  ExpectAnswersUsed();
}

// ------------------------------------------------------------ save as

struct SaveCase {
  const char* name;
  const char* existing;  // content of the file there before; nullptr: none
  bool heldElsewhere;    // another holder has that file open
  std::optional<std::string> typed;  // in the dialog; nullopt: cancelled
  std::vector<Answer> answers;
  Shown messages;
  const char* target;    // the file that is (or would have been) written
  bool saved;            // the order is on disk and bound to target
};

class SaveAsTest : public OrderFileTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveAsTest, WritesOrLeavesTheFileAsAnswered) {
  const SaveCase& c = GetParam();
  if (c.existing) folder.Write(c.target, c.existing);
  File other;
  if (c.heldElsewhere) {
    ASSERT_TRUE(other.Open(Path(c.target), FileAccess::ReadWrite, FileSharing::NotShared));
  }
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  Answers(c.answers, {c.typed});
  FileMenu(kMenuOrderSaveAs);

  EXPECT_EQ(WithoutReasons(desktop->shownMessages), c.messages);
  ExpectAnswersUsed();
  const std::optional<std::string> before =
      c.existing ? std::optional<std::string>(c.existing) : std::nullopt;
  EXPECT_EQ(OnDisk(c.target), c.saved ? std::optional(kTwoLines) : before);
  EXPECT_EQ(Label(), c.saved ? c.target : "");
  other.Close();
  EXPECT_EQ(Held(Path(c.target)), c.saved);
  // The order stays on screen either way; only a save clears OrderChanged.
  EXPECT_EQ(Orders()->rowCount(), 4);
  EXPECT_EQ(Summary(), kTwoLinesSummary);
  EXPECT_EQ(state.order.changed, !c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveAsTest,
    ::testing::Values(
        SaveCase{"NewName", nullptr, false, "auftrag", {}, {}, "auftrag.lst", true},
        SaveCase{"UpperCaseExtensionKept", nullptr, false, "Auftrag.LST", {}, {}, "Auftrag.LST",
                 true},
        SaveCase{"OtherExtensionGetsLst", nullptr, false, "liste.txt", {}, {}, "liste.txt.lst",
                 true},
        SaveCase{"EmptyFileReplacedWithoutQuestion", "", false, "auftrag.lst", {}, {},
                 "auftrag.lst", true},
        SaveCase{"OverwriteYes", "alt\r\n", false, "auftrag", {Answer::Yes}, {kOverwrite},
                 "auftrag.lst", true},
        SaveCase{"OverwriteNo", "alt\r\n", false, "auftrag", {Answer::No}, {kOverwrite},
                 "auftrag.lst", false},
        SaveCase{"DialogCancelled", nullptr, false, std::nullopt, {}, {}, "auftrag.lst", false},
        SaveCase{"MissingFolder", nullptr, false, "fehlt/auftrag", {}, {kCannotUse},
                 "fehlt/auftrag.lst", false},
        // The held file is neither emptied nor written.
        SaveCase{"HeldElsewhere", "alt\r\n", true, "auftrag", {Answer::Yes},
                 {kOverwrite, kCannotUse}, "auftrag.lst", false}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(OrderFileTest, SaveAsMovesTheOrderToTheNewFile) {
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  ASSERT_NO_FATAL_FAILURE(SaveAs("erste.lst"));
  ASSERT_NO_FATAL_FAILURE(AddLine());
  ASSERT_NO_FATAL_FAILURE(SaveAs("zweite.lst"));
  EXPECT_EQ(OnDisk("erste.lst"), kTwoLines);
  EXPECT_EQ(OnDisk("zweite.lst"), kThreeLines);
  EXPECT_FALSE(Held(Path("erste.lst")));
  EXPECT_TRUE(Held(Path("zweite.lst")));
  // A cancelled dialog still lets the old file go; the order stays.
  Answers({}, {std::nullopt});
  FileMenu(kMenuOrderSaveAs);
  EXPECT_FALSE(Held(Path("zweite.lst")));
  EXPECT_EQ(Orders()->rowCount(), 6);
  EXPECT_TRUE(desktop->shownMessages.empty());
  ExpectAnswersUsed();
}

// ------------------------------------------------------------ open

TEST_F(OrderFileTest, ASavedOrderComesBackWhenOpened) {
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  ASSERT_NO_FATAL_FAILURE(SaveAs("auftrag.lst"));
  FileMenu(kMenuOrderClose);
  EXPECT_EQ(Orders()->rowCount(), 0);
  EXPECT_EQ(Label(), "");
  EXPECT_EQ(Summary(), "");
  EXPECT_FALSE(Held(Path("auftrag.lst")));

  Main()->tabs->setCurrentIndex(kTabSelection);
  Answers({}, {"auftrag.lst"});
  FileMenu(kMenuOrderOpen);
  ASSERT_EQ(Orders()->rowCount(), 4);
  EXPECT_EQ(S(Orders()->item(0, 0)->text().trimmed()), "3");
  EXPECT_EQ(S(Orders()->item(0, 2)->text()), "120.4711");
  EXPECT_EQ(S(Orders()->item(2, 0)->text().trimmed()), "1,50");
  EXPECT_EQ(S(Orders()->item(2, 2)->text()), "120.4720");
  EXPECT_EQ(S(Orders()->item(2, 3)->text()), "Kugelhahn 1 Zoll");
  EXPECT_EQ(Summary(), kTwoLinesSummary);
  EXPECT_EQ(Label(), "auftrag.lst");
  EXPECT_EQ(Main()->tabs->currentIndex(), kTabOrder);
  EXPECT_TRUE(Held(Path("auftrag.lst")));
  EXPECT_EQ(OnDisk("auftrag.lst"), kTwoLines);  // reading changes nothing
  // A loaded order has no unsaved changes: quitting asks nothing.
  TriggerMenu(kMenuQuit);
  EXPECT_TRUE(quit);
  EXPECT_TRUE(desktop->shownMessages.empty());
  ExpectAnswersUsed();
}

// The button " Datei" carries the whole path of the order's file as its
// tooltip, the label only the name.
TEST_F(OrderFileTest, TheFileButtonsTooltipIsTheWholePath) {
  auto tooltip = [this] { return S(Find<QPushButton>("OrderFileButton")->toolTip()); };
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  ASSERT_NO_FATAL_FAILURE(SaveAs("auftrag.lst"));
  EXPECT_EQ(tooltip(), Path("auftrag.lst"));
  FileMenu(kMenuOrderClose);
  EXPECT_EQ(tooltip(), "");
  Answers({}, {"auftrag.lst"});
  FileMenu(kMenuOrderOpen);
  EXPECT_EQ(tooltip(), Path("auftrag.lst"));
}

TEST_F(OrderFileTest, LinesNotInTheCatalogueAreNamedAfterLoading) {
  folder.Write("alt.lst", "*Quendrik*\r\n31210 999.9999 100\r\n\r\n40100 310.0042 1000\r\n");
  Answers({}, {"alt.lst"});
  FileMenu(kMenuOrderOpen);
  EXPECT_EQ(desktop->shownMessages,
            (Shown{{"Nicht mehr im Katalog gefunden:\n999.9999\n\n"
                    "Diese Positionen fehlen in der ge\u00F6ffneten Bestellung.",
                    MessageKind::Note}}));
  ASSERT_EQ(Orders()->rowCount(), 2);
  EXPECT_EQ(S(Orders()->item(0, 2)->text()), "310.0042");
  EXPECT_EQ(Summary(), "+++  1 Bestellung - \u20AC 10,50  +++");
  EXPECT_FALSE(state.order.changed);
  ExpectAnswersUsed();
}

struct ReplaceCase {
  const char* name;
  std::vector<Answer> answers;
  Names names;      // the save dialog (Yes only), then the open dialog
  Shown messages;
  bool replaced;    // the other order is loaded
  std::optional<std::string> saved;  // vorher.lst afterwards
};

class OpenOverUnsavedTest : public OrderFileTest,
                            public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(OpenOverUnsavedTest, AsksToSaveFirst) {
  const ReplaceCase& c = GetParam();
  folder.Write("andere.lst", kCableOrder);
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  Answers(c.answers, c.names);
  FileMenu(kMenuOrderOpen);

  EXPECT_EQ(WithoutReasons(desktop->shownMessages), c.messages);
  ExpectAnswersUsed();
  EXPECT_EQ(OnDisk("vorher.lst"), c.saved);
  EXPECT_FALSE(Held(Path("vorher.lst")));
  if (c.replaced) {
    EXPECT_EQ(Orders()->rowCount(), 2);
    EXPECT_EQ(Label(), "andere.lst");
    EXPECT_TRUE(Held(Path("andere.lst")));
  } else {
    EXPECT_EQ(Orders()->rowCount(), 4);
    EXPECT_EQ(Summary(), kTwoLinesSummary);
    EXPECT_EQ(Label(), "");
    EXPECT_TRUE(state.order.changed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpenOverUnsavedTest,
    ::testing::Values(
        ReplaceCase{"Yes", {Answer::Yes}, {"vorher", "andere.lst"}, {kAskSave}, true, kTwoLines},
        // No save, no open: the open dialog is not shown.
        ReplaceCase{"YesButSaveCancelled", {Answer::Yes}, {std::nullopt}, {kAskSave}, false,
                    std::nullopt},
        ReplaceCase{"YesButSaveFails", {Answer::Yes}, {"fehlt/vorher"}, {kAskSave, kCannotUse},
                    false, std::nullopt},
        ReplaceCase{"No", {Answer::No}, {"andere.lst"}, {kAskSave}, true, std::nullopt},
        ReplaceCase{"Cancel", {Answer::Cancel}, {}, {kAskSave}, false, std::nullopt}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) {
      return std::string(info.param.name);
    });

struct RefusedCase {
  const char* name;
  std::optional<std::string> content;  // of neu.lst; nullopt: no such file
  bool heldElsewhere;
  bool cancelled;  // the open dialog
  Shown messages;
};

class OpenRefusedTest : public OrderFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// From an order saved as vorher.lst: opening lets it go, then the chosen
// file is refused and the order stays empty without a file.
TEST_P(OpenRefusedTest, LeavesAnEmptyOrderWithoutAFile) {
  const RefusedCase& c = GetParam();
  if (c.content) folder.Write("neu.lst", *c.content);
  File other;
  if (c.heldElsewhere) {
    ASSERT_TRUE(other.Open(Path("neu.lst"), FileAccess::ReadWrite, FileSharing::NotShared));
  }
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  ASSERT_NO_FATAL_FAILURE(SaveAs("vorher.lst"));
  Answers({}, {c.cancelled ? std::nullopt : std::optional<std::string>("neu.lst")});
  FileMenu(kMenuOrderOpen);

  EXPECT_EQ(WithoutReasons(desktop->shownMessages), c.messages);
  ExpectAnswersUsed();
  EXPECT_EQ(Orders()->rowCount(), 0);
  EXPECT_EQ(Summary(), "");
  EXPECT_EQ(Label(), "");
  EXPECT_EQ(OnDisk("vorher.lst"), kTwoLines);
  EXPECT_FALSE(Held(Path("vorher.lst")));
  EXPECT_EQ(OnDisk("neu.lst"), c.content);  // a refused file is left as it was
  other.Close();
  EXPECT_FALSE(Held(Path("neu.lst")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenRefusedTest,
    ::testing::Values(
        RefusedCase{"MarkerInCapitals", "*QUENDRIK*\r\n31210 120.4711 300\r\n", false, false,
                    {kNoOrderFile}},
        RefusedCase{"MarkerWithABlank", "*Quendrik* \r\n31210 120.4711 300\r\n", false, false,
                    {kNoOrderFile}},
        RefusedCase{"EmptyFile", "", false, false, {kNoOrderFile}},
        RefusedCase{"NameOfNoFile", std::nullopt, false, false, {kNoOrderFile}},
        RefusedCase{"HeldElsewhere", kTwoLines, true, false, {kCannotOpen}},
        RefusedCase{"DialogCancelled", kTwoLines, false, true, {}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
      return std::string(info.param.name);
    });

// ------------------------------------------------------------ close

enum class Change { None, AddLine, RemoveLine };

struct CloseCase {
  const char* name;
  bool bound;     // saved as auftrag.lst first
  Change change;  // made after that
  Names names;    // the save dialog
  bool closed;
  std::optional<std::string> file;  // auftrag.lst afterwards
};

class CloseTest : public OrderFileTest, public ::testing::WithParamInterface<CloseCase> {};

// "Schließen" never asks: unsaved changes are saved, then the order goes.
TEST_P(CloseTest, SavesUnsavedChangesThenEmptiesTheOrder) {
  const CloseCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  if (c.bound) {
    ASSERT_NO_FATAL_FAILURE(SaveAs("auftrag.lst"));
  }
  if (c.change == Change::AddLine) {
    ASSERT_NO_FATAL_FAILURE(AddLine());
  }
  if (c.change == Change::RemoveLine) {
    ASSERT_NO_FATAL_FAILURE(RemoveFirstLine());
  }
  const int rows = Orders()->rowCount();
  Answers({}, c.names);
  FileMenu(kMenuOrderClose);

  EXPECT_TRUE(desktop->shownMessages.empty());
  ExpectAnswersUsed();
  EXPECT_EQ(OnDisk("auftrag.lst"), c.file);
  EXPECT_FALSE(Held(Path("auftrag.lst")));
  EXPECT_EQ(Orders()->rowCount(), c.closed ? 0 : rows);
  EXPECT_EQ(Label(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CloseTest,
    ::testing::Values(
        CloseCase{"BoundUnchanged", true, Change::None, {}, true, kTwoLines},
        CloseCase{"BoundWithANewLine", true, Change::AddLine, {}, true, kThreeLines},
        // The file is cut behind its new last line.
        CloseCase{"BoundWithALineRemoved", true, Change::RemoveLine, {}, true,
                  "*Quendrik*\r\n31210 120.4720 150\r\n"},
        CloseCase{"UnboundAsksForAName", false, Change::None, {"auftrag"}, true, kTwoLines},
        CloseCase{"UnboundDialogCancelled", false, Change::None, {std::nullopt}, false,
                  std::nullopt}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ delete

struct DeleteCase {
  const char* name;
  bool emptyOrder;   // the file holds the marker alone
  Answer answer;
  bool undeletable;  // a folder has taken the file's name
  const char* question;
  bool cleared;
  bool fileGone;
};

class DeleteTest : public OrderFileTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, AsksThenDeletesOrKeepsTheFile) {
  const DeleteCase& c = GetParam();
  const std::string path = Path("auftrag.lst");
  const std::string content = c.emptyOrder ? "*Quendrik*\r\n" : kTwoLines;
  if (c.emptyOrder) {
    folder.Write("auftrag.lst", content);
    Answers({}, {"auftrag.lst"});
    FileMenu(kMenuOrderOpen);
  } else {
    ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
    ASSERT_NO_FATAL_FAILURE(SaveAs("auftrag.lst"));
  }
  ASSERT_EQ(Label(), "auftrag.lst");
  const int rows = Orders()->rowCount();
  if (c.undeletable) {
    std::filesystem::rename(path, path + ".weg");
    std::filesystem::create_directory(path);
  }
  desktop->shownMessages.clear();
  Answers({c.answer}, {});
  FileMenu(kMenuOrderDelete);

  Shown messages{{c.question, MessageKind::QuestionWithCancel}};
  if (c.undeletable) {
    messages.emplace_back("Datei kann nicht gel\u00F6scht werden\n" + path, MessageKind::Warning);
  }
  EXPECT_EQ(desktop->shownMessages, messages);
  ExpectAnswersUsed();
  EXPECT_EQ(Orders()->rowCount(), c.cleared ? 0 : rows);
  EXPECT_EQ(Label(), c.cleared ? "" : "auftrag.lst");
  if (c.undeletable) {
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(state.order.file.IsOpen());  // still bound to the file it holds
  } else {
    EXPECT_EQ(OnDisk("auftrag.lst"), c.fileGone ? std::nullopt : std::optional(content));
    EXPECT_EQ(Held(path), !c.cleared && !c.fileGone);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteTest,
    ::testing::Values(
        DeleteCase{"Yes", false, Answer::Yes, false,
                   "Auch die Datei auftrag.lst l\u00F6schen?", true, true},
        DeleteCase{"No", false, Answer::No, false, "Auch die Datei auftrag.lst l\u00F6schen?",
                   true, false},
        DeleteCase{"Cancel", false, Answer::Cancel, false,
                   "Auch die Datei auftrag.lst l\u00F6schen?", false, false},
        DeleteCase{"EmptyOrderYes", true, Answer::Yes, false, "Datei auftrag.lst l\u00F6schen?",
                   true, true},
        DeleteCase{"YesButUndeletable", false, Answer::Yes, true,
                   "Auch die Datei auftrag.lst l\u00F6schen?", false, false}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ quitting

struct QuitCase {
  const char* name;
  bool bound;  // saved as auftrag.lst before the third line was added
  const char* existing;  // auftrag.lst before, written by someone else
  std::vector<Answer> answers;
  Names names;
  Shown messages;
  bool quits;
  std::optional<std::string> file;  // auftrag.lst afterwards
};

class QuitTest : public OrderFileTest, public ::testing::WithParamInterface<QuitCase> {};

// "Beenden" with three unsaved lines: the order tab is shown and the
// question decides; a save that does not happen keeps the program running.
TEST_P(QuitTest, AsksAboutUnsavedChanges) {
  const QuitCase& c = GetParam();
  if (c.existing) folder.Write("auftrag.lst", c.existing);
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  if (c.bound) {
    ASSERT_NO_FATAL_FAILURE(SaveAs("auftrag.lst"));
  }
  ASSERT_NO_FATAL_FAILURE(AddLine());
  Main()->tabs->setCurrentIndex(kTabSelection);
  desktop->shownMessages.clear();
  Answers(c.answers, c.names);
  TriggerMenu(kMenuQuit);

  EXPECT_EQ(quit, c.quits);
  EXPECT_EQ(Main()->tabs->currentIndex(), kTabOrder);
  EXPECT_EQ(WithoutReasons(desktop->shownMessages), c.messages);
  ExpectAnswersUsed();
  EXPECT_EQ(OnDisk("auftrag.lst"), c.file);
  EXPECT_EQ(Held(Path("auftrag.lst")), !c.quits && c.bound);
  if (!c.quits) {
    EXPECT_EQ(Orders()->rowCount(), 6);
    EXPECT_TRUE(state.order.changed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitTest,
    ::testing::Values(
        QuitCase{"YesSavesUnderAChosenName", false, nullptr, {Answer::Yes}, {"auftrag"},
                 {kAskSave}, true, kThreeLines},
        QuitCase{"YesWithTheDialogCancelled", false, nullptr, {Answer::Yes}, {std::nullopt},
                 {kAskSave}, false, std::nullopt},
        QuitCase{"YesWithASaveThatFails", false, nullptr, {Answer::Yes}, {"fehlt/auftrag"},
                 {kAskSave, kCannotUse}, false, std::nullopt},
        QuitCase{"YesRefusingToOverwrite", false, "alt\r\n", {Answer::Yes, Answer::No},
                 {"auftrag"}, {kAskSave, kOverwrite}, false, "alt\r\n"},
        QuitCase{"NoDiscards", false, nullptr, {Answer::No}, {}, {kAskSave}, true, std::nullopt},
        QuitCase{"CancelKeepsRunning", false, nullptr, {Answer::Cancel}, {}, {kAskSave}, false,
                 std::nullopt},
        QuitCase{"BoundYesWritesIntoItsFile", true, nullptr, {Answer::Yes}, {}, {kAskSave}, true,
                 kThreeLines},
        QuitCase{"BoundNoLeavesTheFileAsSaved", true, nullptr, {Answer::No}, {}, {kAskSave}, true,
                 kTwoLines},
        QuitCase{"BoundCancel", true, nullptr, {Answer::Cancel}, {}, {kAskSave}, false,
                 kTwoLines}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// While the order is bound to its file, another program adds a line to
// the file: in place with the old date put back, or by a new file renamed
// over it. "Beenden" with the save question's Ja asks about that change
// before anything is written: Abbrechen and Ja take up the other version
// (the program keeps running and shows it); Ja overwrites and quits.
struct ChangedCase {
  const char* name;
  bool renamed;                 // a new file renamed over the name, else in place
  std::vector<Answer> answers;  // save question, change question, [reload question]
  bool quits;
  bool takenUp;                 // the other version is on screen afterwards
};

class ChangedElsewhereTest : public OrderFileTest,
                             public ::testing::WithParamInterface<ChangedCase> {};

TEST_P(ChangedElsewhereTest, QuittingAsksBeforeTheOtherVersionIsLost) {
  const ChangedCase& c = GetParam();
  const std::pair<std::string, MessageKind> changed{
      "Die Bestelldatei auftrag.lst wurde von einem anderen Programm ge\u00E4ndert, seit sie "
      "ge\u00F6ffnet oder zuletzt gespeichert wurde.\n\n"
      "Ja: die Datei mit dieser Bestellung \u00FCberschreiben\n"
      "Nein: diese Bestellung unter einem anderen Namen speichern\n"
      "Abbrechen: nicht speichern, die ge\u00E4nderte Datei laden",
      MessageKind::QuestionWithCancel};
  const std::pair<std::string, MessageKind> reload{
      "Die ge\u00E4nderte Datei laden?\n"
      "Die nicht gespeicherten \u00C4nderungen dieser Bestellung gehen dabei verloren.",
      MessageKind::Question};
  ASSERT_NO_FATAL_FAILURE(OrderTwoLines());
  ASSERT_NO_FATAL_FAILURE(SaveAs("auftrag.lst"));
  ASSERT_NO_FATAL_FAILURE(AddLine());  // unsaved: 2 of 120.4715
  const std::string theirs = kTwoLines + "40100 310.0042 1000\r\n";
  const std::string path = Path("auftrag.lst");
  if (c.renamed) {
    std::filesystem::rename(folder.Write("neu.tmp", theirs), path);
  } else {
    const auto date = std::filesystem::last_write_time(path);
    std::ofstream(path, std::ios::binary | std::ios::app) << "40100 310.0042 1000\r\n";
    std::filesystem::last_write_time(path, date);
  }
  desktop->shownMessages.clear();
  Answers(c.answers, {});
  TriggerMenu(kMenuQuit);
  Shown expected{kAskSave, changed};
  if (c.answers.size() > 2) expected.push_back(reload);
  EXPECT_EQ(desktop->shownMessages, expected);
  ExpectAnswersUsed();
  EXPECT_EQ(quit, c.quits);
  EXPECT_EQ(OnDisk("auftrag.lst"), c.quits ? kThreeLines : theirs);
  if (c.takenUp) {
    ASSERT_EQ(Orders()->rowCount(), 6);
    EXPECT_EQ(S(Orders()->item(4, 2)->text()), "310.0042");
    EXPECT_FALSE(state.order.changed);
    EXPECT_EQ(Label(), "auftrag.lst");
    EXPECT_TRUE(Held(path));
    // Quitting now asks nothing: the order is the file's.
    desktop->shownMessages.clear();
    TriggerMenu(kMenuQuit);
    EXPECT_TRUE(quit);
    EXPECT_TRUE(desktop->shownMessages.empty());
    EXPECT_EQ(OnDisk("auftrag.lst"), theirs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ChangedElsewhereTest,
    ::testing::Values(
        ChangedCase{"InPlaceTakenUp", false, {Answer::Yes, Answer::Cancel, Answer::Yes}, false,
                    true},
        ChangedCase{"RenamedOverTakenUp", true, {Answer::Yes, Answer::Cancel, Answer::Yes}, false,
                    true},
        ChangedCase{"InPlaceOverwritten", false, {Answer::Yes, Answer::Yes}, true, false},
        ChangedCase{"RenamedOverNeitherSavedNorTakenUp", true,
                    {Answer::Yes, Answer::Cancel, Answer::No}, false, false}),
    [](const ::testing::TestParamInfo<ChangedCase>& info) { return std::string(info.param.name); });

TEST_F(OrderFileTest, QuittingWithoutUnsavedLinesAsksNothing) {
  // Every line taken back with quantity 0: changed, but nothing to keep.
  ASSERT_NO_FATAL_FAILURE(OpenValve(0));
  OrderTyped("3");
  OrderTyped("0");
  Details()->close();
  ASSERT_EQ(Orders()->rowCount(), 0);
  ASSERT_TRUE(state.order.changed);
  TriggerMenu(kMenuQuit);
  EXPECT_TRUE(quit);
  EXPECT_TRUE(desktop->shownMessages.empty());
  ExpectAnswersUsed();
}

TEST_F(OrderFileTest, TheCloseBoxClosesTheDetailsBeforeTheQuestion) {
  ASSERT_NO_FATAL_FAILURE(OpenValve(0));
  OrderTyped("3");
  ASSERT_TRUE(Details()->isVisible());
  HideWatch watch(*desktop);
  Details()->installEventFilter(&watch);
  Answers({Answer::Cancel}, {});
  Main()->close();
  EXPECT_FALSE(Details()->isVisible());
  EXPECT_EQ(watch.messagesAtHide, std::optional<size_t>(0));
  EXPECT_EQ(desktop->shownMessages, Shown{kAskSave});
  EXPECT_FALSE(quit);
  EXPECT_EQ(Orders()->rowCount(), 2);

  Answers({Answer::No}, {});
  Main()->close();
  EXPECT_TRUE(quit);
  EXPECT_EQ(Orders()->rowCount(), 0);
  ExpectAnswersUsed();
}

}  // namespace
}  // namespace quendrik::testing
