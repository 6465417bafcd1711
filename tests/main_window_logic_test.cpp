// The main window without widgets: the scale rule and its widths, the
// opening height and place from the settings, the texts from the
// customer's conditions and the branch list.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::TempFolder;

// Each pair of rows sits on one edge of the rule. The larger scale needs both conditions: at 120
// dpi a width of 799 gives 115 and 798 gives 100, while at 1920 wide 106 dpi gives 115 and 105
// gives 100. The 144 dpi row shows that density alone is not enough.
TEST(MainWindowLogicTest, ScaleRule) {
  struct Case {
    const char* name;
    int dpi;
    int workWidth;
    int scale;
  };
  const Case cases[] = {
      {"96 dpi", 96, 1280, 100},
      {"120 dpi, 1280 wide", 120, 1280, 115},
      {"120 dpi, only 798 wide", 120, 798, 100},
      {"120 dpi, 799 wide", 120, 799, 115},
      {"106 dpi is high density", 106, 1920, 115},
      {"105 dpi is not", 105, 1920, 100},
      {"144 dpi on a narrow screen", 144, 640, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScalePercent(c.dpi, c.workWidth), c.scale) << c.name;
  }
}

TEST(MainWindowLogicTest, WidthsOfBothScales) {
  struct Case {
    int scale;
    int window, tree, orderList, conditions, contacts;
  };
  // At 115 each width is scaled from its own base value and cut, not rounded: 530 * 1.15 = 609.5
  // gives 609, and 450 * 1.15 = 517.5 gives 517.
  const Case cases[] = {
      {100, 760, 385, 530, 520, 450},
      {115, 874, 442, 609, 598, 517},  // 385 * 1.15 = 442.75, remainders dropped
  };
  for (const Case& c : cases) {
    const MainWindowWidths w = WidthsFor(c.scale);
    EXPECT_EQ(w.scale, c.scale);
    EXPECT_EQ(w.window, c.window) << c.scale;
    EXPECT_EQ(w.tree, c.tree) << c.scale;
    EXPECT_EQ(w.orderList, c.orderList) << c.scale;
    EXPECT_EQ(w.conditions, c.conditions) << c.scale;
    EXPECT_EQ(w.contacts, c.contacts) << c.scale;
  }
  // The scale of a 120 dpi screen 1280 wide gives the wide window.
  EXPECT_EQ(WidthsFor(ScalePercent(120, 1280)).window, 874);
}

// A screen of `width` x `height` work area with a 20-pixel caption:
// MaxWindowHeight is height - 30.
ScreenMetrics Screen(int width, int height) {
  ScreenMetrics s;
  s.workAreaWidth = width;
  s.workAreaHeight = height;
  s.captionHeight = 20;
  return s;
}

TEST(MainWindowLogicTest, InitialGeometry) {
  struct Case {
    const char* name;
    const char* height;  // stored "height", nullptr: none
    int workHeight;
    int expectedHeight;
  };
  // The height is limited in a fixed order: first down to the maximum, then up to 515. With a work
  // height of 500 the maximum is 470, so a stored 700 drops to 470 and ends at 515. Without a
  // stored value the same limits apply to 600. Swapping the two steps would give 470 in those
  // rows.
  const Case cases[] = {
      {"no height stored", nullptr, 1040, 600},
      {"no height, low screen: the maximum", nullptr, 600, 570},
      {"400 is raised to 515", "400", 1040, 515},
      {"515 stays", "515", 1040, 515},
      {"above the maximum is lowered", "2000", 1040, 1010},
      {"the maximum stays", "1010", 1040, 1010},
      {"maximum below 515: the minimum wins", "700", 500, 515},
      {"no height, maximum below 515", nullptr, 500, 515},
      {"negative height", "-5", 1040, 515},
  };
  for (const Case& c : cases) {
    IniStore ini;
    ini.currentSection = kMainWinSection;
    // Access writes into the current section, so the section has to be chosen before this line. A
    // null height writes nothing, which leaves the key absent and reaches the default of 600.
    if (c.height) ini.Access(kIniWrite, "height", c.height);
    // Moves the store away from the window's section, so the call below has to select that section
    // itself to find the height.
    ini.currentSection = "Settings";
    const WindowGeometry g = InitialMainWindowGeometry(ini, Screen(1280, c.workHeight), 874);
    EXPECT_EQ(g.innerHeight, c.expectedHeight) << c.name;
    // The default place centres the window with its clamped height.
    EXPECT_EQ(g.left, (1280 - 874) / 2) << c.name;
    // The top edge may be negative. For a work height of 500 and a height of 515 it is -15 / 2 =
    // -7, because integer division cuts towards zero.
    EXPECT_EQ(g.top, (c.workHeight - c.expectedHeight) / 2) << c.name;
    EXPECT_EQ(ini.currentSection, kMainWinSection) << c.name;
  }
}

