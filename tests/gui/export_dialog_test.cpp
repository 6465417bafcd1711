// The dialog "Preise exportieren" on the real main window: an export of the
// catalogue, of the group selected in the tree and of the order; files
// already there replaced only after the question; a cancelled export;
// net prices not offered while they are hidden.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "app/price_export.h"
#include "gui/gui_fixture.h"
#include "gui/mnemonic_fixture.h"
#include "platform/codepage.h"
#include "pricing/price.h"
#include "ui/export_dialog.h"
#include "ui/qt_text.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace quendrik::testing {
namespace {

class ExportDialogTest : public GuiTest {
 protected:
  // The dialog over the main window, exporting into `out`.
  std::unique_ptr<ui::ExportDialog> Open(const TempFolder& out) {
    auto dialog = std::make_unique<ui::ExportDialog>(Main(), state, *desktop);
    dialog->folder->setText(QString::fromStdString(out.path()));
    dialog->show();
    return dialog;
  }
  // The A records of an exported DATANORM 4 file: number and price field.
  static std::vector<std::pair<std::string, std::string>> Prices(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> prices;
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) end = bytes.size();
      const std::string line = bytes.substr(at, end - at);
      at = end + 2;
      if (line.rfind("A;", 0) != 0) continue;
      std::vector<std::string> f;
      size_t p = 0;
      for (;;) {
        const size_t semi = line.find(';', p);
        f.push_back(line.substr(p, semi == std::string::npos ? std::string::npos : semi - p));
        if (semi == std::string::npos) break;
        p = semi + 1;
      }
      prices.emplace_back(f.at(2), f.at(9));
    }
    return prices;
  }
};

// By keyboard alone: each choice, the folder and the buttons answer Alt
// and a letter of their own; an "&" in a group's name is shown as it is
// and takes no letter.
TEST_F(ExportDialogTest, EveryControlHasAMnemonicOfItsOwn) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  OrderOneLine();
  size_t entry = 0;
  for (size_t i = 0; i < state.groups.size(); ++i) {
    if (state.groups[i].code == "31220") entry = i;
  }
  ClickTreeEntry(static_cast<int>(entry));
  state.groups[entry].name = "Rohre & Fittings";
  TempFolder out;
  auto dialog = Open(out);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_EQ(WithoutMnemonic(dialog.get()), std::vector<std::string>{});
  EXPECT_EQ(DoubledMnemonics(dialog.get()), std::vector<std::string>{});
  EXPECT_EQ(ui::S(ShownText(dialog->selectedGroup->text())),
            "Warengruppe \u201ERohre & Fittings\u201C");
  EXPECT_EQ(MnemonicLetter(dialog->selectedGroup->text()), QChar('w'));
  // Alt+O puts the focus into the folder, Alt+5 chooses DATANORM 5.
  dialog->exportButton->setFocus();
  QTest::keyClick(dialog->exportButton, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), dialog->folder);
  QTest::keyClick(dialog->folder, Qt::Key_5, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->datanorm5->isChecked(); }, 2000));
}

