// The article file changed under the running program (a catalogue update
// copied over it, or the file cut short): the order's lines refer to their
// articles by number, so the order view, the document and the CSV list show
// each line's own article or say that it is no longer in the catalogue,
// never another article or an empty line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "app/output.h"
#include "catalog/article_file.h"
#include "orders/document.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/system.h"
#include "support/order_fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::kPipeRecord;
using testing::kTiesRecord;
using testing::kValveRecord;
using testing::MakeArticleFile;
using testing::OrderFixture;
using testing::RecordSpec;
using testing::ScriptedUi;

// A screen whose editor program always starts, remembering what it opened.
class EditorUi : public ScriptedUi {
 public:
  bool StartEditor(const std::string& /*program*/, const std::string& document,
                   const std::string& /*folder*/) override {
    opened.push_back(document);
    return true;
  }
  std::vector<std::string> opened;
};

// The worked order: 5 valves, 2,5 m of pipe, 1200 cable ties.
void OrderTheWorkedOrder(OrderFixture& f) {
  f.Order(kValveRecord, 500);
  f.Order(kPipeRecord, 250);
  f.Order(kTiesRecord, 120000);
}

// The CSV list of the worked order with the fixture's catalogue.
const std::string kWorkedCsv =
    "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto\r\n"
    "5;St;120.4711;Absperrventil 1/2 Zoll Messing, L\xF6tanschluss;61,70\r\n"
    "2,50;m;120.5300;Kupferrohr 12 x 1,0 mm ;22,25\r\n"
    "1200;St;310.0042;Kabelbinder 200 mm schwarz;1260,00\r\n";

// The catalogue after an update: a new article in front, the cable ties
// moved before the valves, the valve's price raised, the pipe gone, one
// more article at the end (so every record number has moved).
std::string UpdatedCatalogue() {
  std::vector<RecordSpec> r(6);
  r[0].number = "100.0001";
  r[0].line1 = "Neuheit";
  r[0].listPrice = "99900";
  r[0].group = "10000";
  r[1].number = "310.0042";
  r[1].line1 = "Kabelbinder 200 mm";
  r[1].line2 = "schwarz";
  r[1].listPrice = "105";
  r[1].group = "40100";
  r[2].number = "120.4711";
  r[2].line1 = "Absperrventil 1/2 Zoll";
  r[2].line2 = "Messing, L\u00F6tanschluss";
  r[2].listPrice = "1300";
  r[2].group = "31210";
  r[3].number = "120.4715";
  r[3].line1 = "Kugelhahn 3/4 Zoll";
  r[3].listPrice = "2000";
  r[3].group = "31210";
  r[4].number = "410.0001";
  r[4].line1 = "Muster ohne Preis";
  r[4].group = "40100";
  r[5].number = "999.0001";
  r[5].line1 = "Anderes";
  r[5].listPrice = "100";
  r[5].group = "40100";
  return MakeArticleFile(r);
}

struct ChangeCase {
  const char* name;
  void (*change)(OrderFixture&);
  std::string csv;                   // the CSV list written after the change
  std::vector<std::string> missing;  // lines named as no longer found
  std::vector<std::string> viewNumbers;  // first rows of the order view: number
  std::vector<std::string> viewTexts;    // ... and description
};

// Replaces the article file's content in place (same file, as a copy over
// it does); the program keeps it open all the while.
void ReplaceInPlace(OrderFixture& f) { f.folder.Write("Artikel.dat", UpdatedCatalogue()); }

// Cuts the article file to half its bytes: two whole records and the
// first 60 bytes of the third.
void CutToHalf(OrderFixture& f) {
  const std::string path = f.folder.path() + "Artikel.dat";
  ASSERT_EQ(::truncate(path.c_str(), 5 * 121 / 2), 0);
}

void LeaveAlone(OrderFixture&) {}

const std::string kMissingEnd =
    "\n\nDiese Positionen bleiben in der Bestellung, fehlen aber in Beleg und CSV-Liste.";