// Height is limited, but a stored left and top are taken unchanged even when they lie outside the
// work area. The 700 is kept because it lies between 515 and 1010.
TEST(MainWindowLogicTest, StoredPlaceIsUsedAsItIs) {
  IniStore ini;
  ini.currentSection = kMainWinSection;
  ini.IniInt(kIniWrite, "left", -300);    // off the screen
  ini.IniInt(kIniWrite, "top", 5000);
  ini.IniInt(kIniWrite, "height", 700);
  const WindowGeometry g = InitialMainWindowGeometry(ini, Screen(1280, 1040), 760);
  EXPECT_EQ(g.left, -300);
  EXPECT_EQ(g.top, 5000);
  EXPECT_EQ(g.innerHeight, 700);
  // Neither state was written to the store, so both must come back false.
  EXPECT_FALSE(g.minimised);
  EXPECT_FALSE(g.maximised);
}

TEST(MainWindowLogicTest, DefaultPlaceUsesTheWindowWidthAndDropsRemainders) {
  IniStore ini;
  // 1281 - 760 = 521 -> 260; 1041 - 600 = 441 -> 220.
  const WindowGeometry g = InitialMainWindowGeometry(ini, Screen(1281, 1041), 760);
  EXPECT_EQ(g.left, 260);
  EXPECT_EQ(g.top, 220);
  EXPECT_EQ(g.innerHeight, 600);
}

TEST(MainWindowLogicTest, TextsWithoutADiscountFile) {
  TempFolder folder;
  DiscountFile discount;
  // The folder is new and nothing was written into it, so this path names no file and the header
  // stays without customer data.
  ReadDiscountHeader(discount, folder.path() + "fehlt.ESK");
  // The list price word stands in for the missing name. The two blanks and the comma are fixed
  // separators and remain even with nothing between them.
  EXPECT_EQ(CustomerHeaderText(discount), "Listenpreise  , ");
  EXPECT_EQ(CustomerHeaderTooltip(discount), "Konditionen erhalten Sie per Email");
  EXPECT_EQ(ConditionsDateText(discount), "Konditionen:\tkeine");
}

TEST(MainWindowLogicTest, TextsFromTheDiscountHeader) {
  DiscountFile discount;
  discount.header[0] = "Technik Meier GmbH";
  discount.header[1] = "Haustechnik";
  // Entries 2 and 3 are filled although the header text leaves them out, so a wrong index would
  // show up in the comparison below.
  discount.header[2] = "nicht gezeigt";
  discount.header[3] = "Hauptstr. 5";
  discount.header[4] = "31000 Beispielort";
  discount.header[6] = "1234567";
  discount.header[7] = "01.02.2018";
  EXPECT_EQ(CustomerHeaderText(discount), "Technik Meier GmbH  Haustechnik, 31000 Beispielort");
  EXPECT_EQ(CustomerHeaderTooltip(discount), "");
  EXPECT_EQ(ConditionsDateText(discount), "Konditionen:\t01.02.2018");
  // Without the customer number the tooltip comes back.
  discount.header[6].clear();
  EXPECT_EQ(CustomerHeaderTooltip(discount), "Konditionen erhalten Sie per Email");
}

TEST(MainWindowLogicTest, PriceColumnTitle) {
  struct Case {
    int listGross, netHidden, netHiddenPermanent;
    const char* title;
  };
  // The word Netto appears when listGross and netHidden are both 0; either one set removes it. The
  // trailing blanks are part of the title and are compared too.
  const Case cases[] = {
      {0, 0, 0, "Netto \u20AC    "},
      {1, 0, 0, "\u20AC    "},
      {0, 1, 0, "\u20AC    "},
      {1, 1, 1, "\u20AC    "},
      // Only what holds for this run counts, not what holds at the next start.
      {0, 0, 1, "Netto \u20AC    "},
  };
  for (const Case& c : cases) {
    Settings s;
    s.listGross = c.listGross;
    s.netHidden = c.netHidden;
    s.netHiddenPermanent = c.netHiddenPermanent;
    EXPECT_EQ(PriceColumnTitle(s), c.title)
        << c.listGross << c.netHidden << c.netHiddenPermanent;
  }
}

