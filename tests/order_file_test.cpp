// Order files: the file's bytes, saving (names, overwrite question, locks,
// failed writes), the question before the order is replaced, opening and
// loading, the lookup by number, and deleting.
#include "orders/order_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/order_commands.h"
#include "catalog/number_index.h"
#include "orders/order_list.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "support/order_fixture.h"
#include "support/scripted_ui.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

using testing::kBallValveRecord;
using testing::kPipeRecord;
using testing::kTiesRecord;
using testing::kValveRecord;
using testing::OrderFixture;
using testing::ScriptedUi;

constexpr const char* kAskSave = "Sollen diese Bestelldaten gespeichert werden?";
constexpr const char* kOverwrite = "Vorhandene Datei \u00FCberschreiben?";
constexpr const char* kCannotUse = "Datei kann nicht benutzt werden";
constexpr const char* kCannotOpen = "Datei kann nicht ge\u00F6ffnet werden";
constexpr const char* kNoOrderFile = "Keine g\u00FCltige Bestelldatei";


// Whether another holder could take `path` unshared now (the order does
// not hold it).
bool Unlocked(const std::string& path) {
  File other;
  return other.Open(path, FileAccess::ReadWrite, FileSharing::NotShared);
}

// An order with the two valve lines, saved under `name` in the fixture's
// folder; the order is then bound to that file.
void SaveTwoLines(OrderFixture& f, ScriptedUi& ui, const std::string& name) {
  f.Order(kValveRecord, 500);
  f.Order(kPipeRecord, 250);
  ui.nextFileNames.push_back(f.folder.path() + name);
  ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
}

const std::string kTwoLines = "*Quendrik*\r\n31210 120.4711 500\r\n31220 120.5300 250\r\n";

TEST(OrderFileBytes, MarkerThenOneLinePerOrderLine) {
  EXPECT_EQ(OrderFileBytes({}), "*Quendrik*\r\n");
  EXPECT_EQ(OrderFileBytes({{"31210", "120.4711", 500, 0},
                            {"31210", "120.4715", 150, 1},
                            {"40100", "407.0012", -100, 2}}),
            "*Quendrik*\r\n31210 120.4711 500\r\n31210 120.4715 150\r\n40100 407.0012 -100\r\n");
  // Group codes are bytes as stored; article numbers go out in Windows-1252.
  EXPECT_EQ(OrderFileBytes({{"A\xC4" "001", "\u00C4.1", 1, 0}}),
            "*Quendrik*\r\nA\xC4" "001 \xC4.1 1\r\n");
}

TEST(SaveOrder, ProposesTheUserFileAndKeepsTheProposalWhenCancelled) {
  OrderFixture f;
  ScriptedUi ui;
  f.Order(kValveRecord, 500);
  ui.nextFileNames.push_back(std::nullopt);
  EXPECT_FALSE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_EQ(ui.dialogTitles, std::vector<std::string>{"Bestellung speichern.."});
  EXPECT_EQ(ui.proposed, std::vector<std::string>{f.folder.path() + "meier.lst"});
  EXPECT_EQ(ui.typeDescriptions, std::vector<std::string>{"Bestelldatei"});
  EXPECT_EQ(ui.patterns, std::vector<std::string>{"*.lst"});
  // Name proposed only: no file, the order untouched.
  EXPECT_EQ(f.state.order.fileName, f.folder.path() + "meier.lst");
  EXPECT_FALSE(f.state.order.file.IsOpen());
  EXPECT_TRUE(f.state.order.changed);
  EXPECT_EQ(f.state.order.lines.size(), 1u);
}

TEST(SaveOrder, AddsTheExtensionUnlessTheNameEndsInLst) {
  struct Case {
    const char* typed;
    const char* saved;
  };
  for (const Case& c : {Case{"bestellung", "bestellung.lst"}, Case{"Auftrag.LST", "Auftrag.LST"},
                        Case{"auftrag.Lst", "auftrag.Lst"}, Case{"liste.txt", "liste.txt.lst"},
                        Case{"lst", "lst.lst"}}) {
    OrderFixture f;
    ScriptedUi ui;
    f.Order(kValveRecord, 500);
    ui.nextFileNames.push_back(f.folder.path() + c.typed);
    EXPECT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName)) << c.typed;
    EXPECT_EQ(f.state.order.fileName, f.folder.path() + c.saved);
    EXPECT_EQ(ui.orderFileLabel, c.saved);
    EXPECT_EQ(ui.orderFileTooltip, f.folder.path() + c.saved);
    EXPECT_FALSE(f.state.order.changed);
    EXPECT_TRUE(f.state.order.file.IsOpen());
    EXPECT_EQ(f.folder.Read(c.saved), "*Quendrik*\r\n31210 120.4711 500\r\n");
  }
}

TEST(SaveOrder, OverwriteQuestionOnlyForAFileWithContent) {
  {  // empty file: no question
    OrderFixture f;
    ScriptedUi ui;
    f.folder.Write("leer.lst", "");
    f.Order(kValveRecord, 500);
    ui.nextFileNames.push_back(f.folder.path() + "leer.lst");
    EXPECT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_TRUE(ui.messages.empty());
  }
  {  // No: the name is forgotten, the file and the order stay
    OrderFixture f;
    ScriptedUi ui;
    f.folder.Write("alt.lst", "*Quendrik*\r\n");
    f.Order(kValveRecord, 500);
    ui.nextFileNames.push_back(f.folder.path() + "alt.lst");
    ui.nextAnswers.push_back(Answer::No);
    EXPECT_FALSE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kOverwrite);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Question);
    EXPECT_EQ(f.state.order.fileName, "");
    EXPECT_FALSE(f.state.order.file.IsOpen());
    EXPECT_TRUE(f.state.order.changed);
    EXPECT_EQ(f.folder.Read("alt.lst"), "*Quendrik*\r\n");
  }
  {  // Yes: replaced
    OrderFixture f;
    ScriptedUi ui;
    f.folder.Write("alt.lst", "*Quendrik*\r\n40100 310.0042 100\r\n40100 410.0001 100\r\n");
    f.Order(kValveRecord, 500);
    ui.nextFileNames.push_back(f.folder.path() + "alt.lst");
    ui.nextAnswers.push_back(Answer::Yes);
    EXPECT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_EQ(f.folder.Read("alt.lst"), "*Quendrik*\r\n31210 120.4711 500\r\n");
  }
}

