// The exported prices as the customer's business software reads them. The
// reading here is written from the published record layouts (the field
// lists stated in datanorm/datanorm.h and their public sources: the
// version 4 A, B, R and P records, the version 5 field reference's V, A,
// R, P and E records), not with the program's own reader: every article
// priced as business software prices it (the DATPREIS net price before
// all, else the list price less the RAB percentage of its discount group,
// rounded to the cent, else the list price) must cost what the price
// information shows. Also: prices on request, packing quantities, the
// header's widths, one A record per ordered article, the umask, net prices
// hidden, and a discount file locked by another process in every command
// that prices.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalog/article_file.h"
#include "platform/text.h"
#include "pricing/discount_file.h"
#include "pricing/format.h"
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

// The lines of a file that hold a record: no empty lines, no DOS end of
// file mark (0x1A) on a line of its own.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::string& line : TextLines(bytes)) {
    if (!line.empty() && line != "\x1a") lines.push_back(std::move(line));
  }
  return lines;
}

std::string At(const std::vector<std::string>& f, size_t n) { return n <= f.size() ? f[n - 1] : std::string(); }

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// What business software knows after reading one export.
struct BusinessData {
  struct Item {
    std::string mark, price, group, pack;
  };
  std::map<std::string, Item> articles;
  std::map<std::string, int> aRecords;          // A records per article number
  std::map<std::string, std::pair<int64_t, int64_t>> rab;  // group -> percent as numerator, denominator
  std::map<std::string, int64_t> datpreis;      // article -> net price (mark 2)
  std::vector<std::string> headers;             // the V record of each file
  std::vector<std::string> problems;            // what a strict reader refuses

  // The net price as business software computes it; 0 for "on request".
  int64_t Net(const std::string& number) const {
    if (datpreis.count(number)) return datpreis.at(number);
    const Item& a = articles.at(number);
    if (!AllDigits(a.price)) return -1;  // no price a reader takes
    const int64_t price = std::stoll(a.price);
    if (a.mark == "2") return price;
    if (a.mark == "9") return 0;
    if (!rab.count(a.group)) return price;
    const auto [num, den] = rab.at(a.group);
    // price * (100 - num/den) / 100, rounded half up to the cent.
    const __int128 scale = static_cast<__int128>(100) * den;
    const __int128 r = static_cast<__int128>(price) * (scale - num);
    return static_cast<int64_t>((2 * r + scale) / (2 * scale));
  }
};

// A decimal percent of version 5 ("35", "35,5", "37,435") as a fraction.
std::pair<int64_t, int64_t> DecimalPercent(const std::string& text) {
  int64_t num = 0, den = 1;
  bool after = false;
  for (const char c : text) {
    if (c == ',' || c == '.') {
      after = true;
      continue;
    }
    num = num * 10 + (c - '0');
    if (after) den *= 10;
  }
  return {num, den};
}