TEST_F(ExportDialogTest, ExportsTheCatalogueTheGroupAndTheOrder) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  {
    TempFolder out;
    auto dialog = Open(out);
    EXPECT_TRUE(dialog->wholeCatalogue->isChecked());
    EXPECT_FALSE(dialog->currentOrder->isEnabled()) << "no order yet";
    EXPECT_TRUE(dialog->netPrices->isChecked());
    QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << dialog->Outcome().toStdString();
    EXPECT_EQ(dialog->progress->value(), 8);
    const auto prices = Prices(out.Read("DATANORM.001"));
    ASSERT_EQ(prices.size(), 8u);
    // Each price is the net price the price information computes.
    Article article;
    for (size_t i = 0; i < prices.size(); ++i) {
      ReadArticleRecord(state.articles, static_cast<int64_t>(i), article);
      ParseArticle(article);
      ComputePriceInfo(article, state.discount);
      EXPECT_EQ(prices[i].first, article.articleNumber);
      EXPECT_EQ(prices[i].second, std::to_string(article.price.netPrice))
          << article.articleNumber;
    }
    EXPECT_FALSE(out.Read("DATANORM.WRG").empty());
    EXPECT_EQ(MessageTexts().back().rfind("8 Artikel", 0), 0u) << MessageTexts().back();
  }
  {
    // The group selected in the tree: 31220 Rohre, records 3 and 4.
    size_t entry = 0;
    for (size_t i = 0; i < state.groups.size(); ++i) {
      if (state.groups[i].code == "31220") entry = i;
    }
    ClickTreeEntry(static_cast<int>(entry));
    TempFolder out;
    auto dialog = Open(out);
    ASSERT_TRUE(dialog->selectedGroup->isEnabled());
    EXPECT_NE(dialog->selectedGroup->text().indexOf("Rohre"), -1) << dialog->selectedGroup->text().toStdString();
    dialog->selectedGroup->setChecked(true);
    dialog->csvTable->setChecked(true);
    QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
    const std::string csv = out.Read("Preise.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;  // header and two articles
  }
  {
    // The order, as list prices with discount groups in DATANORM 5.
    TempFolder out;
    state.order.lines.push_back({"40100", "", 100, 5});
    ReadArticleRecord(state.articles, 5, state.current);
    ParseArticle(state.current);
    state.order.lines.back().articleNumber = state.current.articleNumber;
    auto dialog = Open(out);
    ASSERT_TRUE(dialog->currentOrder->isEnabled());
    dialog->currentOrder->setChecked(true);
    dialog->datanorm5->setChecked(true);
    dialog->listPrices->setChecked(true);
    QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
    for (const char* name : {"DATANORM.001", "DATANORM.WRG", "DATANORM.RAB", "DATPREIS.001"}) {
      EXPECT_FALSE(out.Read(name).empty()) << name;
    }
    EXPECT_EQ(out.Read("DATANORM.001").rfind("V;050;A;", 0), 0u);
    EXPECT_EQ(MessageTexts().back().rfind("1 Artikel", 0), 0u) << MessageTexts().back();
  }
}

// Counts are written as the main window writes them, with "." between
// thousands: a catalogue of 2,008 articles (the sample's eight and 2,000
// more cables, 201 of them without a price) and an order of 1,200 lines.
TEST_F(ExportDialogTest, CountsHaveTheirThousandsGrouped) {
  CatalogueFiles files = SampleCatalogue();
  std::vector<RecordSpec> records(2000);
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].number = Numbered("500.", 1000 + static_cast<int>(i));
    records[i].line1 = "Kabel";
    records[i].listPrice = i % 10 == 0 ? "" : "100";
    records[i].group = "40100";
  }
  files.articles += MakeArticleFile(records);
  ASSERT_TRUE(Start(files));
  for (int i = 0; i < 1200; ++i) {
    state.order.lines.push_back({"40100", records[static_cast<size_t>(i)].number, 100, 8 + i});
  }
  TempFolder out;
  auto dialog = Open(out);
  EXPECT_EQ(ShownText(dialog->currentOrder->text()).toStdString(), "Aktuelle Bestellung (1.200 Positionen)");
  QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
  EXPECT_EQ(MessageTexts().back().rfind("2.008 Artikel, davon 201 ohne Preis exportiert", 0), 0u)
      << MessageTexts().back();
}

// A folder that is not there yet (the documents folder of a new account)
// is made.
TEST_F(ExportDialogTest, AMissingFolderIsMade) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  TempFolder out;
  auto dialog = Open(out);
  dialog->folder->setText(QString::fromStdString(out.path() + "Dokumente/Preise"));
  QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
  EXPECT_FALSE(out.Read("Dokumente/Preise/DATANORM.001").empty()) << dialog->Outcome().toStdString();
}