const ChangeCase kCases[] = {
    {"replaced in place, numbers moved", ReplaceInPlace,
     "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto\r\n"
     "5;St;120.4711;Absperrventil 1/2 Zoll Messing, L\xF6tanschluss;65,00\r\n"
     "1200;St;310.0042;Kabelbinder 200 mm schwarz;1260,00\r\n",
     {"120.5300"},
     {"120.4711", "120.5300", "310.0042"},
     {"Absperrventil 1/2 Zoll", "(nicht mehr im Katalog)", "Kabelbinder 200 mm"}},
    {"cut to half", CutToHalf,
     "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto\r\n"
     "5;St;120.4711;Absperrventil 1/2 Zoll Messing, L\xF6tanschluss;61,70\r\n",
     {"120.5300", "310.0042"},
     {"120.4711", "120.5300", "310.0042"},
     {"Absperrventil 1/2 Zoll", "(nicht mehr im Katalog)", "(nicht mehr im Katalog)"}},
    {"unchanged", LeaveAlone, kWorkedCsv, {}, {}, {}},
};

// "Erstellen" with the CSV list after the change: the list holds each
// remaining line with its own article as the file holds it now, lines no
// longer found are left out and named in one note before the editor
// starts, and the order keeps every line with its quantity.
TEST(CatalogueChange, CsvListNamesOnlyTheLinesOwnArticles) {
  for (const ChangeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    OrderFixture f;
    OrderTheWorkedOrder(f);
    c.change(f);
    EditorUi ui;
    ui.chosenOutput = OutputKind::Csv;
    f.state.settings.outputWindows1252 = 1;  // the expected bytes are Windows-1252
    CreateOutput(f.state, ui);
    EXPECT_EQ(f.folder.Read(FilePart(f.state.order.outputPath)), c.csv);
    ASSERT_EQ(ui.opened.size(), 1u);
    if (c.missing.empty()) {
      EXPECT_TRUE(ui.messages.empty());
    } else {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].kind, MessageKind::Note);
      EXPECT_EQ(ui.messages[0].text, MissingLinesNote(c.missing, MissingLinesContext::Output));
      std::string names;
      for (const std::string& number : c.missing) names += "\n" + number;
      EXPECT_EQ(ui.messages[0].text, "Nicht mehr im Katalog gefunden:" + names + kMissingEnd);
    }
    ASSERT_EQ(f.state.order.lines.size(), 3u);
    EXPECT_EQ(f.state.order.lines[0].quantity, 500);
    EXPECT_EQ(f.state.order.lines[1].articleNumber, "120.5300");
    EXPECT_EQ(f.state.order.lines[1].quantity, 250);
    EXPECT_EQ(f.state.order.lines[2].quantity, 120000);
  }
}

// The order document after the change: the same lines as the CSV list,
// numbered as printed, with the amounts of the file as it is now.
TEST(CatalogueChange, DocumentLeavesOutWhatIsNoLongerFound) {
  struct Expected {
    const char* name;
    std::vector<std::string> lines;  // the order lines of the net-price copy
    const char* total;
  };
  const Expected expected[] = {
      {"replaced in place, numbers moved",
       {"01:      5 St   120.4711   Absperrventil 1/2 Zoll                       65,00",
        "02:  1.200 St   310.0042   Kabelbinder 200 mm                        1.260,00"},
       "1.325,00"},
      {"cut to half",
       {"01:      5 St   120.4711   Absperrventil 1/2 Zoll                       61,70"},
       "61,70"},
      {"unchanged",
       {"01:      5 St   120.4711   Absperrventil 1/2 Zoll                       61,70",
        "02:   2,50 m    120.5300   Kupferrohr 12 x 1,0 mm                       22,25",
        "03:  1.200 St   310.0042   Kabelbinder 200 mm                        1.260,00"},
       "1.343,95"},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const ChangeCase& c = kCases[i];
    SCOPED_TRACE(c.name);
    OrderFixture f;
    OrderTheWorkedOrder(f);
    c.change(f);
    EditorUi ui;
    ui.chosenOutput = OutputKind::NetCopy;
    f.state.settings.outputWindows1252 = 1;  // the expected bytes are Windows-1252
    CreateOutput(f.state, ui);
    const std::string doc = f.folder.Read(FilePart(f.state.order.outputPath));
    std::vector<std::string> order_lines;
    size_t start = 0;
    while (start < doc.size()) {
      const size_t end = doc.find("\r\n", start);
      const std::string line = doc.substr(start, end - start);
      if (line.size() > 3 && std::isdigit(static_cast<unsigned char>(line[0])) && line[2] == ':') {
        order_lines.push_back(line);
      }
      start = end + 2;
    }
    EXPECT_EQ(order_lines, expected[i].lines);
    EXPECT_NE(doc.find(std::string(expected[i].total) + "\r\n"), std::string::npos);
    EXPECT_EQ(ui.messages.size(), c.missing.empty() ? 0u : 1u);
  }
}