// Reads the files of a DATANORM export of `version` in `folder` by the
// published layouts.
BusinessData ReadAsBusinessSoftware(const std::string& folder, int version) {
  BusinessData data;
  auto read = [&](const std::string& name) {
    std::string bytes;
    std::error_code ec;
    if (!std::filesystem::exists(folder + name, ec)) return std::vector<std::string>();
    std::ifstream in(folder + name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::vector<std::string> lines = Lines(bytes);
    if (lines.empty()) {
      data.problems.push_back(name + ": leer");
      return lines;
    }
    data.headers.push_back(lines.front());
    if (version == 4) {
      // 128 fixed columns: V, blank, date, three texts, "04", currency.
      if (lines.front().size() != 128 || lines.front().substr(123, 2) != "04") {
        data.problems.push_back(name + ": V-Satz nicht 128 Spalten mit 04");
      }
    } else {
      const std::vector<std::string> v = SemicolonFields(lines.front());
      if (At(v, 1) != "V" || At(v, 2) != "050") data.problems.push_back(name + ": kein V;050");
      for (size_t n = 6; n <= 8; ++n) {
        if (At(v, n).size() > 40) data.problems.push_back(name + ": Infofeld " + std::to_string(n) + " über 40");
      }
      // The E record ends the file and counts every record, V and E included.
      const std::vector<std::string> e = SemicolonFields(lines.back());
      if (At(e, 1) != "E" || At(e, 2) != std::to_string(lines.size())) {
        data.problems.push_back(name + ": E-Satz fehlt oder zählt falsch: " + lines.back());
      }
    }
    return lines;
  };
  for (const std::string& line : read("DATANORM.001")) {
    const std::vector<std::string> f = SemicolonFields(line);
    if (f[0] == "A") {
      BusinessData::Item item;
      const std::string number = At(f, 3);
      ++data.aRecords[number];
      item.mark = At(f, 7);
      item.price = At(f, version == 4 ? 10 : 9);
      item.group = At(f, version == 4 ? 11 : 10);
      if (version == 5) item.pack = At(f, 21);
      if (!AllDigits(item.price)) data.problems.push_back("Preis keine Zahl: " + line);
      const std::string old_pack = data.articles[number].pack;
      if (version == 4) item.pack = old_pack;
      data.articles[number] = item;
    } else if (f[0] == "B" && version == 4) {
      data.articles[At(f, 3)].pack = At(f, 14);
    }
  }
  for (const std::string& line : read("DATANORM.RAB")) {
    const std::vector<std::string> f = SemicolonFields(line);
    if (f[0] != "R") continue;
    if (version == 4) {
      EXPECT_EQ(At(f, 4), "1") << line;
      data.rab[At(f, 3)] = {std::stoll(At(f, 5)), 100};
    } else {
      EXPECT_EQ(At(f, 3), "1") << line;
      data.rab[At(f, 2)] = DecimalPercent(At(f, 4));
    }
  }
  for (const std::string& line : read("DATPREIS.001")) {
    const std::vector<std::string> f = SemicolonFields(line);
    if (f[0] != "P") continue;
    if (version == 4) {
      // Up to three blocks of nine fields after the action.
      for (size_t b = 3; b + 2 <= f.size() && !At(f, b).empty(); b += 9) {
        if (At(f, b + 1) == "2") data.datpreis[At(f, b)] = std::stoll(At(f, b + 2));
      }
    } else if (At(f, 3) == "2") {
      data.datpreis[At(f, 2)] = std::stoll(At(f, 5));
    }
  }
  read("DATANORM.WRG");
  return data;
}

// The reading above reads files that others wrote as their readers do:
// the public samples of two DATANORM readers (an A and B pair, P records
// with three blocks, list and net prices of one article).
TEST(BusinessReadingTest, ReadsPublicSamples) {
  const std::string samples = QUENDRIK_REAL_SAMPLES "/";
  if (!std::filesystem::exists(samples + "fahrjo-datanorm_test.001")) {
    GTEST_SKIP() << "Die öffentlichen DATANORM-Beispiele fehlen: " << samples;
  }
  TempFolder folder;
  std::filesystem::copy_file(samples + "fahrjo-datanorm_test.001", folder.path() + "DATANORM.001");
  std::filesystem::copy_file(samples + "fahrjo-datpreis_test.001", folder.path() + "DATPREIS.001");
  const BusinessData data = ReadAsBusinessSoftware(folder.path(), 4);
  EXPECT_TRUE(data.problems.empty()) << data.problems.front();
  ASSERT_EQ(data.articles.count("899977"), 1u);
  const BusinessData::Item& a = data.articles.at("899977");
  EXPECT_EQ(a.mark, "1");
  EXPECT_EQ(a.price, "10000");
  EXPECT_EQ(a.group, "HB86");
  EXPECT_EQ(a.pack, "1");
  // DATPREIS: 899976 net 115,00 in its second block; 899977 a list price
  // in the first record, a net price of 90,00 in the second, which the
  // business software takes before the list price; 899978 net 70,00
  // after a list price in the block before.
  EXPECT_EQ(data.datpreis.at("899976"), 11500);
  EXPECT_EQ(data.datpreis.at("899978"), 7000);
  EXPECT_EQ(data.Net("899977"), 9000);
}

class ExportReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun demo = RunProgram(work_, QUENDRIK_DEMO_BIN, {"--articles", "3000", demo_.path()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    esk_ = demo_.path() + "1234567.ESK";
    articles_ = PriceAll(demo_.path(), esk_);
  }
  ProgramRun Export(const std::string& folder, std::vector<std::string> args) {
    std::filesystem::create_directories(folder);  // an empty folder of its own
    std::vector<std::string> all = {"--catalog", demo_.path(), "export", folder, "--date", "20270115"};
    all.insert(all.end(), args.begin(), args.end());
    return RunCli(work_, all);
  }
  TempFolder demo_;
  TempFolder work_;
  std::string esk_;
  std::vector<Article> articles_;
};

// For every demo article, in both versions and both kinds of prices, the
// business software's net price is the one the price information shows;
// an article without a price is 0 (version 5: price mark 9, "on request")
// and counted; the export's files are read without a refusal.
TEST_F(ExportReadingTest, BusinessSoftwareComputesTheShownNetPriceOfEveryArticle) {
  int64_t on_request = 0, by_rab = 0;
  for (const Article& a : articles_) on_request += a.price.netPrice == 0;
  ASSERT_GT(on_request, 0);
  for (const int version : {4, 5}) {
    for (const char* prices : {"liste", "netto"}) {
      SCOPED_TRACE(std::string("DATANORM ") + std::to_string(version) + " " + prices);
      const std::string out = work_.path() + "Preise-" + std::to_string(version) + prices + "/";
      const ProgramRun run = Export(out, {"--format", version == 4 ? "datanorm4" : "datanorm5", "--prices", prices});
      ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
      EXPECT_NE(run.out.find("davon " + std::to_string(on_request) + " ohne Preis"), std::string::npos) << run.out;
      const BusinessData data = ReadAsBusinessSoftware(out, version);
      EXPECT_TRUE(data.problems.empty()) << data.problems.front();
      ASSERT_EQ(data.articles.size(), articles_.size());
      int64_t differing = 0;
      for (const Article& a : articles_) {
        const BusinessData::Item& item = data.articles.at(a.articleNumber);
        if (a.price.netPrice == 0) {
          EXPECT_EQ(item.price, "0") << a.articleNumber;
          if (version == 5) {
            EXPECT_EQ(item.mark, "9") << a.articleNumber;
          }
        }
        if (data.Net(a.articleNumber) != a.price.netPrice && ++differing <= 5) {
          ADD_FAILURE() << a.articleNumber << " (" << a.conditionGroup << "): " << data.Net(a.articleNumber)
                        << " not " << a.price.netPrice;
        }
        if (std::string(prices) == "liste" && !data.datpreis.count(a.articleNumber) && a.price.netPrice != 0 &&
            a.price.netPrice != a.price.listPrice) {
          ++by_rab;
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
  EXPECT_GT(by_rab, 0) << "most net prices come from the RAB, not from DATPREIS";
}

// The condition groups that take the discount file's default ("000") have
// R records of their own; "999900" (no packing unit) gives no packing
// quantity, another packing unit its whole units.
TEST_F(ExportReadingTest, DefaultGroupsHaveTheirRecordsAndNoPackingUnitIsNoQuantity) {
  DiscountFile discount;
  ReadDiscountHeader(discount, esk_);
  LoadDiscountBody(discount);
  ASSERT_NE(discount.defaultDiscount, 0);
  for (const int version : {4, 5}) {
    SCOPED_TRACE(version);
    const std::string out = work_.path() + "RAB" + std::to_string(version) + "/";
    const ProgramRun run = Export(out, {"--format", version == 4 ? "datanorm4" : "datanorm5", "--prices", "liste"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const BusinessData data = ReadAsBusinessSoftware(out, version);
    int64_t defaults = 0, none = 0, packs = 0;
    for (const Article& a : articles_) {
      bool own = false;
      for (const GroupDiscount& g : discount.groupDiscounts) own = own || g.conditionGroup == a.conditionGroup;
      if (!own && !a.conditionGroup.empty() && a.price.netPrice != 0) {
        ++defaults;
        EXPECT_EQ(data.rab.count(a.conditionGroup), 1u) << a.conditionGroup;
      }
      const std::string& pack = data.articles.at(a.articleNumber).pack;
      if (a.priceType == "K") continue;
      if (a.packUnitField == "999900" || a.packUnitField.empty()) {
        ++none;
        EXPECT_EQ(pack, "") << a.articleNumber;
      } else if (ParseInteger(a.packUnitField) >= 100) {
        ++packs;
        EXPECT_EQ(pack, std::to_string(ParseInteger(a.packUnitField) / 100)) << a.articleNumber;
      }
    }
    EXPECT_GT(defaults, 0);
    EXPECT_GT(none, 0);
    EXPECT_GT(packs, 0);
  }
}

// A customer name of 40 characters: version 4's text 2 (columns 49-88)
// begins with the whole customer number; version 5's information texts
// stay within 40 characters.
TEST_F(ExportReadingTest, HeaderFieldsKeepTheirWidthsAndTheCustomerNumber) {
  std::string esk = demo_.Read("1234567.ESK");
  esk.replace(0, esk.find('\r'), std::string(40, 'N'));
  const std::string long_name = work_.Write("1234567.ESK", esk);
  for (const int version : {4, 5}) {
    const std::string out = work_.path() + "Kopf" + std::to_string(version) + "/";
    const ProgramRun run =
        RunCli(work_, {"--catalog", demo_.path(), "--discount", long_name, "export", out, "--format",
                       version == 4 ? "datanorm4" : "datanorm5", "--prices", "liste", "--date", "20270115"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const BusinessData data = ReadAsBusinessSoftware(out, version);
    EXPECT_TRUE(data.problems.empty()) << data.problems.front();
    ASSERT_EQ(data.headers.size(), 4u);
    for (const std::string& v : data.headers) {
      const std::string text2 = version == 4 ? v.substr(48, 40) : At(SemicolonFields(v), 7);
      EXPECT_EQ(text2.rfind("1234567 NNN", 0), 0u) << v;
    }
  }
}

// An article on two order lines is one A record; the export's files and
// folder follow the umask like other documents (not 0600).
TEST_F(ExportReadingTest, OneRecordPerOrderedArticleAndTheUmask) {
  const Article& a = articles_[7];
  const std::string order = work_.Write("b.lst", "*Quendrik*\r\n" + a.groupCode + " " + a.articleNumber +
                                                     " 100\r\n" + a.groupCode + " " + a.articleNumber + " 300\r\n");
  for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
    const mode_t before = ::umask(mask);
    const std::string out = work_.path() + "Bestellung" + std::to_string(mask) + "/";
    const ProgramRun run = Export(out, {"--order", order, "--format", "datanorm5"});
    ::umask(before);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const BusinessData data = ReadAsBusinessSoftware(out, 5);
    EXPECT_EQ(data.aRecords.at(a.articleNumber), 1);
    EXPECT_EQ(data.articles.size(), 1u);
    struct stat info;
    ASSERT_EQ(::stat((out + "DATANORM.001").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
  }
}

// With net prices hidden the list-price export carries no discount groups,
// no RAB and no DATPREIS: business software sees the list prices alone.
// A list-price export followed by it leaves none of the earlier files.
TEST_F(ExportReadingTest, NetPricesHiddenExportsListPricesAlone) {
  const std::string out = work_.path() + "Preise/";
  ProgramRun run = Export(out, {"--prices", "liste"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  ASSERT_TRUE(std::filesystem::exists(out + "DATANORM.RAB"));
  run = RunCli(work_, {"--catalog", demo_.path(), "--net-hidden", "export", out, "--prices", "liste", "--date",
                       "20270115", "--overwrite"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("keine Rabatte und Sonderpreise"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(out + "DATANORM.RAB"));
  EXPECT_FALSE(std::filesystem::exists(out + "DATPREIS.001"));
  const BusinessData data = ReadAsBusinessSoftware(out, 4);
  for (const Article& a : articles_) {
    EXPECT_EQ(data.articles.at(a.articleNumber).group, "") << a.articleNumber;
    EXPECT_EQ(data.Net(a.articleNumber), a.price.listPrice) << a.articleNumber;
  }
}

// A process that holds the discount file's lock (flock) in a child.
class LockHolder {
 public:
  LockHolder(const std::string& path, int operation, int hold_ms) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0 || ::flock(fd, operation) != 0) ::_exit(1);
      (void)!::write(ready[1], "x", 1);
      ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
      ::_exit(0);
    }
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LockHolder() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// A writer (the wholesaler's installer) holding the discount file for
// longer than the wait: every command that prices stops with a German
// message and a non-zero exit, and the export writes nothing. A writer
// that lets go within the wait, and another reader, hold nothing up.
TEST_F(ExportReadingTest, ALockedDiscountFileStopsEveryPricingCommand) {
  const Article& a = articles_[3];
  const std::string order = work_.Write("b.lst", "*Quendrik*\r\n" + a.groupCode + " " + a.articleNumber + " 100\r\n");
  const std::string out = work_.path() + "Preise/";
  const std::vector<std::vector<std::string>> commands = {
      {"details", a.articleNumber},     {"csv", order},     {"document", order},
      {"export", out, "--prices", "netto"}, {"export", out, "--prices", "liste"},
      {"list", a.groupCode},            {"search", "a"}};
  {
    LockHolder writer(esk_, LOCK_EX, 600000);
    for (const std::vector<std::string>& command : commands) {
      std::vector<std::string> args = {"--catalog", demo_.path()};
      args.insert(args.end(), command.begin(), command.end());
      const ProgramRun run = RunCli(work_, args);
      EXPECT_NE(run.exitCode, 0) << command[0] << run.out;
      EXPECT_NE(run.err.find("Die Rabattdatei kann nicht gelesen werden (von einem anderen Programm gesperrt)"),
                std::string::npos)
          << command[0] << ": " << run.err;
      EXPECT_FALSE(std::filesystem::exists(out)) << command[0];
    }
  }
  const std::string net = FormatNumber(a.price.netPrice, true, 0);
  for (const int operation : {LOCK_EX, LOCK_SH}) {
    LockHolder other(esk_, operation, 300);
    const ProgramRun run = RunCli(work_, {"--catalog", demo_.path(), "details", a.articleNumber});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(net), std::string::npos) << run.out;
  }
}

// Forty runs of `details` at once all read the discount file (readers do
// not keep each other out) and all show the customer's net price.
TEST_F(ExportReadingTest, ManyRunsAtOnceAllShowTheCustomersPrices) {
  const Article& a = articles_[11];
  ASSERT_NE(a.price.netPrice, a.price.listPrice);
  constexpr int kRuns = 40;
  std::vector<pid_t> children;
  for (int i = 0; i < kRuns; ++i) {
    const std::string out = work_.path() + "details" + std::to_string(i) + ".txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execl(QUENDRIK_CLI_BIN, QUENDRIK_CLI_BIN, "--catalog", demo_.path().c_str(), "details",
              a.articleNumber.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    children.push_back(child);
  }
  const std::string net = FormatNumber(a.price.netPrice, true, 0);
  int shown = 0;
  for (int i = 0; i < kRuns; ++i) {
    int status = 0;
    ::waitpid(children[static_cast<size_t>(i)], &status, 0);
    const std::string text = work_.Read("details" + std::to_string(i) + ".txt");
    shown += WIFEXITED(status) && WEXITSTATUS(status) == 0 && text.find(net) != std::string::npos;
  }
  EXPECT_EQ(shown, kRuns);
}

}  // namespace
}  // namespace quendrik
