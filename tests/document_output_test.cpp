// "Als PDF speichern...", "Drucken..." and "Per E-Mail senden..." in the
// logic: what is made for which output kind, the file written whole or
// not at all at every step of its write, the mail program's argument list
// and the wholesaler's address taken from the mail link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document_output.h"
#include "orders/document_pages.h"
#include "support/order_fixture.h"
#include "support/scripted_ui.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

using testing::kTiesRecord;
using testing::kValveRecord;

// A screen whose painter turns the pages into a stand-in PDF that names
// their title and count, and that records the programs started.
class SendingUi : public testing::ScriptedUi {
 public:
  bool DocumentPdf(const DocumentPages& pages, std::string& pdf, std::string&) override {
    pdf = "%PDF-" + pages.title + "|" + std::to_string(pages.pages.size());
    return true;
  }
  void PrintPages(const DocumentPages& pages) override { printed.push_back(pages.title); }
  bool StartProgramWith(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder) override {
    started.push_back(program);
    for (const std::string& argument : arguments) started.back() += "|" + argument;
    startedIn = folder;
    return programFound;
  }
  std::vector<std::string> printed;
  std::vector<std::string> started;
  std::string startedIn;
  bool programFound = true;
};

class DocumentOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.state.documentsFolder = run_.folder.path() + "Dokumente/";
    run_.state.branch.companyLines[3] = "mailto:bestellung@musterfirma.example";
  }
  testing::OrderFixture run_;
  SendingUi ui_;
};

TEST_F(DocumentOutputTest, NothingForAnEmptyOrderOrTheCsvList) {
  SaveDocumentPdf(run_.state, ui_);
  PrintDocument(run_.state, ui_);
  MailDocument(run_.state, ui_);
  run_.Order(kValveRecord, 200);
  ui_.chosenOutput = OutputKind::Csv;
  SaveDocumentPdf(run_.state, ui_);
  PrintDocument(run_.state, ui_);
  MailDocument(run_.state, ui_);
  EXPECT_TRUE(ui_.dialogTitles.empty());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(ui_.printed.empty());
  EXPECT_TRUE(ui_.started.empty());
}

TEST_F(DocumentOutputTest, EachKindIsNamedInTheFileTheSubjectAndThePages) {
  struct Case {
    OutputKind kind;
    std::string file;
    std::string subject;
  };
  const Case cases[] = {
      {OutputKind::Order, "Bestellung-1234567-2018-03-05.pdf",
       "Bestellung Kd.-Nr. 1234567 vom 05.03.2018"},
      {OutputKind::Enquiry, "Anfrage-1234567-2018-03-05.pdf",
       "Anfrage Kd.-Nr. 1234567 vom 05.03.2018"},
      {OutputKind::NetCopy, "Beleg-Nettopreise-1234567-2018-03-05.pdf",
       "Beleg mit Nettopreisen Kd.-Nr. 1234567 vom 05.03.2018"},
  };
  run_.Order(kValveRecord, 200);
  run_.Order(kTiesRecord, 1200);
  for (const Case& c : cases) {
    ui_.chosenOutput = c.kind;
    const std::string chosen = run_.folder.path() + "beleg";
    ui_.nextFileNames.push_back(chosen);
    if (c.kind != OutputKind::Order) ui_.nextAnswers.push_back(Answer::Yes);  // replace the last
    SaveDocumentPdf(run_.state, ui_);
    EXPECT_EQ(ui_.proposed.back(), run_.state.documentsFolder + c.file);
    EXPECT_EQ(ui_.patterns.back(), "*.pdf");
    // A name without an ending gets ".pdf".
    EXPECT_EQ(run_.folder.Read("beleg.pdf"), "%PDF-" + c.subject + "|1");

    PrintDocument(run_.state, ui_);
    EXPECT_EQ(ui_.printed.back(), c.subject);

    MailDocument(run_.state, ui_);
    const std::string attached = run_.state.tempFolder + c.file;
    EXPECT_EQ(ui_.started.back(), "xdg-email|--utf8|--subject|" + c.subject + "|--attach|" +
                                      attached + "|bestellung@musterfirma.example");
    EXPECT_EQ(ui_.startedIn, run_.state.tempFolder);
    EXPECT_EQ(run_.folder.Read(c.file), "%PDF-" + c.subject + "|1");
  }
  // Only the questions before the file of the last kind was replaced.
  ASSERT_EQ(ui_.messages.size(), 2u);
  for (const testing::ShownMessage& shown : ui_.messages) {
    EXPECT_EQ(shown.kind, MessageKind::Question) << shown.text;
  }
}