// "Speichern unter.." that ends without a file must not leave the label
// naming the file the order no longer belongs to.
TEST(SaveOrderAs, ARefusedNameClearsTheFileLabel) {
  OrderFixture f;
  ScriptedUi ui;
  SaveTwoLines(f, ui, "auftrag.lst");
  EXPECT_EQ(ui.orderFileLabel, "auftrag.lst");
  f.folder.Write("alt.lst", "*Quendrik*\r\n");
  ui.nextFileNames.push_back(f.folder.path() + "alt.lst");
  ui.nextAnswers.push_back(Answer::No);
  SaveOrderAs(f.state.order, ui, f.state.dataFolder, f.state.userName);
  EXPECT_EQ(f.state.order.fileName, "");
  EXPECT_EQ(ui.orderFileLabel, "");
  EXPECT_EQ(ui.orderFileTooltip, "");
  EXPECT_EQ(f.folder.Read("auftrag.lst"), kTwoLines);
}

TEST(SaveOrder, AFileHeldElsewhereIsRefused) {
  OrderFixture f;
  ScriptedUi ui;
  const std::string path = f.folder.Write("fremd.lst", "");
  File other;
  ASSERT_TRUE(other.Open(path, FileAccess::ReadWrite, FileSharing::NotShared));
  f.Order(kValveRecord, 500);
  ui.nextFileNames.push_back(path);
  EXPECT_FALSE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  ASSERT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_EQ(ui.MessageTexts()[0].rfind(kCannotUse, 0), 0u) << ui.MessageTexts()[0];
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(f.state.order.fileName, "");
  EXPECT_FALSE(f.state.order.file.IsOpen());
  EXPECT_TRUE(f.state.order.changed);
  EXPECT_EQ(f.state.order.lines.size(), 1u);
  EXPECT_EQ(f.folder.Read("fremd.lst"), "");
}

TEST(SaveOrder, ABoundOrderIsRewrittenInPlaceAndCutAfterItsLastLine) {
  OrderFixture f;
  ScriptedUi ui;
  SaveTwoLines(f, ui, "auftrag.lst");
  EXPECT_EQ(f.folder.Read("auftrag.lst"), kTwoLines);
  EXPECT_FALSE(Unlocked(f.folder.path() + "auftrag.lst"));

  f.Order(kValveRecord, 0);
  EXPECT_TRUE(
      SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));  // no dialog while bound
  EXPECT_EQ(ui.dialogTitles.size(), 1u);
  EXPECT_EQ(f.folder.Read("auftrag.lst"), "*Quendrik*\r\n31220 120.5300 250\r\n");
}

// An order of `count` lines, for saves of several write blocks.
std::vector<OrderLine> ManyLines(int count, int32_t quantity_base) {
  std::vector<OrderLine> lines;
  for (int i = 0; i < count; ++i) lines.push_back({"31210", "120.4711", quantity_base + i, 0});
  return lines;
}

// Saving a changed order over its old file, bound ("Speichern" while
// bound) and through "Speichern unter.." onto the same name (Yes to the
// overwrite question), failed at every step and stopped before every step
// as a killed program would be: the file reads back as the old order or the
// new one, never cut or mixed; a failure keeps the old file whole, tells
// the user, and leaves the order changed, so that quitting still asks.
TEST(SaveOrder, WholeOrNothingAtEveryStep) {
  const std::vector<OrderLine> old_lines = ManyLines(500, 49100);
  const std::vector<OrderLine> new_lines = ManyLines(600, 7000);
  const std::string old_bytes = OrderFileBytes(old_lines);
  const std::string new_bytes = OrderFileBytes(new_lines);
  ASSERT_GT(new_bytes.size(), 2 * kWholeWriteBlock);
  for (const bool save_as : {false, true}) {
    // How many steps one save takes.
    int steps = 0;
    std::vector<WriteStep> kinds;
    {
      OrderFixture f;
      ScriptedUi ui;
      f.state.order.lines = old_lines;
      ui.nextFileNames.push_back(f.folder.path() + "auftrag.lst");
      ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
      quendrik::testing::StepFaults counter;
      f.state.order.faults = &counter;
      f.state.order.lines = new_lines;
      ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
      steps = counter.count();
      kinds = counter.steps();
    }
    for (int k = 1; k <= steps; ++k) {
      for (const FaultAction action : {FaultAction::Fail, FaultAction::Stop}) {
        const std::string what = std::string(save_as ? "save as" : "bound save") + ", step " +
                                 std::to_string(k) + " " +
                                 quendrik::testing::StepName(kinds[k - 1]) +
                                 (action == FaultAction::Fail ? " failed" : " stopped");
        OrderFixture f;
        ScriptedUi ui;
        const std::string path = f.folder.path() + "auftrag.lst";
        f.state.order.lines = old_lines;
        ui.nextFileNames.push_back(path);
        ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName)) << what;
        ASSERT_EQ(f.folder.Read("auftrag.lst"), old_bytes) << what;
        f.state.order.lines = new_lines;
        f.state.order.changed = true;
        quendrik::testing::StepFaults faults(k, action);
        f.state.order.faults = &faults;
        ui.messages.clear();
        if (save_as) {
          ui.nextFileNames.push_back(path);
          ui.nextAnswers.push_back(Answer::Yes);  // "Vorhandene Datei überschreiben?"
          SaveOrderAs(f.state.order, ui, f.state.dataFolder, f.state.userName);
        } else {
          EXPECT_FALSE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName)) << what;
        }
        const std::string now = f.folder.Read("auftrag.lst");
        EXPECT_TRUE(now == old_bytes || now == new_bytes) << what;
        if (action == FaultAction::Stop) continue;
        if (kinds[k - 1] != WriteStep::SyncFolder) {
          EXPECT_EQ(now, old_bytes) << what;
        }
        EXPECT_TRUE(quendrik::testing::TempFilesIn(f.folder.path()).empty()) << what;
        const std::string message = ui.MessageTexts().back();
        EXPECT_EQ(message.rfind(kCannotUse, 0), 0u) << what << ": " << message;
        // A failed write is a full disk here: the message says so.
        if (kinds[k - 1] == WriteStep::Write) {
          EXPECT_NE(message.find("Nicht genug Speicherplatz"), std::string::npos) << what << ": " << message;
        }
        EXPECT_TRUE(f.state.order.changed) << what;
        // Quitting asks, and No leaves the file as it is.
        f.state.order.faults = nullptr;
        ui.nextAnswers.push_back(Answer::No);
        EXPECT_TRUE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName)) << what;
        EXPECT_EQ(ui.MessageTexts().back(), kAskSave) << what;
        EXPECT_EQ(f.folder.Read("auftrag.lst"), now) << what;
      }
    }
  }
}

