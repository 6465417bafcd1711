// The customer's prices exported for their business software, read back:
// the DATANORM export of the demo catalogue builds the same catalogue, the
// discount file built from its RAB and DATPREIS prices every article as
// before, the net prices are those the price information shows, in the
// published layouts read by hand; and the export's own rules (scopes,
// files already there, a cancelled run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/price_export.h"
#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "pricing/discount_file.h"
#include "pricing/price.h"
#include "support/fixture.h"
#include "support/priced_catalog.h"
#include "support/program_run.h"
#include "support/text_lines.h"

namespace quendrik {
namespace {

using testing::PriceAll;
using testing::ProgramRun;
using testing::RunCli;
using testing::RunProgram;
using testing::SemicolonFields;
using testing::TempFolder;
using testing::TextLines;

class PriceExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun demo = RunProgram(work_, QUENDRIK_DEMO_BIN, {"--articles", "3000", demo_.path()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    esk_ = demo_.path() + "1234567.ESK";
    articles_ = PriceAll(demo_.path(), esk_);
  }
  ProgramRun Export(const std::string& folder, std::vector<std::string> args) {
    std::vector<std::string> all = {"--catalog", demo_.path(), "export", folder, "--date", "20270115"};
    all.insert(all.end(), args.begin(), args.end());
    return RunCli(work_, all);
  }
  TempFolder demo_;
  TempFolder work_;
  std::string esk_;
  std::vector<Article> articles_;
};

// The packing unit field as a catalogue built from the export has it:
// "999900" (no packing unit) is exported as no packing quantity.
std::string PackField(const Article& a) {
  return a.packUnitField == "999900" ? "0" : std::to_string(ParseInteger(a.packUnitField));
}

// List prices exported as DATANORM 4 and 5 and built again give the demo's
// articles field by field. A list price the customer never sees (price
// types R and W, condition group 407) is not exported; DATANORM has no
// field for the other price types, and version 5 no copper mark.
TEST_F(PriceExportTest, ListPriceExportBuildsTheSameCatalogue) {
  const std::string original = demo_.Read("Artikel.dat");
  for (const char* format : {"datanorm4", "datanorm5"}) {
    TempFolder out, built;
    ProgramRun run = Export(out.path(), {"--format", format, "--prices", "liste"});
    ASSERT_EQ(run.exitCode, 0) << format << run.out << run.err;
    EXPECT_NE(run.out.find("3.000 Artikel"), std::string::npos) << run.out;
    run = RunCli(work_, {"--catalog", built.path(), "build-catalog", "--datanorm", out.path() + "DATANORM.001",
                      "--groups", out.path() + "DATANORM.WRG"});
    ASSERT_EQ(run.exitCode, 0) << format << run.out << run.err;
    const std::vector<Article> again = PriceAll(built.path(), esk_);
    ASSERT_EQ(again.size(), articles_.size()) << format;
    int64_t differing = 0;
    for (size_t i = 0; i < again.size(); ++i) {
      const Article& a = articles_[i];
      const Article& b = again[i];
      const bool copper = a.priceType == "K" && std::string(format) == "datanorm4";
      const std::vector<std::string> expected = {
          a.articleNumber, a.descriptionLine1, a.descriptionLine2, std::to_string(a.priceUnit), a.unit,
          std::to_string(a.price.listPrice), a.conditionGroup, a.groupCode, copper ? "K" : "",
          a.priceType == "K" && !copper ? "0" : PackField(a)};
      const std::vector<std::string> got = {
          b.articleNumber,  b.descriptionLine1, b.descriptionLine2, std::to_string(b.priceUnit), b.unit,
          std::to_string(b.listPriceField), b.conditionGroup, b.groupCode, std::string(TrimBlanks(b.priceType)),
          std::to_string(ParseInteger(b.packUnitField))};
      if (expected != got && ++differing <= 3) {
        std::string diff;
        for (size_t k = 0; k < got.size(); ++k) {
          if (got[k] != expected[k]) diff += " field " + std::to_string(k) + ": \"" + got[k] + "\" not \"" + expected[k] + "\"";
        }
        ADD_FAILURE() << format << " record " << i << diff;
      }
    }
    EXPECT_EQ(differing, 0) << format;
  }
}

// The discount file built from the exported DATANORM.RAB and DATPREIS.001
// (the base discount is in the RAB's discounts, DATANORM having none)
// gives every article the net price the customer's own file gives; the
// discount from one packing unit on (the seventh R field of version 4)
// gives the same packing units, at prices at most a cent apart (the RAB's
// discounts are rounded to hundredths of a percent).
TEST_F(PriceExportTest, DiscountFileBuiltFromTheExportPricesAsBefore) {
  TempFolder out;
  ProgramRun run = Export(out.path(), {"--format", "datanorm4", "--prices", "liste"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Grundrabatt 3 % ist in den Rabattgruppen enthalten"), std::string::npos) << run.out;
  const std::string rebuilt = work_.path() + "neu.ESK";
  run = RunCli(work_, {"build-discount", "--customer", "1234567", "--rab", out.path() + "DATANORM.RAB", "--datpreis",
                       out.path() + "DATPREIS.001", "--out", rebuilt});
  ASSERT_LE(run.exitCode, 1) << run.out << run.err;
  const std::vector<Article> again = PriceAll(demo_.path(), rebuilt);
  ASSERT_EQ(again.size(), articles_.size());
  int64_t specials = 0, packs = 0;
  for (size_t i = 0; i < again.size(); ++i) {
    const PriceInfo& a = articles_[i].price;
    const PriceInfo& b = again[i].price;
    specials += a.isSpecialPrice;
    ASSERT_EQ(std::vector<int64_t>({a.listPrice, a.netPrice}), std::vector<int64_t>({b.listPrice, b.netPrice}))
        << "article " << articles_[i].articleNumber;
    if (a.isSpecialPrice || b.isSpecialPrice) continue;  // a net price of DATPREIS
    EXPECT_EQ(a.packUnit, b.packUnit) << articles_[i].articleNumber;
    EXPECT_LE(std::abs(a.packPrice - b.packPrice), 1) << articles_[i].articleNumber;
    packs += a.packUnit > 0 && a.packDiscount != a.discount;
  }
  EXPECT_GT(specials, 0);
  EXPECT_GT(packs, 0);
}

// The net price export: every article's price is the net price of its
// price information, read from the files by the published layout (version
// 4: A field 10, version 5: A field 9; price mark 2) and from the CSV table.
TEST_F(PriceExportTest, NetPricesAreThoseThePriceInformationShows) {
  std::map<std::string, const Article*> by_number;
  for (const Article& a : articles_) by_number[a.articleNumber] = &a;
  for (const char* format : {"datanorm4", "datanorm5", "csv"}) {
    TempFolder out;
    const ProgramRun run = Export(out.path(), {"--format", format});
    ASSERT_EQ(run.exitCode, 0) << format << run.out << run.err;
    const bool csv = std::string(format) == "csv";
    const std::string bytes = out.Read(csv ? "Preise.csv" : "DATANORM.001");
    int64_t seen = 0;
    bool header = csv;
    for (const std::string& line : TextLines(bytes)) {
      std::vector<std::string> f = SemicolonFields(csv ? line : AnsiToUtf8(Cp850ToAnsi(line)));
      std::string number, price, mark = "2";
      if (csv) {
        if (header) {  // the header row, after the byte-order mark
          EXPECT_EQ(line.substr(0, 3), "\xEF\xBB\xBF") << format;
          EXPECT_EQ(f.size(), 13u) << line;
          EXPECT_EQ(f[10], "Nettopreis") << line;
          header = false;
          continue;
        }
        number = f[0];
        price = f[10];
        const size_t comma = price.find(',');
        if (comma != std::string::npos) price = price.substr(0, comma) + price.substr(comma + 1);
        while (price.size() > 1 && price[0] == '0') price.erase(0, 1);
      } else {
        if (f[0] != "A") continue;
        const bool v4 = std::string(format) == "datanorm4";
        ASSERT_GE(f.size(), v4 ? 13u : 30u) << line;
        number = f[2];
        mark = f[6];
        price = f[v4 ? 9 : 8];
      }
      ++seen;
      ASSERT_EQ(by_number.count(number), 1u) << format << ": " << line;
      const PriceInfo& p = by_number[number]->price;
      // Without a price: 0, in version 5 with price mark 9 ("on request").
      const bool v5 = std::string(format) == "datanorm5";
      EXPECT_EQ(mark, v5 && p.netPrice == 0 ? "9" : "2") << line;
      EXPECT_EQ(price, p.netPrice > 0 || !csv ? std::to_string(p.netPrice) : std::string()) << format << ": " << line;
    }
    EXPECT_EQ(seen, 3000) << format;
  }
}

// A group and an order; files already there are replaced only when asked;
// net prices are not offered while they are hidden.
TEST_F(PriceExportTest, ScopesAndFilesAlreadyThere) {
  TempFolder out;
  ProgramRun run = Export(out.path(), {"--group", "10101"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  int64_t in_group = 0;
  for (const Article& a : articles_) in_group += a.groupCode == "10101";
  EXPECT_NE(run.out.find(std::to_string(in_group) + " Artikel"), std::string::npos) << run.out;

  run = Export(out.path(), {"--group", "10101"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("liegt schon: DATANORM.001 DATANORM.WRG: nichts geschrieben"), std::string::npos) << run.err;
  run = Export(out.path(), {"--group", "101", "--overwrite"});
  EXPECT_EQ(run.exitCode, 0) << run.err;

  const std::string order = work_.Write("b.lst", "*Quendrik*\r\n10101 " + articles_[0].articleNumber + " 100\r\n" +
                                                     articles_[5].groupCode + " " + articles_[5].articleNumber +
                                                     " 200\r\n10101 GIBTSNICHT 100\r\n");
  TempFolder out2;
  run = Export(out2.path(), {"--order", order, "--format", "csv"});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;  // one line not in the catalogue
  EXPECT_NE(run.out.find("2 Artikel"), std::string::npos) << run.out;
  EXPECT_EQ(TextLines(out2.Read("Preise.csv")).size(), 3u);

  TempFolder out3;
  run = RunCli(work_, {"--catalog", demo_.path(), "--net-hidden", "export", out3.path()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("Nettopreise sind ausgeblendet"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(out3.path()));
}

// A cancelled export leaves the folder as it was, an old export included.
TEST_F(PriceExportTest, CancelledExportLeavesNothing) {
  testing::ExportCatalogue catalogue;
  ASSERT_TRUE(catalogue.Load(demo_.path(), esk_));
  Article& current = catalogue.current;
  current.articleNumber = "vorher";
  ExportSources sources = catalogue.Sources();
  TempFolder out;
  out.Write("DATANORM.001", "alt");
  for (const ExportFormat format : {ExportFormat::Datanorm4, ExportFormat::Csv}) {
    ExportRequest request;
    request.folder = out.path();
    request.format = format;
    request.prices = ExportPrices::List;
    request.date = "20270115";
    int64_t calls = 0;
    ExportSummary summary;
    std::string error;
    EXPECT_FALSE(ExportCustomerPrices(request, sources, [&](int64_t done, int64_t total) {
      EXPECT_EQ(total, 3000);
      EXPECT_GT(done, 0);
      ++calls;
      return false;
    }, summary, error));
    EXPECT_EQ(error, "Abgebrochen");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::filesystem::directory_iterator(out.path())->path().filename(), "DATANORM.001");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1);
    EXPECT_EQ(out.Read("DATANORM.001"), "alt");
    EXPECT_EQ(current.articleNumber, "vorher");
  }
}

}  // namespace
}  // namespace quendrik
