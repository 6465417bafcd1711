// The documents and the CSV list as LibreOffice reads them: Writer opens
// the order document (UTF-8, its default for text) and Calc the CSV list,
// each converted back to UTF-8 text by LibreOffice itself in headless
// mode, so that every umlaut and every column is compared with what the
// program meant to write. Skipped without LibreOffice (the Debian packages
// libreoffice-writer-nogui and libreoffice-calc-nogui bring it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "orders/document.h"
#include "platform/codepage.h"
#include "platform/system.h"
#include "support/order_fixture.h"
#include "support/program_run.h"
#include "support/text_lines.h"

namespace quendrik {
namespace {

using testing::kPipeRecord;
using testing::kTiesRecord;
using testing::kValveRecord;
using testing::OrderFixture;
using testing::ProgramRun;
using testing::TempFolder;

const LocalDateTime kWrittenAt{{2027, 1, 3}, 14, 5, 9};

// The path of `name` along the search path; empty when it is not there.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    const std::string candidate = folder + "/" + name;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

class OfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    soffice_ = FindProgram("soffice");
    if (soffice_.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    f_.Order(kValveRecord, 500);   // Absperrventil 1/2 Zoll / Messing, Lötanschluss
    f_.Order(kPipeRecord, 250);
    f_.Order(kTiesRecord, 120000);
  }

  // LibreOffice converts `file` with the import filter `in` (empty: its
  // own choice for the file) to UTF-8 text of `out`, with a profile of
  // its own; the converted text, or a failure.
  std::string Converted(const std::string& file, const std::string& in, const std::string& out) {
    std::vector<std::string> args = {"120", soffice_, "-env:UserInstallation=file://" + profile_.path() + "profile",
                                     "--headless", "--norestore"};
    if (!in.empty()) args.push_back("--infilter=" + in);
    args.insert(args.end(), {"--convert-to", out, "--outdir", converted_.path(), file});
    const ProgramRun run = testing::RunProgram(work_, "/usr/bin/timeout", args);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string name = std::filesystem::path(file).filename().string();
    const std::string text = converted_.Read(name);
    EXPECT_FALSE(text.empty()) << "nothing converted: " << run.out << run.err;
    std::filesystem::remove(converted_.path() + name);
    return text;
  }

  // `bytes` read as the program's text: the lines without their CR LF.
  static std::vector<std::string> Lines(std::string text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return testing::TextLines(text);
  }

  std::string soffice_;
  OrderFixture f_;
  TempFolder work_;
  TempFolder profile_;
  TempFolder converted_;
};

// Writer opens the document of either encoding with the umlauts and the
// columns the program wrote: UTF-8 as it reads any text file, Windows-1252
// when told so (as a user on a Windows system gets it).
TEST_F(OfficeTest, WriterReadsTheDocumentsUmlautsAndColumns) {
  struct Case {
    DocumentEncoding encoding;
    const char* filter;  // the import filter ("": LibreOffice's own choice)
  };
  for (const Case& c : {Case{DocumentEncoding::Utf8, ""},
                        Case{DocumentEncoding::Windows1252, "Text (encoded):MS_1252,CRLF,,"}}) {
    DocumentOptions options;
    options.kind = DocumentKind::NetCopy;
    options.attention = "Frau M\u00FCller-L\u00FCdenscheidt";
    options.date = "03.01.2027";
    options.encoding = c.encoding;
    ASSERT_TRUE(WriteOrderDocument(f_.state.order, Pricing(f_.state), f_.state.branch,
                                   f_.state.tempFolder, options, kWrittenAt));
    const std::string written = f_.folder.Read(FilePart(f_.state.order.outputPath));
    const std::string meant =
        c.encoding == DocumentEncoding::Utf8 ? written : AnsiToUtf8(written);
    ASSERT_NE(meant.find("Musterfirma Gro\u00DFhandel GmbH"), std::string::npos) << meant;
    ASSERT_NE(meant.find("Messing, L\u00F6tanschluss"), std::string::npos) << meant;
    const std::vector<std::string> read =
        Lines(Converted(f_.state.order.outputPath, c.filter, "txt:Text (encoded):UTF8"));
    EXPECT_EQ(read, Lines(meant)) << "encoding " << static_cast<int>(c.encoding);
  }
}

// Calc reads the CSV list of either encoding into its five columns with
// the umlauts whole; the UTF-8 list's byte-order mark does not reach the
// first cell.
TEST_F(OfficeTest, CalcReadsTheCsvListsFieldsAndUmlauts) {
  struct Case {
    DocumentEncoding encoding;
    const char* charset;  // the import filter's character set
  };
  for (const Case& c : {Case{DocumentEncoding::Utf8, "76"}, Case{DocumentEncoding::Windows1252, "1"}}) {
    ASSERT_TRUE(WriteCsvList(f_.state.order, Pricing(f_.state), f_.state.tempFolder, c.encoding,
                             kWrittenAt));
    // Separator ";", quote '"', the character set, from line 1, German.
    const std::string filter = std::string("Text - txt - csv (StarCalc):59,34,") + c.charset + ",1,,1031";
    // Written back with "|" between the cells; the quantities and amounts
    // came in as numbers (German decimal commas) and go out as plain values.
    const std::vector<std::string> read = Lines(Converted(
        f_.state.order.outputPath, filter, "csv:Text - txt - csv (StarCalc):124,,76,1"));
    const std::vector<std::string> expected = {
        "Menge|Einheit|Artikel-Nr.|Bezeichnung|Netto",
        "5|St|120.4711|Absperrventil 1/2 Zoll Messing, L\u00F6tanschluss|61.7",
        "2.5|m|120.5300|Kupferrohr 12 x 1,0 mm |22.25",
        "1200|St|310.0042|Kabelbinder 200 mm schwarz|1260",
    };
    EXPECT_EQ(read, expected) << "encoding " << static_cast<int>(c.encoding);
  }
}

}  // namespace
}  // namespace quendrik