// The bound file deleted while the order is bound: nothing of another
// program's is lost by writing, so the next save says so and writes the
// order to the name, where it can be seen, and binds the order to that
// file. (A file renamed over the name is asked about: see
// ABoundFileChangedByAnotherProgramIsAskedAbout.)
TEST(SaveOrder, ABoundFileDeletedIsWrittenToItsNameAgain) {
  const std::string changed =
      "Die Bestelldatei wurde von einem anderen Programm ge\u00E4ndert oder gel\u00F6scht.\n"
      "Die Bestellung wird neu gespeichert.";
  OrderFixture f;
  ScriptedUi ui;
  SaveTwoLines(f, ui, "auftrag.lst");
  const std::string path = f.folder.path() + "auftrag.lst";
  std::filesystem::remove(path);
  f.Order(kTiesRecord, 100);
  ui.messages.clear();
  ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{changed});
  EXPECT_EQ(f.folder.Read("auftrag.lst"), kTwoLines + "40100 310.0042 100\r\n");
  EXPECT_TRUE(f.state.order.file.IsFileAt(path));
  EXPECT_FALSE(Unlocked(path));
  // The next save finds its own file.
  f.Order(kTiesRecord, 200);
  ui.messages.clear();
  ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_TRUE(ui.messages.empty());
}

// Writes `bytes` into the file at `path` in place (same inode), with its
// old last-write time put back when `keep_dates`.
void WriteInPlace(const std::string& path, const std::string& bytes, bool keep_dates) {
  const auto before = std::filesystem::last_write_time(path);
  {
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (keep_dates) std::filesystem::last_write_time(path, before);
}

// While the order is bound to its file, another program changes the file:
// appends a line in place (its old date put back or not), or writes a new
// file and renames it over the name. The next save, by "Speichern", by
// "Schließen" or by the question when quitting ("Beenden"), asks before
// anything of it is lost: overwrite (Ja), save under another name (Nein:
// the save dialog), or take up the other version (Abbrechen, then Ja).
TEST(SaveOrder, ABoundFileChangedByAnotherProgramIsAskedAbout) {
  const std::string theirs = kTwoLines + "40100 310.0042 700\r\n";  // the line they added
  const std::string saved = kTwoLines + "40100 310.0042 100\r\n";   // what we saved at last
  const std::string ours = kTwoLines + "40100 310.0042 200\r\n";    // with our unsaved change
  const std::string question =
      "Die Bestelldatei auftrag.lst wurde von einem anderen Programm ge\u00E4ndert, seit sie "
      "ge\u00F6ffnet oder zuletzt gespeichert wurde.\n\n"
      "Ja: die Datei mit dieser Bestellung \u00FCberschreiben\n"
      "Nein: diese Bestellung unter einem anderen Namen speichern\n"
      "Abbrechen: nicht speichern, die ge\u00E4nderte Datei laden";
  const std::string reload =
      "Die ge\u00E4nderte Datei laden?\n"
      "Die nicht gespeicherten \u00C4nderungen dieser Bestellung gehen dabei verloren.";
  enum class Change { InPlace, InPlaceOldDate, RenamedOver };
  enum class Via { Save, Close, Quit };
  struct Case {
    const char* name;
    Change change;
    Via via;
    std::vector<Answer> answers;       // to the questions, in order
    std::optional<std::string> saveAs; // the save dialog's answer (Nein), a name in the folder
    bool saved;                        // the save's result
    std::string fileAfter;             // auftrag.lst afterwards
    bool reloadWanted;
  };
  const std::vector<Case> cases = {
      {"appended in place, overwrite", Change::InPlace, Via::Save, {Answer::Yes}, {}, true, ours,
       false},
      {"appended in place with its old date, overwrite", Change::InPlaceOldDate, Via::Save,
       {Answer::Yes}, {}, true, ours, false},
      {"renamed over, overwrite", Change::RenamedOver, Via::Save, {Answer::Yes}, {}, true, ours,
       false},
      {"appended in place, under another name", Change::InPlace, Via::Save, {Answer::No},
       std::string("meine.lst"), true, theirs, false},
      {"renamed over, under another name, dialog cancelled", Change::RenamedOver, Via::Save,
       {Answer::No}, std::nullopt, false, theirs, false},
      {"appended in place, take up theirs", Change::InPlace, Via::Save,
       {Answer::Cancel, Answer::Yes}, {}, false, theirs, true},
      {"renamed over, cancel, then not taken up either", Change::RenamedOver, Via::Save,
       {Answer::Cancel, Answer::No}, {}, false, theirs, false},
      {"with its old date, by Schließen, take up theirs", Change::InPlaceOldDate, Via::Close,
       {Answer::Cancel, Answer::Yes}, {}, false, theirs, true},
      {"by Beenden (save: Ja), overwrite", Change::InPlace, Via::Quit,
       {Answer::Yes, Answer::Yes}, {}, true, ours, false},
      {"by Beenden (save: Ja), cancel: the program keeps running", Change::RenamedOver, Via::Quit,
       {Answer::Yes, Answer::Cancel, Answer::No}, {}, false, theirs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "auftrag.lst");
    const std::string path = f.folder.path() + "auftrag.lst";
    f.Order(kTiesRecord, 100);
    ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    ASSERT_EQ(f.folder.Read("auftrag.lst"), saved);
    if (c.change == Change::RenamedOver) {
      std::filesystem::rename(f.folder.Write("neu.tmp", theirs), path);
    } else {
      WriteInPlace(path, theirs, c.change == Change::InPlaceOldDate);
    }
    f.Order(kTiesRecord, 200);  // an unsaved change of ours
    ui.messages.clear();
    for (const Answer a : c.answers) ui.nextAnswers.push_back(a);
    // Nein to the question opens the save dialog.
    const Answer to_question = c.answers[c.via == Via::Quit ? 1 : 0];
    if (to_question == Answer::No) {
      ui.nextFileNames.push_back(c.saveAs ? std::optional<std::string>(f.folder.path() + *c.saveAs)
                                          : std::nullopt);
    }
    bool saved = false;
    switch (c.via) {
      case Via::Save:
        saved = SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName);
        break;
      case Via::Close:
        saved = CloseOrder(f.state.order, ui, f.state.dataFolder, f.state.userName);
        break;
      case Via::Quit:
        saved = AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName);
        break;
    }
    EXPECT_EQ(saved, c.saved);
    EXPECT_TRUE(ui.nextAnswers.empty()) << "every question was asked";
    const std::vector<std::string> texts = ui.MessageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), question), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), reload) != texts.end(),
              to_question == Answer::Cancel);
    EXPECT_EQ(f.folder.Read("auftrag.lst"), c.fileAfter);
    EXPECT_EQ(f.state.order.reloadWanted, c.reloadWanted);
    if (c.saveAs) {
      EXPECT_EQ(f.folder.Read(*c.saveAs), ours);
    }
    if (!saved) {
      EXPECT_TRUE(f.state.order.changed) << "our order is kept as it was";
      EXPECT_EQ(f.state.order.lines.size(), 3u);
    }
    // Taking up theirs: the order becomes the file's three lines, bound to it.
    ReloadChangedOrder(f.state, ui);
    if (c.reloadWanted) {
      ASSERT_EQ(f.state.order.lines.size(), 3u);
      EXPECT_EQ(f.state.order.lines[2].quantity, 700);
      EXPECT_FALSE(f.state.order.changed);
      EXPECT_TRUE(f.state.order.file.IsFileAt(path));
    }
    EXPECT_FALSE(f.state.order.reloadWanted);
  }
}