TEST_F(ExportDialogTest, AnExportAlreadyThereIsReplacedOnlyAfterTheQuestion) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  TempFolder out;
  out.Write("DATANORM.001", "alt");
  auto dialog = Open(out);
  desktop->nextAnswers.push_back(Answer::No);
  QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
  EXPECT_EQ(out.Read("DATANORM.001"), "alt");
  EXPECT_NE(MessageTexts().back().find("DATANORM.001"), std::string::npos) << MessageTexts().back();
  EXPECT_TRUE(dialog->isVisible());
  desktop->nextAnswers.push_back(Answer::Yes);
  QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
  EXPECT_EQ(out.Read("DATANORM.001").rfind("V ", 0), 0u);
  EXPECT_NE(out.Read("DATANORM.001"), "alt");
}

TEST_F(ExportDialogTest, ACancelledExportLeavesNothing) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  TempFolder out;
  auto dialog = Open(out);
  // "Abbrechen" pressed while the export runs (events are handled between
  // blocks of articles).
  QTimer::singleShot(0, dialog.get(), [&] { QTest::mouseClick(dialog->cancelButton, Qt::LeftButton); });
  QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
  EXPECT_EQ(dialog->Outcome().toStdString(), "Export abgebrochen: nichts geschrieben");
  EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open for another try";
  EXPECT_TRUE(dialog->exportButton->isEnabled());
}

// "Programm" > "Preise exportieren..." opens the dialog over the main
// window; "Abbrechen" closes it.
TEST_F(ExportDialogTest, TheProgramMenuOpensTheDialog) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  auto* action = Main()->findChild<QAction*>("MenuExportPrices");
  ASSERT_NE(action, nullptr);
  // The text as shown, with "P" as its mnemonic.
  EXPECT_EQ(action->text().toStdString(), "&Preise exportieren...");
  action->trigger();
  auto* dialog = Main()->findChild<ui::ExportDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
}

// A discount file that could not be read (another program held it): no
// export, which would give list prices for the customer's.
TEST_F(ExportDialogTest, NothingIsExportedWithoutTheReadableDiscountFile) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  state.discount.unreadable = true;
  state.discount.unreadableReason = "von einem anderen Programm gesperrt";
  for (const bool net : {true, false}) {
    TempFolder out;
    auto dialog = Open(out);
    (net ? dialog->netPrices : dialog->listPrices)->setChecked(true);
    QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
    EXPECT_NE(dialog->Outcome().toStdString().find("Rabattdatei kann nicht gelesen werden"), std::string::npos)
        << dialog->Outcome().toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
  }
}

TEST_F(ExportDialogTest, NetPricesAreNotOfferedWhileHidden) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  state.settings.netHidden = 1;
  TempFolder out;
  auto dialog = Open(out);
  EXPECT_FALSE(dialog->netPrices->isVisible());
  EXPECT_TRUE(dialog->listPrices->isChecked());
  EXPECT_EQ(dialog->Request().prices, ExportPrices::List);
  // Nor the discounts and special prices: the list prices alone, without
  // discount groups, no RAB and no DATPREIS.
  QTest::mouseClick(dialog->exportButton, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted) << dialog->Outcome().toStdString();
  EXPECT_FALSE(out.Read("DATANORM.001").empty());
  EXPECT_FALSE(std::filesystem::exists(out.path() + "DATANORM.RAB"));
  EXPECT_FALSE(std::filesystem::exists(out.path() + "DATPREIS.001"));
  const std::string records = out.Read("DATANORM.001");
  size_t with_group = 0, articles = 0;
  for (size_t at = records.find("\r\nA;"); at != std::string::npos; at = records.find("\r\nA;", at + 1)) {
    ++articles;
    size_t field = at + 2;
    for (int i = 0; i < 10; ++i) field = records.find(';', field) + 1;  // field 11: the discount group
    with_group += records[field] != ';';
  }
  EXPECT_EQ(articles, 8u);
  EXPECT_EQ(with_group, 0u);
}

}  // namespace
}  // namespace quendrik::testing
