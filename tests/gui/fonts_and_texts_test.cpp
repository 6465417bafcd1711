// The program's fonts, the texts of its controls and of Qt's own dialogs:
// the metric-compatible fonts are found, no control cuts its text, Qt's
// texts are German, and a screen reader reads what the controls show.
#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "gui/gui_fixture.h"
#include "orders/order_list.h"
#include "ui/about_box.h"
#include "ui/link_text.h"
#include "ui/qt_text.h"
#include "ui/settings_window.h"

namespace quendrik::testing {
namespace {

using ui::S;

// Where the controls' text needs more room than the control has: the
// object name (or text) of every label, button, option and check box of
// `window` that cuts its text, with what it needs and what it has.
std::vector<std::string> CutTexts(QWidget* window) {
  std::vector<std::string> cut;
  auto report = [&cut](QWidget* w, const QString& text, QSize need, QSize have) {
    const QString name = w->objectName().isEmpty() ? text : w->objectName();
    cut.push_back(S(name) + " \"" + S(text) + "\" needs " + std::to_string(need.width()) + "x" +
                  std::to_string(need.height()) + ", has " + std::to_string(have.width()) + "x" +
                  std::to_string(have.height()));
  };
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const QSize have = label->size();
    if (label->wordWrap()) {
      // Wrapped: every line within the height.
      const int need = label->heightForWidth(have.width());
      if (need > have.height()) report(label, label->text(), {have.width(), need}, have);
      continue;
    }
    const QSize need = label->sizeHint();
    if (need.width() > have.width() || label->fontMetrics().height() > have.height()) {
      report(label, label->text(), need, have);
    }
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->text().isEmpty()) continue;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
    if (qobject_cast<QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
    if (contents == QStyle::SE_PushButtonContents && !qobject_cast<QPushButton*>(button)) continue;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const QSize need = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    if (need.width() > room.width() || need.height() > room.height()) {
      report(button, button->text(), need, room.size());
    }
  }
  return cut;
}

class FontsAndTextsTest : public GuiTest {
 protected:
  // The branch's address in four lines, one of them long, as the contact
  // tab shows it above the mail link.
  void SetUp() override {
    CatalogueFiles files = SampleCatalogue();
    files.branch = AnsiLines({"D", "Musterfirma Großhandel GmbH", "Zentrale Nord",
                              "mailto:info@musterfirma.example", "",
                              "Musterfirma Großhandel GmbH & Co. KG^Verkaufshaus Nordstadt^"
                              "Hafenweg 7^21000 Nordstadt",
                              "Telefon 040 1111", "[Filialen]",
                              "Verkaufshaus Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111"});
    ASSERT_TRUE(Start(files));
  }
  // Lists the valves and orders one of them for nearly 10 million euros,
  // so that the status bar, the lists and the details window hold their
  // texts, the order total the longest there is room for.
  void FillTheWindows() {
    ClickTreeEntry(2);
    QTest::mouseClick(Main()->listButton, Qt::LeftButton);
    ASSERT_EQ(Main()->articleList->rowCount(), 3);
    Main()->articleList->selectRow(0);
    Press(Main()->articleList, Qt::Key_Return);
    ASSERT_TRUE(Details()->isVisible());
    QTest::keyClicks(Details()->quantity, "810372");
    Press(Details()->quantity, Qt::Key_Return);
    ASSERT_EQ(S(Main()->statusFields[4]->text()), "+++  1 Bestellung - € 9.999.990,48  +++");
    Main()->articleList->selectRow(1);
    Press(Main()->articleList, Qt::Key_Return);
    ASSERT_TRUE(Details()->isVisible());
  }
};

TEST_F(FontsAndTextsTest, TheMetricCompatibleFontsAreUsed) {
  ASSERT_TRUE(QFileInfo::exists("/usr/share/wine/fonts/tahoma.ttf"))
      << "Tahoma of the Debian package fonts-wine is missing";
  EXPECT_EQ(S(QFontInfo(Main()->font()).family()), "Tahoma");
  EXPECT_EQ(S(QFontInfo(Main()->searchText->font()).family()), "Tahoma");
  EXPECT_EQ(S(QFontInfo(Details()->quantity->font()).family()), "Tahoma");
  const QFontInfo fixed(Details()->text->font());
  EXPECT_TRUE(fixed.family() == "Courier New" || fixed.family() == "Liberation Mono")
      << S(fixed.family());
  EXPECT_TRUE(fixed.fixedPitch());
  EXPECT_EQ(Details()->text->font().pointSize(), 10);
  EXPECT_EQ(Main()->font().pointSize(), 10);
}

TEST_F(FontsAndTextsTest, NoControlCutsItsText) {
  FillTheWindows();
  EXPECT_EQ(CutTexts(Main()), std::vector<std::string>{}) << "main window";
  EXPECT_EQ(CutTexts(Details()), std::vector<std::string>{}) << "details window";
  ui::AboutBox about(Main(), desktop->defaultFont(), Main()->windowIcon());
  EXPECT_EQ(CutTexts(&about), std::vector<std::string>{}) << "About box";
  SettingsChoices choices;
  ui::SettingsWindow settings(Main(), desktop->defaultFont(), choices, *desktop);
  EXPECT_EQ(CutTexts(&settings), std::vector<std::string>{}) << "settings window";
}

TEST_F(FontsAndTextsTest, TheStatusFieldsSitAtTheirWidthsAndTheSummaryIsCentred) {
  FillTheWindows();
  const int W = Main()->width();
  const int widths[5] = {W / 6, W / 6, W / 6, W / 6, W / 3};
  int x = 0;
  for (size_t i = 0; i < 5; ++i) {
    // The field's own span: its label's contents (the last label reaches
    // back over the end of the field before it).
    QLabel* field = Main()->statusFields[i];
    const QRect span = field->contentsRect();
    const QPoint at = field->mapTo(Main(), span.topLeft());
    EXPECT_EQ(at.x(), x) << "field " << i;
    EXPECT_GE(span.width(), widths[i]) << "field " << i;
    EXPECT_LE(at.x() + span.width(), W) << "field " << i;
    x += widths[i];
  }
  EXPECT_EQ(Main()->statusFields[4]->contentsRect().width(), W - x + widths[4]);
  EXPECT_TRUE(Main()->statusFields[4]->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(Main()->statusFields[3]->alignment() & Qt::AlignLeft);
}

// The columns of `label`, as drawn, that hold ink (dark pixels): first
// and last, or -1 and -1 when it draws nothing.
std::pair<int, int> InkColumns(QLabel* label) {
  const QImage image = label->grab().toImage();
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// The longest order summaries the total can reach (just under ten million
// euros) stay whole at the window's own width: the text's exact advance
// within the last field's label, its ink clear of the label's edges, and
// centred on the field's own span whenever it fits there.
TEST_F(FontsAndTextsTest, TheLongestOrderSummariesStayWholeInTheirField) {
  struct Case {
    size_t lines;
    int64_t total;
  };
  const Case cases[] = {{1, 999999048}, {2, 999999130}, {2, 999999999},
                        {99, 999999130}, {99, 999999999}, {3, 123456}};
  QLabel* field = Main()->statusFields[4];
  const QRect span = field->contentsRect();
  for (const Case& c : cases) {
    const std::string summary = OrderSummary(c.lines, c.total);
    desktop->SetStatusField(4, summary);
    QApplication::processEvents();
    const QFontMetricsF metrics(field->font());
    const double need = metrics.horizontalAdvance(field->text());
    EXPECT_LE(need, field->width()) << summary;
    EXPECT_LE(field->sizeHint().width(), field->width()) << summary;
    const auto [first, last] = InkColumns(field);
    EXPECT_GT(first, 0) << summary;
    EXPECT_LT(last, field->width() - 1) << summary;
    if (need <= span.width()) {
      const int before = first - span.left();
      const int after = span.left() + span.width() - 1 - last;
      EXPECT_NEAR(before, after, 2) << summary;
    }
  }
}

// The context menu of a text field and the open dialog in German; the
// dialog names its one file type once.
TEST_F(FontsAndTextsTest, QtsOwnTextsAreGerman) {
  std::unique_ptr<QMenu> menu(Main()->searchText->createStandardContextMenu());
  QStringList items;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) items << action->text().remove('&').section('\t', 0, 0);
  }
  EXPECT_TRUE(items.contains(QString::fromUtf8("Rückgängig"))) << S(items.join("|"));
  EXPECT_TRUE(items.contains("Kopieren")) << S(items.join("|"));
  EXPECT_TRUE(items.contains(QString::fromUtf8("Einfügen"))) << S(items.join("|"));

  desktop->scripted = false;
  QStringList filters;
  std::map<std::string, std::string> labels;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    filters = dialog->nameFilters();
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      if (auto* label = dialog->findChild<QLabel*>(name)) {
        labels[name] = S(label->text().remove('&'));
      }
    }
    dialog->reject();
  });
  answer.start(20);
  Main()->tabs->setCurrentIndex(2);
  TriggerMenu(kMenuOrderOpen);
  answer.stop();
  EXPECT_EQ(filters, QStringList{"Bestelldatei (*.lst)"});
  EXPECT_EQ(labels["lookInLabel"], "Suchen in:");
  EXPECT_EQ(labels["fileNameLabel"], "Dateiname:");
  EXPECT_EQ(labels["fileTypeLabel"], "Dateien des Typs:");
}