// Taking up the other version when it is no order file: the warning, and
// the order stays as it was, with its unsaved changes, proposed under its
// name; the other program's file is not touched.
TEST(SaveOrder, AnOtherVersionThatIsNoOrderIsNotTakenUp) {
  OrderFixture f;
  ScriptedUi ui;
  SaveTwoLines(f, ui, "auftrag.lst");
  const std::string path = f.folder.path() + "auftrag.lst";
  std::filesystem::rename(f.folder.Write("neu.tmp", "kein Auftrag\r\n"), path);
  f.Order(kTiesRecord, 100);
  ui.messages.clear();
  ui.nextAnswers = {Answer::Cancel, Answer::Yes};
  EXPECT_FALSE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  ReloadChangedOrder(f.state, ui);
  EXPECT_EQ(ui.MessageTexts().back(), kNoOrderFile);
  EXPECT_EQ(f.state.order.lines.size(), 3u);
  EXPECT_TRUE(f.state.order.changed);
  EXPECT_EQ(f.state.order.fileName, path);
  EXPECT_FALSE(f.state.order.file.IsOpen());
  EXPECT_EQ(f.folder.Read("auftrag.lst"), "kein Auftrag\r\n");
}

// The same bytes written anew by another program (a sync client renaming
// its copy over the name) are no change: saved without a question.
TEST(SaveOrder, TheSameBytesRenamedOverAreNoChange) {
  OrderFixture f;
  ScriptedUi ui;
  SaveTwoLines(f, ui, "auftrag.lst");
  const std::string path = f.folder.path() + "auftrag.lst";
  std::filesystem::rename(f.folder.Write("neu.tmp", kTwoLines), path);
  f.Order(kTiesRecord, 100);
  ui.messages.clear();
  ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(f.folder.Read("auftrag.lst"), kTwoLines + "40100 310.0042 100\r\n");
}

TEST(SaveOrder, AFailedWriteIsReportedAndTheOrderIsKept) {
  OrderFixture f;
  ScriptedUi ui;
  f.Order(kValveRecord, 500);
  f.Order(kTiesRecord, 120000);
  // A bound file on a full disk: every write fails.
  if (!f.state.order.file.Open("/dev/full", FileAccess::ReadWrite, FileSharing::SharedRead)) {
    GTEST_SKIP() << "/dev/full is not available";
  }
  f.state.order.fileName = "/dev/full";
  EXPECT_FALSE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  ASSERT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_EQ(ui.MessageTexts()[0].rfind(kCannotUse, 0), 0u) << ui.MessageTexts()[0];
  EXPECT_TRUE(f.state.order.changed);
  EXPECT_EQ(f.state.order.lines.size(), 2u);

  // Quitting: Yes runs the same failing save, and the program keeps running
  // with the order.
  ui.nextAnswers.push_back(Answer::Yes);
  EXPECT_FALSE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_EQ(f.state.order.lines.size(), 2u);
  EXPECT_TRUE(f.state.order.changed);
  EXPECT_EQ(f.state.order.fileName, "/dev/full");
}

TEST(AskSaveOrder, QuestionAndAnswers) {
  {  // no changes: no question, cleared
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "a.lst");
    EXPECT_TRUE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_EQ(ui.tabsShown, std::vector<int>{kTabOrder});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(f.state.order.lines.empty());
    EXPECT_EQ(f.state.order.fileName, "");
    EXPECT_TRUE(Unlocked(f.folder.path() + "a.lst"));
  }
  {  // No: discarded, the file keeps the saved lines
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "a.lst");
    f.Order(kTiesRecord, 100);
    RefreshOrderView(f.state.order, Pricing(f.state), ui);  // rows and summary on screen
    ASSERT_EQ(ui.orderRows.size(), 6u);
    ASSERT_NE(ui.statusFields[4], "");
    ui.nextAnswers.push_back(Answer::No);
    EXPECT_TRUE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kAskSave});
    EXPECT_EQ(ui.messages[0].kind, MessageKind::QuestionWithCancel);
    EXPECT_TRUE(f.state.order.lines.empty());
    EXPECT_FALSE(f.state.order.changed);
    EXPECT_TRUE(ui.orderRows.empty());
    EXPECT_EQ(ui.statusFields[4], "");
    EXPECT_EQ(ui.orderFileLabel, "");
    EXPECT_EQ(f.folder.Read("a.lst"), kTwoLines);
    EXPECT_TRUE(Unlocked(f.folder.path() + "a.lst"));
  }
  {  // Yes: written into the bound file, then cleared
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "a.lst");
    f.Order(kTiesRecord, 100);
    ui.nextAnswers.push_back(Answer::Yes);
    EXPECT_TRUE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_EQ(f.folder.Read("a.lst"), kTwoLines + "40100 310.0042 100\r\n");
    EXPECT_TRUE(f.state.order.lines.empty());
    EXPECT_TRUE(Unlocked(f.folder.path() + "a.lst"));
  }
  {  // Cancel: nothing changes
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "a.lst");
    f.Order(kTiesRecord, 100);
    ui.nextAnswers.push_back(Answer::Cancel);
    EXPECT_FALSE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_EQ(f.state.order.lines.size(), 3u);
    EXPECT_TRUE(f.state.order.changed);
    EXPECT_TRUE(f.state.order.file.IsOpen());
  }
  {  // Yes without a file: the save dialog; cancelling it keeps everything
    OrderFixture f;
    ScriptedUi ui;
    f.Order(kValveRecord, 500);
    ui.nextAnswers.push_back(Answer::Yes);
    ui.nextFileNames.push_back(std::nullopt);
    EXPECT_FALSE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_EQ(ui.dialogTitles, std::vector<std::string>{"Bestellung speichern.."});
    EXPECT_EQ(f.state.order.lines.size(), 1u);
    EXPECT_TRUE(f.state.order.changed);
  }
}

