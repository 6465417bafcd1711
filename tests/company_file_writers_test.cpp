// The writers of the branch, contact and notice files read back by the
// price list's readers: the bytes in the encoding each file is read in,
// the branch file's slot limits filled, the contact file's heading, which
// belongs to no entry, and notices looked up by price type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/company_files.h"

namespace quendrik {
namespace {

TEST(CompanyFileWritersTest, BranchFileFilledToItsSlotLimits) {
  std::vector<std::string> company = {"D", "Gro\xC3\x9Fhandel M\xC3\xBCller"};  // UTF-8
  for (size_t i = company.size(); i < kCompanyLinesRead; ++i) company.push_back("Zeile " + std::to_string(i));
  std::vector<std::string> branches;
  for (size_t i = 0; i < kBranchSlots; ++i) {
    branches.push_back("Haus " + std::to_string(i) + ",Stra\xC3\x9F" "e " + std::to_string(i) + ",Ort,040 " +
                       std::to_string(i));
  }
  const std::string bytes = BranchFileBytes(company, branches);
  // Windows-1252 without a mark, every line ended by CR LF.
  EXPECT_EQ(bytes.substr(0, 22), "D\r\nGro\xDFhandel M\xFCller\r\n");
  EXPECT_NE(bytes.find("Zeile 11\r\n[Verkaufshaeuser]\r\nHaus 0,Stra\xDF" "e 0,"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 9), ",040 32\r\n");

  BranchFile read;
  ParseBranchFile(bytes, read);
  for (size_t i = 0; i < kCompanyLinesRead; ++i) EXPECT_EQ(read.companyLines[i], company[i]) << i;
  EXPECT_EQ(read.companyLines[kCompanyLinesRead], "");
  for (size_t i = 0; i < kBranchSlots; ++i) EXPECT_EQ(read.branchLines[i], branches[i]) << i;
  EXPECT_EQ(BranchField(read.branchLines[32], 2), "Stra\xC3\x9F" "e 32");
}

TEST(CompanyFileWritersTest, ContactFileWithAHeadingThatBelongsToNoEntry) {
  const std::vector<std::string> entries = {
      ContactEntry("Vertrieb", {"Frau M\xC3\xBCller", ""}),
      ContactEntry(" Technik ", {"Tel. 1"}),
  };
  EXPECT_EQ(entries[0], ">Vertrieb\r\nFrau M\xC3\xBCller\r\n\r\n");
  const std::string bytes = ContactFileBytes({"Ansprechpartner f\xC3\xBCr Sie"}, entries);
  EXPECT_EQ(bytes,
            "Ansprechpartner f\xFCr Sie\r\n>Vertrieb\r\nFrau M\xFCller\r\n\r\n> Technik \r\nTel. 1\r\n");

  std::vector<std::string> read;
  ParseContacts(bytes, read);
  EXPECT_EQ(read, entries);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(ContactTitle(read[1]), "Technik");
}

TEST(CompanyFileWritersTest, NoticeFileLooksUpEveryPriceType) {
  const std::vector<Notice> notices = {
      {"R", "Preis auf Anfrage \xE2\x80\x93 bitte fragen"},  // a dash outside Windows-1252
      {"\xC3\x84", "Umlaut als Preisart"},
      {"K", ""},
  };
  const std::string bytes = NoticeFileBytes(notices);
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBFR Preis auf Anfrage \xE2\x80\x93 bitte fragen\r\n"
            "\xC3\x84 Umlaut als Preisart\r\nK \r\n");

  std::vector<std::string> read;
  ParseNotices(bytes, read);
  ASSERT_EQ(read.size(), notices.size());
  for (const Notice& notice : notices) EXPECT_EQ(NoticeText(read, notice.priceType), notice.text);
}

}  // namespace
}  // namespace quendrik
