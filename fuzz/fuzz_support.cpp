#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/group_file.h"
#include "pricing/discount_file.h"
#include "support/fixture.h"

namespace quendrik::fuzzing {

using testing::AnsiLines;
using testing::MakeArticleFile;
using testing::RecordSpec;

// First button of every box: Yes for questions, Ok for the others.
Answer FuzzUi::ShowMessage(const std::string& /*text*/, MessageKind kind) {
  switch (kind) {
    case MessageKind::Question:
    case MessageKind::QuestionWithCancel:
      return Answer::Yes;
    default:
      return Answer::Ok;
  }
}

// Nine articles in three leaf groups: 12100 (records 0-2), 12200 (3-5) and
// 23000 (6-8), with price units, pack units, a copper weight, a special
// price, a group without a discount entry and an article without a price.
const std::string& SampleArticleBytes() {
  static const std::string bytes = [] {
    std::vector<RecordSpec> r(9);
    const char* numbers[] = {"120.4711", "120.4715", "120.4720", "122.0001", "122.0002",
                             "122.0003", "230.1200", "230.1500", "230.2200"};
    const char* groups[] = {"12100", "12100", "12100", "12200", "12200",
                            "12200", "23000", "23000", "23000"};
    const char* prices[] = {"1234", "2000", "", "45678", "99", "12345678", "890", "1590", "2590"};
    for (size_t i = 0; i < r.size(); ++i) {
      r[i].number = numbers[i];
      r[i].group = groups[i];
      r[i].listPrice = prices[i];
      r[i].line1 = "Absperrventil Messing 1/2 Zoll";
      r[i].line2 = "L\u00F6tanschluss, DVGW";
      r[i].condition = i < 3 ? "A1" : i < 6 ? "B2" : "407K";
    }
    r[1].priceUnitCode = "1";
    r[1].pack = "10";
    r[3].priceUnitCode = "2";
    r[3].priceType = "R";
    r[4].priceUnitCode = "3";
    r[4].priceType = "W";
    r[6].unit = "m";
    r[6].priceType = "K";
    r[6].pack = "003204";
    r[7].line1 = "Kupferrohr 15 x 1,0 mm in Stangen zu 5 m";
    return MakeArticleFile(r);
  }();
  return bytes;
}

// The tree of the nine articles in fixed columns: number counted from 1,
// code, name; "?????" ends the groups.
const std::string& SampleGroupBytes() {
  static const std::string bytes = AnsiLines({
      "    11    Armaturen",
      "    112   Ventile",
      "    112100Ventile Messing",
      "    412200Ventile Rotguss",
      "    72    Rohre",
      "    723000Kupferrohr",
      "   10?????Ende",
  });
  return bytes;
}

// A fixed-layout discount file for customer 1234567: base discount 5 %,
// group discounts with pack discounts, the default "000", a "407" key and
// a special price.
const std::string& SampleDiscountBytes() {
  static const std::string bytes = AnsiLines({
      "Technik Meier GmbH",
      "Haustechnik",
      "",
      "Hauptstr. 5",
      "31000 Beispielort",
      " 500",
      "1234567",
      ":RABATT",
      "A1  Ventile Messing                          15001800",
      "B2  Ventile Rotguss                          -250    ",
      "000 alles andere                             1000    ",
      "407KKupfer                                   0500    ",
      "*   230.1500                                     1299",
  });
  return bytes;
}

namespace {

// The sample's group tree and discount file, parsed once per process: every
// input gets copies, so no input sees what an earlier one changed.
struct ParsedSample {
  GroupTree groups;
  DiscountFile discount;

  ParsedSample() {
    ParseProductGroups(SampleGroupBytes(), groups);
    ReadDiscountHeaderFromBytes(discount, SampleDiscountBytes());
    LoadDiscountBody(discount);
  }
};

const ParsedSample& Parsed() {
  static const ParsedSample parsed;
  return parsed;
}

// Copies what reading a discount file fills (not its closed reader).
void CopyConditions(const DiscountFile& from, DiscountFile& to) {
  to.path = from.path;
  to.header = from.header;
  to.formatLine = from.formatLine;
  to.semicolonFormat = from.semicolonFormat;
  to.baseDiscount = from.baseDiscount;
  to.defaultDiscount = from.defaultDiscount;
  to.groupDiscounts = from.groupDiscounts;
  to.specialPrices = from.specialPrices;
  to.conditionRows = from.conditionRows;
  to.cachedGroup = -1;
}

}  // namespace

// The sample catalogue in `state`, as start-up would leave it.
void OpenSampleCatalogue(AppState& state) {
  state.programFolder = "/nonexistent/";
  state.dataFolder = "/nonexistent/";
  state.tempFolder = "/nonexistent/";
  state.userName = "fuzz";
  state.todayText = "15.12.2026";
  state.branch.companyLines[0] = "D";
  state.branch.companyLines[1] = "Musterfirma Gro\u00DFhandel GmbH";
  state.branch.branchLines[0] = "Verkaufshaus Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111";
  state.notices = {"R Restposten", "W Wochenangebot", "K Kupferzuschlag"};
  OpenArticleBytes(state.articles, SampleArticleBytes());
  state.groups = Parsed().groups;
  CopyConditions(Parsed().discount, state.discount);
}

void PropertyFailed(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

}  // namespace quendrik::fuzzing