TEST(AskSaveOrder, AFileWhoseLinesWereAllRemovedIsNotLeftWithThem) {
  {  // Yes: the file becomes the marker line alone
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "a.lst");
    f.Order(kValveRecord, 0);
    f.Order(kPipeRecord, 0);
    ui.nextAnswers.push_back(Answer::Yes);
    EXPECT_TRUE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kAskSave});
    EXPECT_EQ(f.folder.Read("a.lst"), "*Quendrik*\r\n");
  }
  {  // No: the user keeps the file's lines on purpose
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "a.lst");
    f.Order(kValveRecord, 0);
    f.Order(kPipeRecord, 0);
    ui.nextAnswers.push_back(Answer::No);
    EXPECT_TRUE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_EQ(f.folder.Read("a.lst"), kTwoLines);
  }
  {  // without a file there is nothing to keep: no question
    OrderFixture f;
    ScriptedUi ui;
    f.Order(kValveRecord, 500);
    f.Order(kValveRecord, 0);
    EXPECT_TRUE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST(CloseOrder, SavesOnlyUnsavedChangesThenReleases) {
  OrderFixture f;
  ScriptedUi ui;
  SaveTwoLines(f, ui, "a.lst");
  f.folder.Write("a.lst", "");  // a save now would be visible
  EXPECT_TRUE(CloseOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_EQ(f.folder.Read("a.lst"), "");
  EXPECT_TRUE(f.state.order.lines.empty());
  EXPECT_EQ(f.state.order.fileName, "");
  EXPECT_TRUE(Unlocked(f.folder.path() + "a.lst"));

  f.Order(kValveRecord, 500);
  ui.nextFileNames.push_back(std::nullopt);  // the save is cancelled
  EXPECT_FALSE(CloseOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_EQ(f.state.order.lines.size(), 1u);
  EXPECT_TRUE(f.state.order.changed);
}

TEST(SaveOrderAs, ReleasesTheFileAndProposesItsName) {
  OrderFixture f;
  ScriptedUi ui;
  SaveTwoLines(f, ui, "a.lst");
  ui.nextFileNames.push_back(f.folder.path() + "b");
  SaveOrderAs(f.state.order, ui, f.state.dataFolder, f.state.userName);
  EXPECT_EQ(ui.proposed.back(), f.folder.path() + "a.lst");
  EXPECT_EQ(f.state.order.fileName, f.folder.path() + "b.lst");
  EXPECT_EQ(f.folder.Read("b.lst"), kTwoLines);
  EXPECT_TRUE(Unlocked(f.folder.path() + "a.lst"));
  EXPECT_FALSE(Unlocked(f.folder.path() + "b.lst"));

  // An empty order: nothing happens.
  OrderFixture g;
  ScriptedUi ui2;
  SaveOrderAs(g.state.order, ui2, g.state.dataFolder, g.state.userName);
  EXPECT_TRUE(ui2.dialogTitles.empty());
}

TEST(OpenOrder, LoadsTheLinesAndBindsTheFile) {
  OrderFixture f;
  ScriptedUi ui;
  const std::string path = f.folder.Write(
      "muster.lst",
      "*Quendrik*\r\n"
      "31210 120.4711 500\n"
      "\r\n"                      // empty line: ignored
      "31220 120.5300 250 mehr\r" // fields beyond the third: ignored
      "40100 310.0042\r\n"        // no quantity: 0
      "31210 999.9999 100\r\n"    // unknown article: dropped
      "31210 120.4715 -150");     // last line without line end
  f.state.details.open = true;
  ui.detailsOpen = true;
  f.state.order.selectedLine = 3;
  ui.nextFileNames.push_back(path);
  OpenOrder(f.state, ui);

  EXPECT_EQ(ui.dialogTitles, std::vector<std::string>{"Bestellung \u00F6ffnen"});
  EXPECT_EQ(ui.folders, std::vector<std::string>{f.folder.path()});
  EXPECT_EQ(ui.typeDescriptions, std::vector<std::string>{"Bestelldatei (*.lst)"});
  EXPECT_FALSE(ui.detailsOpen);
  const std::vector<OrderLine>& lines = f.state.order.lines;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].groupCode, "31210");
  EXPECT_EQ(lines[0].articleNumber, "120.4711");
  EXPECT_EQ(lines[0].quantity, 500);
  EXPECT_EQ(lines[0].recordNumber, kValveRecord);
  EXPECT_EQ(lines[1].recordNumber, kPipeRecord);
  EXPECT_EQ(lines[1].quantity, 250);
  EXPECT_EQ(lines[2].recordNumber, kTiesRecord);
  EXPECT_EQ(lines[2].quantity, 0);
  EXPECT_EQ(lines[3].recordNumber, kBallValveRecord);
  EXPECT_EQ(lines[3].quantity, -150);
  EXPECT_FALSE(f.state.order.changed);
  EXPECT_EQ(f.state.order.selectedLine, 0);
  EXPECT_EQ(ui.orderFileLabel, "muster.lst");
  EXPECT_EQ(ui.orderFileTooltip, path);
  EXPECT_EQ(ui.orderRows.size(), 8u);
  EXPECT_FALSE(Unlocked(path));
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::string>{"Nicht mehr im Katalog gefunden:\n999.9999\n\n"
                                     "Diese Positionen fehlen in der ge\u00F6ffneten Bestellung."});
}

// A line removed with "Entfernen" from an opened order is an unsaved
// change: quitting asks, and Yes keeps it out of the file.
TEST(OpenOrder, ALineRemovedFromAnOpenedOrderIsAskedAboutAndSaved) {
  OrderFixture f;
  ScriptedUi ui;
  const std::string path = f.folder.Write("muster.lst", kTwoLines);
  ui.nextFileNames.push_back(path);
  OpenOrder(f.state, ui);
  ASSERT_EQ(f.state.order.lines.size(), 2u);
  ui.selectedOrderRow = 0;
  ASSERT_TRUE(PickOrderLine(f.state.order, ui));
  RemoveOrderLine(f.state.order, Pricing(f.state), ui);

  ui.nextAnswers.push_back(Answer::Yes);
  EXPECT_TRUE(AskSaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kAskSave});
  EXPECT_EQ(f.folder.Read("muster.lst"), "*Quendrik*\r\n31220 120.5300 250\r\n");
}