// The PDF goes through the whole-file writer: failed at any step, the file
// that was there is left as it was, nothing else stays behind, and the
// warning names the file.
TEST_F(DocumentOutputTest, AFailedWriteLeavesTheOldFileAtEveryStep) {
  run_.Order(kValveRecord, 200);
  const std::string path = run_.folder.Write("alt.pdf", "alter Inhalt");
  testing::StepFaults counting;
  run_.state.order.faults = &counting;
  ui_.nextFileNames.push_back(path);
  ui_.nextAnswers.push_back(Answer::Yes);
  SaveDocumentPdf(run_.state, ui_);
  ASSERT_EQ(ui_.messages.size(), 1u);  // only the question
  const int steps = counting.count();
  ASSERT_GT(steps, 3);
  for (int at = 1; at <= steps; ++at) {
    run_.folder.Write("alt.pdf", "alter Inhalt");
    testing::StepFaults faults(at, FaultAction::Fail);
    run_.state.order.faults = &faults;
    ui_.messages.clear();
    ui_.nextFileNames.push_back(path);
    ui_.nextAnswers.push_back(Answer::Yes);  // replace the file that is there
    SaveDocumentPdf(run_.state, ui_);
    ui_.messages.erase(ui_.messages.begin());  // the question
    const std::string now = run_.folder.Read("alt.pdf");
    const WriteStep step = counting.steps()[static_cast<size_t>(at - 1)];
    ASSERT_EQ(ui_.messages.size(), 1u) << at;
    EXPECT_NE(ui_.messages[0].text.find(path), std::string::npos) << at;
    if (step == WriteStep::SyncFolder) {
      // Renamed already, only not pushed to the disk: the new file stands,
      // and the warning tells that its write did not end well.
      EXPECT_EQ(now.rfind("%PDF-", 0), 0u) << at;
    } else {
      EXPECT_EQ(now, "alter Inhalt") << at << " " << testing::StepName(step);
    }
    EXPECT_TRUE(testing::TempFilesIn(run_.folder.path()).empty()) << at;
  }
  run_.state.order.faults = nullptr;
}

// A file of the chosen name is replaced only on Yes.
TEST_F(DocumentOutputTest, AnExistingFileIsReplacedOnlyOnYes) {
  run_.Order(kValveRecord, 200);
  const std::string path = run_.folder.Write("da.pdf", "schon da");
  ui_.nextFileNames.push_back(path);
  ui_.nextAnswers.push_back(Answer::No);
  SaveDocumentPdf(run_.state, ui_);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Vorhandene Datei \u00FCberschreiben?");
  EXPECT_EQ(ui_.messages[0].kind, MessageKind::Question);
  EXPECT_EQ(run_.folder.Read("da.pdf"), "schon da");
  ui_.nextFileNames.push_back(path);
  ui_.nextAnswers.push_back(Answer::Yes);
  SaveDocumentPdf(run_.state, ui_);
  EXPECT_EQ(run_.folder.Read("da.pdf").rfind("%PDF-", 0), 0u);
}

TEST_F(DocumentOutputTest, AMissingMailProgramIsNamedWithThePdf) {
  run_.Order(kValveRecord, 200);
  ui_.programFound = false;
  MailDocument(run_.state, ui_);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].kind, MessageKind::Warning);
  EXPECT_NE(ui_.messages[0].text.find("\u201Exdg-email\u201C (Paket xdg-utils)"),
            std::string::npos);
  EXPECT_NE(ui_.messages[0].text.find(run_.state.tempFolder + "Bestellung-1234567-2018-03-05.pdf"),
            std::string::npos)
      << ui_.messages[0].text;
}

TEST(WholesalerMailAddressTest, TheAddressOfTheMailLink) {
  struct Case {
    const char* line;
    const char* address;
  };
  const Case cases[] = {
      {"mailto:info@musterfirma.example", "info@musterfirma.example"},
      {"MAILTO:info@musterfirma.example", "info@musterfirma.example"},
      {"mailto:info@musterfirma.example?subject=Bestellung", "info@musterfirma.example"},
      {"info@musterfirma.example", "info@musterfirma.example"},  // no prefix
      {"https://www.musterfirma.example", ""},                   // no address
      {"mailto:", ""},
      {"mailto:zwei@a.example@b.example", ""},
      {"mailto:info @musterfirma.example", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    BranchFile branch;
    branch.companyLines[3] = c.line;
    EXPECT_EQ(WholesalerMailAddress(branch), c.address) << c.line;
  }
}

TEST(DocumentFileNameTest, KindCustomerAndDate) {
  struct Case {
    DocumentKind kind;
    const char* customer;
    const char* date;
    const char* name;
  };
  const Case cases[] = {
      {DocumentKind::Order, "1234567", "05.03.2018", "Bestellung-1234567-2018-03-05.pdf"},
      {DocumentKind::Enquiry, "", "05.03.2018", "Anfrage-2018-03-05.pdf"},  // no discount file
      {DocumentKind::NetCopy, " 12/34 567 ", "05.03.2018",
       "Beleg-Nettopreise-1234567-2018-03-05.pdf"},
      {DocumentKind::Order, "1234567", "5.3.18", "Bestellung-1234567-5318.pdf"},
      {DocumentKind::Order, "../../etc", "", "Bestellung-etc.pdf"},
  };
  for (const Case& c : cases) {
    DocumentContent content;
    content.kind = c.kind;
    content.customerNumber = c.customer;
    content.date = c.date;
    EXPECT_EQ(DocumentFileName(content), c.name) << c.customer << " " << c.date;
  }
}

}  // namespace
}  // namespace quendrik