TEST(MainWindowLogicTest, BranchNames) {
  struct Case {
    const char* name;
    std::vector<std::string> slots;  // the first slots; the rest stay empty
    std::vector<std::string> names;
  };
  // A name is the text before the first comma, or the whole line if there is none. The list ends
  // at the first empty slot after slot 0, so Oststadt in slot 4 is not reached. Slot 0 is listed
  // even when empty, which is why no branch lines still give one empty name.
  const Case cases[] = {
      {"three slots, then an empty one",
       {"Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111", "S\u00FCdstadt,Ring 1,80000 S\u00FCdstadt,089 2",
        "Weststadt,Allee 3,40000 Weststadt,0211 3", "", "Oststadt,Weg 4,01000 Oststadt,0351 4"},
       {"Nordstadt", "S\u00FCdstadt", "Weststadt"}},
      {"no branch lines", {}, {""}},
      {"a name without a comma", {"Zentrale"}, {"Zentrale"}},
      {"empty slot 0 is listed, and the rest after it",
       {"", "Nordstadt,Hafenweg 7"}, {"", "Nordstadt"}},
      {"empty name before the comma", {",Hafenweg 7", "Ost,Weg"}, {"", "Ost"}},
  };
  for (const Case& c : cases) {
    BranchFile branch;
    for (size_t k = 0; k < c.slots.size(); ++k) branch.branchLines[k] = c.slots[k];
    EXPECT_EQ(BranchNames(branch), c.names) << c.name;
  }
}

// With every slot filled no empty one ends the list, so the slot count itself has to stop the
// loop.
TEST(MainWindowLogicTest, AllBranchSlotsFilled) {
  BranchFile branch;
  for (size_t k = 0; k < kBranchSlots; ++k) {
    branch.branchLines[k] = "Haus " + std::to_string(k) + ",Stra\u00DFe";
  }
  const std::vector<std::string> names = BranchNames(branch);
  // An ASSERT, because front and back below are undefined on an empty vector.
  ASSERT_EQ(names.size(), 33u);
  EXPECT_EQ(names.front(), "Haus 0");
  EXPECT_EQ(names.back(), "Haus 32");
}

TEST(MainWindowLogicTest, CompanyTexts) {
  // Each caret becomes one line break, so two in a row keep an empty line.
  EXPECT_EQ(AddressText("Quendrik GmbH^Hafenweg 7^^21000 Nordstadt"),
            "Quendrik GmbH\nHafenweg 7\n\n21000 Nordstadt");
  EXPECT_EQ(MailLinkText("mailto:info@quendrik.de"), "info@quendrik.de");
  EXPECT_EQ(MailLinkText("mailto:"), "");
  // At most 100 characters, counted as characters.
  std::string long_address;
  // This letter takes two bytes in UTF-8, so 120 of them make 240 bytes. The limit of 100
  // characters falls at byte 200; a limit counted in bytes would keep just 50 letters.
  for (int i = 0; i < 120; ++i) long_address += "\u00E4";
  EXPECT_EQ(MailLinkText("mailto:" + long_address), long_address.substr(0, 200));
}

TEST(MainWindowLogicTest, OrderFormSettings) {
  IniStore ini;
  OrderFormSettings none = ReadOrderFormSettings(ini);
  EXPECT_EQ(none.branch, 0);
  EXPECT_EQ(none.attention, "");
  // The read leaves the store on this section, and the two writes below rely on that to land where
  // the next read looks.
  EXPECT_EQ(ini.currentSection, "Settings");

  ini.Access(kIniWrite, "Vhaus", "2");
  ini.Access(kIniWrite, "zHd", "Frau J\u00E4ger");
  ini.currentSection = kMainWinSection;  // the window read its place before
  // The read must switch back to Settings by itself. If it used the current section it would miss
  // both keys and return the defaults 0 and empty.
  const OrderFormSettings stored = ReadOrderFormSettings(ini);
  EXPECT_EQ(stored.branch, 2);
  EXPECT_EQ(stored.attention, "Frau J\u00E4ger");
}

}  // namespace
}  // namespace quendrik