TEST(OpenOrder, FilesThatCannotBeUsed) {
  {  // held by another holder, as by another process
    OrderFixture f;
    ScriptedUi ui;
    const std::string path = f.folder.Write("muster.lst", kTwoLines);
    File other;
    ASSERT_TRUE(other.Open(path, FileAccess::ReadWrite, FileSharing::NotShared));
    ui.nextFileNames.push_back(path);
    OpenOrder(f.state, ui);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kCannotOpen});
    EXPECT_EQ(f.state.order.fileName, "");
    EXPECT_TRUE(f.state.order.lines.empty());
  }
  {  // the open dialog cancelled: the order stays empty
    OrderFixture f;
    ScriptedUi ui;
    f.Order(kValveRecord, 500);
    f.state.order.changed = false;
    ui.nextFileNames.push_back(std::nullopt);
    OpenOrder(f.state, ui);
    EXPECT_TRUE(f.state.order.lines.empty());
    EXPECT_FALSE(f.state.order.file.IsOpen());
  }
  {  // the question cancelled: no dialog, nothing changes
    OrderFixture f;
    ScriptedUi ui;
    f.Order(kValveRecord, 500);
    ui.nextAnswers.push_back(Answer::Cancel);
    OpenOrder(f.state, ui);
    EXPECT_TRUE(ui.dialogTitles.empty());
    EXPECT_EQ(f.state.order.lines.size(), 1u);
  }
}

TEST(OpenOrder, FilesWithoutTheMarkerAreRefused) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: the file does not exist yet
  };
  for (const Case& c : {Case{"gross.lst", "*QUENDRIK*\r\n31210 120.4711 500\r\n"},
                        Case{"blank.lst", "*Quendrik* \r\n31210 120.4711 500\r\n"},
                        Case{"leer.lst", ""}, Case{"neu.lst", nullptr}}) {
    OrderFixture f;
    ScriptedUi ui;
    const std::string path = f.folder.path() + c.name;
    if (c.bytes != nullptr) f.folder.Write(c.name, c.bytes);
    ui.nextFileNames.push_back(path);
    OpenOrder(f.state, ui);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kNoOrderFile}) << c.name;
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
    EXPECT_TRUE(f.state.order.lines.empty());
    EXPECT_EQ(f.state.order.fileName, "");
    EXPECT_EQ(ui.orderFileLabel, "");
    EXPECT_FALSE(f.state.order.changed);
    // An existing file stays as it was; a new name leaves no file behind.
    EXPECT_EQ(FileExists(path), c.bytes != nullptr) << c.name;
    if (c.bytes != nullptr) {
      EXPECT_EQ(f.folder.Read(c.name), c.bytes) << c.name;
      EXPECT_TRUE(Unlocked(path)) << c.name;
    }
  }
}

// Article numbers and group codes with blanks in them (found by fuzzing:
// "100.011a 5" was saved as "... 100.011a 5 1250" and read back as article
// "100.011a", quantity 5). Saved and read back, every line is the same
// article with the same quantity; lines of other programs with fields
// after the third still read as before.
TEST(LoadOrder, NumbersAndGroupCodesWithBlanksReadBack) {
  OrderFixture f;
  std::vector<testing::RecordSpec> specs(2);
  specs[0].number = "AB 12  3";
  specs[0].group = "312 0";
  specs[1].number = "AB";
  specs[1].group = "31210";
  const std::string extra = testing::MakeArticleFile(specs);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(f.folder.path() + "Artikel.dat", bytes));
  ASSERT_TRUE(OpenArticleFile(f.state.articles, f.folder.Write("Artikel.dat", bytes + extra)));
  const int64_t spaced_record = 5, short_record = 6;

  for (int64_t record : {spaced_record, short_record, kPipeRecord}) {
    f.Order(record, record == kPipeRecord ? -125 : 1250);
  }
  const std::vector<OrderLine> ordered = f.state.order.lines;
  const std::string saved = OrderFileBytes(ordered);
  EXPECT_EQ(saved,
            "*Quendrik*\r\n3120 AB 12  3 1250\r\n31210 AB 1250\r\n31220 120.5300 -125\r\n");
  std::vector<OrderLine> lines;
  std::vector<std::string> missing;
  ASSERT_TRUE(ReadOrderLines(Lookup(f.state), saved, lines, &missing));
  EXPECT_TRUE(missing.empty());
  ASSERT_EQ(lines.size(), ordered.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].recordNumber, ordered[i].recordNumber) << i;
    EXPECT_EQ(lines[i].articleNumber, ordered[i].articleNumber) << i;
    EXPECT_EQ(lines[i].quantity, ordered[i].quantity) << i;
  }

  // Extra fields after an ordinary number are still ignored.
  ASSERT_TRUE(
      ReadOrderLines(Lookup(f.state), "*Quendrik*\r\n31210 AB 300 mehr\r\n", lines, &missing));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].recordNumber, short_record);
  EXPECT_EQ(lines[0].quantity, 300);
}

TEST(LoadOrder, GroupHints) {
  // Groups 31210 (from record 0), 31220 (from 2), 40100 (from 3); the
  // highest group code is 40100.
  struct Case {
    const char* line;
    int64_t record;         // -1: dropped
    const char* groupCode;  // of the loaded line; for a dropped one: what is named as missing
  };
  for (const Case& c : {
           Case{"31220 120.5300 100", kPipeRecord, "31220"},
           // Moved to another group: found over the whole file, with the
           // group code it has now.
           Case{"31210 310.0042 100", kTiesRecord, "40100"},
           Case{"99999 310.0042 100", kTiesRecord, "99999"},  // above the highest: whole file
           Case{"40101 310.0042 100", kTiesRecord, "40101"},
           // No group of that code: from record 0, then the whole file.
           Case{"4010 310.0042 100", kTiesRecord, "40100"},
           Case{"31215 120.4711 100", kValveRecord, "31215"},  // the first record: found at once
           Case{"31215 120.4715 100", kBallValveRecord, "31210"},
           // Not in the article file at all.
           Case{"31210 999.9999 100", -1, "999.9999"},
           Case{"99999 999.9999 100", -1, "999.9999"},
           Case{"31210  120.4711 100", -1, "31210  120.4711 100"},  // two blanks: no number
       }) {
    OrderFixture f;
    std::vector<OrderLine> lines;
    std::vector<std::string> missing;
    ASSERT_TRUE(ReadOrderLines(Lookup(f.state), std::string("*Quendrik*\r\n") + c.line + "\r\n",
                               lines, &missing));
    if (c.record < 0) {
      EXPECT_TRUE(lines.empty()) << c.line;
      EXPECT_EQ(missing, std::vector<std::string>{c.groupCode}) << c.line;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.line;
      EXPECT_EQ(lines[0].recordNumber, c.record) << c.line;
      EXPECT_EQ(lines[0].groupCode, c.groupCode) << c.line;
      EXPECT_TRUE(missing.empty()) << c.line;
    }
  }
}