// Showing the order tab after the change refreshes the order view: each
// line with its own article, a line no longer found marked as such (it
// stays in the order), and one note naming those lines. An unchanged file
// leaves the view as it was, without a note.
TEST(CatalogueChange, OrderViewFollowsTheFileWhenTheOrderTabIsShown) {
  for (const ChangeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    OrderFixture f;
    OrderTheWorkedOrder(f);
    ScriptedUi ui;
    RefreshOrderView(f.state.order, Pricing(f.state), ui);
    const auto before = ui.orderRows;
    c.change(f);
    ui.currentTab = kTabOrder;
    RunAction(f.state, ui, kMainTabs);
    if (c.viewNumbers.empty()) {
      EXPECT_EQ(ui.orderRows, before);
      EXPECT_TRUE(ui.messages.empty());
      continue;
    }
    ASSERT_EQ(ui.orderRows.size(), 2 * c.viewNumbers.size());
    for (size_t k = 0; k < c.viewNumbers.size(); ++k) {
      EXPECT_EQ(ui.orderRows[2 * k][2], c.viewNumbers[k]) << k;
      EXPECT_EQ(ui.orderRows[2 * k][3], c.viewTexts[k]) << k;
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, MissingLinesNote(c.missing, MissingLinesContext::Output));
  }
}

// With an unchanged file a line's own record is used as it is, without a
// new look-up: here the article number is in the file twice, and the line
// holds the second record, which a look-up over the whole file would not
// give.
TEST(CatalogueChange, AnUnchangedFileKeepsEachLinesRecord) {
  OrderFixture f;
  std::vector<RecordSpec> r(2);
  r[0].number = "120.4711";
  r[0].line1 = "Erste Ausf\u00FChrung";
  r[0].listPrice = "100";
  r[1].number = "120.4711";
  r[1].line1 = "Zweite Ausf\u00FChrung";
  r[1].listPrice = "200";
  ASSERT_TRUE(OpenArticleFile(f.state.articles, f.folder.Write("Artikel.dat", MakeArticleFile(r))));
  f.state.order.lines.push_back({"", "120.4711", 100, 1});
  EditorUi ui;
  ui.chosenOutput = OutputKind::Csv;
  f.state.settings.outputWindows1252 = 1;  // the expected bytes are Windows-1252
  CreateOutput(f.state, ui);
  EXPECT_EQ(f.folder.Read(FilePart(f.state.order.outputPath)),
            "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto\r\n"
            "1;St;120.4711;Zweite Ausf\xFChrung ;2,00\r\n");
  EXPECT_EQ(f.state.order.lines[0].recordNumber, 1);
  EXPECT_TRUE(ui.messages.empty());
}

// Opening a line of the order in the details window after the change
// shows that line's article at its new record, or nothing for a line no
// longer found, never the article now at its old record.
TEST(CatalogueChange, DetailsOfAnOrderLineShowItsOwnArticle) {
  OrderFixture f;
  OrderTheWorkedOrder(f);
  ReplaceInPlace(f);
  ScriptedUi ui;
  ui.selectedOrderRow = 0;  // the valves, record 0 before the update
  ui.currentTab = kTabOrder;
  RunAction(f.state, ui, kOrderListView);
  EXPECT_EQ(f.state.details.article.articleNumber, "120.4711");
  EXPECT_EQ(f.state.details.article.recordNumber, 2);

  ui.selectedOrderRow = 2;  // the pipe, gone
  f.state.details = DetailsState{};
  RunAction(f.state, ui, kOrderListView);
  EXPECT_FALSE(f.state.details.open);
}

}  // namespace
}  // namespace quendrik