// What a screen reader reads of a control: its name, else its text.
std::string Spoken(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? S(a->text(QAccessible::Name)) : std::string();
}

TEST_F(FontsAndTextsTest, AScreenReaderReadsWhatTheTextControlsShow) {
  FillTheWindows();
  desktop->SetOrderFileName("Kunde Meier.lst", "/tmp/Kunde Meier.lst");
  struct Shown {
    QWidget* control;
    std::string meaning;
  };
  const std::vector<Shown> shown = {
      {Main()->statusFields[0], "Gruppe"},
      {Main()->statusFields[1], "Artikelanzahl"},
      {Main()->statusFields[2], "Kondition"},
      {Main()->statusFields[4], "Bestellsumme"},
      {Main()->orderFileLabel, "Bestelldatei"},
      {Main()->selectedGroupLabel, QString::fromUtf8("Gruppengröße").toStdString()},
      {Main()->listCaption, "Auswahl"},
      {Main()->Control(3), "Kunde"},
      {Main()->baseDiscountLabel, "Grundrabatt"},
      {Details()->unit, "Einheit"},
  };
  for (const Shown& s : shown) {
    auto* label = qobject_cast<QLabel*>(s.control);
    ASSERT_NE(label, nullptr) << s.meaning;
    if (label->text().isEmpty()) continue;  // nothing to read (e.g. no base discount)
    // What it shows, without the blanks that pad it on screen ("St  ").
    EXPECT_EQ(Spoken(label), S(label->text().trimmed())) << s.meaning;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    EXPECT_EQ(S(a->text(QAccessible::Description)), s.meaning);
  }
  EXPECT_EQ(Spoken(Main()->statusFields[4]), "+++  1 Bestellung - € 9.999.990,48  +++");
  EXPECT_EQ(Spoken(Main()->orderFileLabel), "Kunde Meier.lst");
  ui::AboutBox about(Main(), desktop->defaultFont(), Main()->windowIcon());
  EXPECT_NE(Spoken(about.nameText).find("Software Version 2.70"), std::string::npos);
  EXPECT_EQ(Spoken(about.noticeText), S(about.noticeText->text()));
}

}  // namespace
}  // namespace quendrik::testing