// Lines whose article the catalogue no longer has are named once, in a
// note, after the order is loaded; the loaded order counts as unchanged
// until the user edits it.
TEST(OpenOrder, LinesNotFoundAreNamedInOneNote) {
  const std::string end = "\n\nDiese Positionen fehlen in der ge\u00F6ffneten Bestellung.";
  struct Case {
    int unknown;  // lines with numbers 900.0001, 900.0002, ...
    std::string note;
  };
  for (const Case& c : {
           Case{0, ""},
           Case{1, "Nicht mehr im Katalog gefunden:\n900.0001" + end},
           Case{5, "Nicht mehr im Katalog gefunden:\n900.0001\n900.0002\n900.0003\n900.0004\n"
                   "900.0005" + end},
           Case{7, "Nicht mehr im Katalog gefunden:\n900.0001\n900.0002\n900.0003\n900.0004\n"
                   "900.0005\nund 2 weitere" + end},
       }) {
    OrderFixture f;
    ScriptedUi ui;
    std::string bytes = "*Quendrik*\r\n31210 120.4711 500\r\n";
    for (int i = 1; i <= c.unknown; ++i) bytes += "31210 900.000" + std::to_string(i) + " 100\r\n";
    ui.nextFileNames.push_back(f.folder.Write("alt.lst", bytes));
    OpenOrder(f.state, ui);
    ASSERT_EQ(f.state.order.lines.size(), 1u) << c.unknown;
    EXPECT_EQ(ui.orderRows.size(), 2u);
    if (c.note.empty()) {
      EXPECT_TRUE(ui.messages.empty());
    } else {
      ASSERT_EQ(ui.messages.size(), 1u) << c.unknown;
      EXPECT_EQ(ui.messages[0].text, c.note);
      EXPECT_EQ(ui.messages[0].kind, MessageKind::Note);
    }
    EXPECT_FALSE(f.state.order.changed) << c.unknown;
    f.Order(kValveRecord, 300);
    EXPECT_TRUE(f.state.order.changed) << c.unknown;
  }
}

// The catalogue rewritten in place with the same size and its old dates
// put back (an archive unpacked over it), its records in another order:
// an order opened in the next run finds every line, although the number
// index kept by the run before was made of the old bytes.
TEST(OpenOrder, ACatalogueRewrittenWithItsOldDatesLosesNoLine) {
  OrderFixture f;
  NumberIndexSetup& setup = f.state.articles.numbers.setup;
  setup.keepFolder = f.folder.path() + "cache/";
  setup.keepFromRecords = 0;  // kept however small
  setup.background = false;
  ASSERT_TRUE(PrepareNumberIndex(f.state.articles));
  const std::string path = f.state.articles.path;
  const std::string before = f.folder.Read("Artikel.dat");
  std::string after;
  for (size_t at = before.size(); at >= 121; at -= 121) after += before.substr(at - 121, 121);
  ASSERT_EQ(after.size(), before.size());
  const auto date = std::filesystem::last_write_time(path);
  {
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out << after;
  }
  std::filesystem::last_write_time(path, date);
  // The next run.
  CloseArticleFile(f.state.articles);
  ASSERT_TRUE(OpenArticleFile(f.state.articles, path));

  ScriptedUi ui;
  ui.nextFileNames.push_back(f.folder.Write(
      "alt.lst", "*Quendrik*\r\n31210 120.4711 500\r\n31220 120.5300 250\r\n40100 310.0042 100\r\n"));
  OpenOrder(f.state, ui);
  ASSERT_EQ(f.state.order.lines.size(), 3u);
  EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts()[0];
  EXPECT_EQ(f.state.articles.numbers.keptLoads, 1);
  EXPECT_EQ(f.state.order.lines[0].recordNumber, 4);
}

// A group code with a blank used to split the saved line, so that the
// line was lost when the order was opened again.
TEST(LoadOrder, ALineWithABlankInItsGroupCodeSurvivesASave) {
  OrderFixture f;
  ScriptedUi ui;
  f.state.order.lines = {{"312 0", "120.4711", 100, kValveRecord},
                         {"31220", "120.5300", 100, kPipeRecord}};
  f.state.order.changed = true;
  ui.nextFileNames.push_back(f.folder.path() + "a.lst");
  ASSERT_TRUE(SaveOrder(f.state.order, ui, f.state.dataFolder, f.state.userName));
  EXPECT_EQ(f.folder.Read("a.lst"), "*Quendrik*\r\n3120 120.4711 100\r\n31220 120.5300 100\r\n");
  std::vector<OrderLine> lines;
  ASSERT_TRUE(ReadOrderLines(Lookup(f.state), f.folder.Read("a.lst"), lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].recordNumber, kValveRecord);
  EXPECT_EQ(lines[0].quantity, 100);
  EXPECT_EQ(lines[1].articleNumber, "120.5300");
}

TEST(FindArticleByNumber, ExactKeyAndCurrentArticle) {
  OrderFixture f;
  f.Select(kBallValveRecord);
  EXPECT_FALSE(FindArticleByNumber(Lookup(f.state), "120.471", ""));  // the key is blank-padded
  EXPECT_FALSE(FindArticleByNumber(Lookup(f.state), "120.4711", "31220"));  // not in that group
  EXPECT_EQ(f.state.current.recordNumber, kBallValveRecord);  // unchanged after a miss
  EXPECT_EQ(f.state.current.articleNumber, "120.4715");

  EXPECT_TRUE(FindArticleByNumber(Lookup(f.state), "410.0001", ""));
  EXPECT_EQ(f.state.current.recordNumber, 4);
  EXPECT_EQ(f.state.current.articleNumber, "410.0001");
  EXPECT_EQ(f.state.current.descriptionLine1, "Muster ohne Preis");
  EXPECT_TRUE(FindArticleByNumber(Lookup(f.state), "120.5300", "31220"));
  EXPECT_EQ(f.state.current.recordNumber, kPipeRecord);
  EXPECT_EQ(f.state.current.unit, "m   ");
}

