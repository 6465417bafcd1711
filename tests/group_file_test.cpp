// The product group file: both layouts, the backward pass and odd input.
#include "catalog/group_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::TempFolder;

// `text` with every "@" turned into a zero byte.
std::string WithZeros(std::string text) {
  for (char& c : text) {
    if (c == '@') c = '\0';
  }
  return text;
}

struct Expected {
  int32_t firstRecord;
  std::string code;
  std::string name;
};

// Checks that `tree` holds exactly the entries of `expected`, in order.
void ExpectTree(const GroupTree& tree, const std::vector<Expected>& expected) {
  ASSERT_EQ(tree.size(), expected.size());
  for (size_t i = 0; i < tree.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(tree[i].firstRecord, expected[i].firstRecord);
    EXPECT_EQ(tree[i].code, expected[i].code);
    EXPECT_EQ(tree[i].name, expected[i].name);
  }
}

TEST(GroupFileTest, FixedColumnsAndTheBackwardPass) {
  TempFolder folder;
  const std::string bytes =
      "00077AB   Armaturen\r\n"                       // upper level: own number ignored
      "00011AB001Kugelh\xE4hne       \r\n"            // name: trailing blanks go, 0xE4 is "ä"
      "00031AB002Ventile" + std::string(40, 'x') + "\r\n"  // name cut after column 50
      "\r\n"                                           // empty line: an entry of its own
      "     CD001Ohne Nummer\n"                        // blank number: 0
      "00050ABCD Vierer\r"                             // 4 characters + blank: upper level
      "00001CD002Erster\r\n"                           // "00001" is record 0
      "00099X    Nach dem letzten Blatt";              // no final line end
  GroupTree tree;
  ASSERT_TRUE(LoadProductGroups(folder.Write("Wgruppen.str", bytes), tree));
  ExpectTree(tree, {
                       {10, "", "Quendrik Sortiment"},
                       {10, "AB", "Armaturen"},
                       {10, "AB001", "Kugelh\xC3\xA4hne"},
                       {30, "AB002", "Ventile" + std::string(33, 'x')},
                       {0, "", ""},
                       {0, "CD001", "Ohne Nummer"},
                       {0, "ABCD", "Vierer"},
                       {0, "CD002", "Erster"},
                       {0, "X", "Nach dem letzten Blatt"},
                   });
}

TEST(GroupFileTest, SemicolonLayoutKeepsFieldsUntrimmed) {
  TempFolder folder;
  const std::string bytes =
      ";Kopf\r\n"                  // first field empty: -1, then carried over
      "99;A;Ventile\r\n"           // upper level: own number ignored
      "15;AB001; Gro\xDF \r\n"     // blanks stay part of the name
      "x;AB002;Nix;mehr;Felder\r\n"  // non-numeric number: -1
      " 7; AB03 ;Mitte\r\n"        // " AB03 " has 6 characters: upper level
      "\r\n"
      "12;AB004\r\n";              // no name field
  GroupTree tree;
  ASSERT_TRUE(LoadProductGroups(folder.Write("Wgruppen.str", bytes), tree));
  ExpectTree(tree, {
                       {14, "", "Quendrik Sortiment"},
                       {14, "Kopf", ""},
                       {14, "A", "Ventile"},
                       {14, "AB001", " Gro\xC3\x9F "},
                       {-1, "AB002", "Nix"},
                       {11, " AB03 ", "Mitte"},
                       {11, "", ""},
                       {11, "AB004", ""},
                   });
}

TEST(GroupFileTest, ByteOrderMarkIsReadAsBytesOfAFixedColumnLine) {
  TempFolder folder;
  // The mark fills columns 1-3: the ";" after it does not choose the
  // semicolon layout, and number fields starting with the mark have no
  // leading digits (0, minus 1).
  GroupTree tree;
  ASSERT_TRUE(LoadProductGroups(
      folder.Write("Wgruppen.str", "\xEF\xBB\xBF;5;AB002;x\r\n\xEF\xBB\xBF" "01AB001Name\r\n"), tree));
  ExpectTree(tree, {
                       {-1, "", "Quendrik Sortiment"},
                       {-1, ";AB00", "2;x"},
                       {-1, "AB001", "Name"},
                   });
}

TEST(GroupFileTest, MissingFileEmptiesTheTreeAndOddInputStillLoads) {
  TempFolder folder;
  GroupTree tree = {ProductGroup{5, "AB001", "alt"}};
  EXPECT_FALSE(LoadProductGroups(folder.path() + "Wgruppen.str", tree));
  EXPECT_TRUE(tree.empty());

  ASSERT_TRUE(LoadProductGroups(folder.Write("Wgruppen.str", ""), tree));
  ExpectTree(tree, {{0, "", "Quendrik Sortiment"}});

  // Zero bytes, a huge line, numbers beyond 32 and 64 bits.
  const std::string odd = WithZeros("0012@AB@01N@me\r\n") + "99999999999999999999999AB001" +
                          std::string(100000, 'y') + "\n" + "-0003CD001Minus";
  ASSERT_TRUE(LoadProductGroups(folder.Write("Wgruppen.str", odd), tree));
  ExpectTree(tree, {
                       {11, "", "Quendrik Sortiment"},
                       {11, WithZeros("AB@01"), WithZeros("N@me")},
                       {99998, "99999", std::string(13, '9') + "AB001" + std::string(22, 'y')},
                       {-4, "CD001", "Minus"},
                   });

  ASSERT_TRUE(LoadProductGroups(
      folder.Write("Wgruppen.str", ";x\n99999999999999999999;AB001;N\n;;;\n;"), tree));
  ASSERT_EQ(tree.size(), 5u);
  EXPECT_EQ(tree[2].code, "AB001");
  EXPECT_EQ(tree[2].name, "N");
  EXPECT_EQ(tree[3].firstRecord, 0);  // after the last leaf group
  EXPECT_EQ(tree[4].code, "");
}

}  // namespace
}  // namespace quendrik