TEST(FindArticleByNumber, StaysInsideTheFile) {
  OrderFixture f;
  std::vector<testing::RecordSpec> specs(2);
  specs[0].number = "100.0001";
  specs[1].number = "100.0002";
  const std::string records = testing::MakeArticleFile(specs);

  // The last record lacks its line end: still found, nothing read beyond.
  const std::string no_end = records.substr(0, records.size() - 2);
  ASSERT_TRUE(OpenArticleFile(f.state.articles, f.folder.Write("a.dat", no_end)));
  EXPECT_TRUE(FindArticleByNumber(Lookup(f.state), "100.0002", ""));
  EXPECT_EQ(f.state.current.recordNumber, 1);
  EXPECT_FALSE(FindArticleByNumber(Lookup(f.state), "100.0003", ""));

  // A cut-off last record of 5 bytes cannot match a 10-byte key.
  ASSERT_TRUE(OpenArticleFile(f.state.articles, f.folder.Write("b.dat", records + "100.0")));
  EXPECT_FALSE(FindArticleByNumber(Lookup(f.state), "100.0", ""));
  EXPECT_EQ(f.state.current.recordNumber, 1);
}

// The article number field holds 10 bytes. A longer number is no number
// of the catalogue: it must not find the article its first 10 bytes name,
// not in a lookup, not in an order file's line (it is named as missing)
// and not when a line's record is checked again.
TEST(FindArticleByNumber, ANumberLongerThanTheFieldIsNeverFoundByItsPrefix) {
  OrderFixture f;
  std::vector<testing::RecordSpec> specs(2);
  specs[0].number = "1234567890";
  specs[1].number = "\u00C4BCDEFGHIJ";  // 10 bytes in Windows-1252, 11 in UTF-8
  const std::string records = testing::MakeArticleFile(specs);
  ASSERT_TRUE(OpenArticleFile(f.state.articles, f.folder.Write("a.dat", records)));
  const std::string_view record0 = std::string_view(records).substr(0, 121);
  const std::string_view record1 = std::string_view(records).substr(121, 121);

  struct Case {
    const char* number;
    int64_t expected;  // record found, -1 for none
    std::string_view record;
  };
  const Case cases[] = {
      {"1234567890", 0, record0},
      {"1234567890-ALT", -1, record0},
      {"12345678901", -1, record0},
      {"\u00C4BCDEFGHIJ", 1, record1},  // the field's length counts Windows-1252 bytes
      {"\u00C4BCDEFGHIJK", -1, record1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const bool found = FindArticleByNumber(Lookup(f.state), c.number, "");
    EXPECT_EQ(found, c.expected >= 0);
    if (found) {
      EXPECT_EQ(f.state.current.recordNumber, c.expected);
    }
    EXPECT_EQ(RecordCarriesNumber(c.record, c.number), c.expected >= 0);

    std::vector<OrderLine> lines;
    std::vector<std::string> missing;
    const std::string bytes = std::string("*Quendrik*\r\nAB001 ") + Utf8ToAnsi(c.number) + " 300\r\n";
    ASSERT_TRUE(ReadOrderLines(Lookup(f.state), bytes, lines, &missing));
    if (c.expected >= 0) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].recordNumber, c.expected);
      EXPECT_TRUE(missing.empty());
    } else {
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(missing, std::vector<std::string>{c.number});
    }
  }
}

TEST(DeleteOrder, QuestionTextsAndAnswers) {
  {  // lines, Yes: the file is deleted
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "muster.lst");
    ui.nextAnswers.push_back(Answer::Yes);
    DeleteOrder(f.state.order, ui);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Auch die Datei muster.lst l\u00F6schen?"});
    EXPECT_EQ(ui.messages[0].kind, MessageKind::QuestionWithCancel);
    EXPECT_FALSE(FileExists(f.folder.path() + "muster.lst"));
    EXPECT_TRUE(f.state.order.lines.empty());
    EXPECT_EQ(f.state.order.fileName, "");
    EXPECT_FALSE(f.state.order.file.IsOpen());
  }
  {  // no lines, No: the file stays, released
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "muster.lst");
    f.state.order.lines.clear();
    ui.nextAnswers.push_back(Answer::No);
    DeleteOrder(f.state.order, ui);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Datei muster.lst l\u00F6schen?"});
    EXPECT_EQ(f.folder.Read("muster.lst"), kTwoLines);
    EXPECT_TRUE(Unlocked(f.folder.path() + "muster.lst"));
    EXPECT_EQ(f.state.order.fileName, "");
  }
  {  // Cancel: nothing changes
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "muster.lst");
    ui.nextAnswers.push_back(Answer::Cancel);
    DeleteOrder(f.state.order, ui);
    EXPECT_EQ(f.state.order.lines.size(), 2u);
    EXPECT_TRUE(f.state.order.file.IsOpen());
    EXPECT_EQ(f.state.order.fileName, f.folder.path() + "muster.lst");
  }
  {  // Yes, but the file cannot be deleted: reported, the order keeps its
     // lines, its changes and its file. (A folder has taken the file's name
     // here; no file deletion removes it, whatever the user's rights.)
    OrderFixture f;
    ScriptedUi ui;
    SaveTwoLines(f, ui, "muster.lst");
    f.Order(kTiesRecord, 100);
    const std::string path = f.folder.path() + "muster.lst";
    ASSERT_TRUE(std::filesystem::remove(path));
    ASSERT_TRUE(std::filesystem::create_directory(path));
    ui.nextAnswers.push_back(Answer::Yes);
    DeleteOrder(f.state.order, ui);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Datei kann nicht gel\u00F6scht werden\n" + path);
    EXPECT_EQ(ui.messages[1].kind, MessageKind::Warning);
    EXPECT_EQ(f.state.order.lines.size(), 3u);
    EXPECT_TRUE(f.state.order.changed);
    EXPECT_EQ(f.state.order.fileName, path);
    EXPECT_TRUE(f.state.order.file.IsOpen());
    EXPECT_EQ(ui.orderFileLabel, "muster.lst");
  }
  {  // no file: cleared at once, unsaved lines included
    OrderFixture f;
    ScriptedUi ui;
    f.Order(kValveRecord, 500);
    DeleteOrder(f.state.order, ui);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(f.state.order.lines.empty());
    EXPECT_FALSE(f.state.order.changed);
  }
}

}  // namespace
}  // namespace quendrik
