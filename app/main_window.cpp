#include "app/main_window.h"

#include "app/startup.h"

#include "platform/text.h"

namespace quendrik {

// The density test of the scale rule.
int ScalePercent(int dpi_x, int work_area_width) {
  return (dpi_x >= kHighDensityDpi && work_area_width >= kHighDensityMinWorkWidth) ? 115 : 100;
}

// Integer products, remainders dropped.
MainWindowWidths WidthsFor(int scale) {
  MainWindowWidths w;
  w.scale = scale;
  w.window = 760 * scale / 100;
  w.tree = 385 * scale / 100;
  w.orderList = 530 * scale / 100;
  w.conditions = 520 * scale / 100;
  w.contacts = 450 * scale / 100;
  return w;
}

// The stored geometry, clamped in height: the maximum first, then the
// minimum, so that 515 wins on a low screen.
WindowGeometry InitialMainWindowGeometry(IniStore& ini, const ScreenMetrics& screen, int width) {
  ini.currentSection = kMainWinSection;
  WindowGeometry g;
  g.innerHeight = ini.IniInt(kIniRead, "height", kDefaultWindowHeight);
  if (g.innerHeight > screen.MaxWindowHeight()) g.innerHeight = screen.MaxWindowHeight();
  if (g.innerHeight < kMinWindowHeight) g.innerHeight = kMinWindowHeight;
  g.left = ini.IniInt(kIniRead, "left", (screen.workAreaWidth - width) / 2);
  g.top = ini.IniInt(kIniRead, "top", (screen.workAreaHeight - g.innerHeight) / 2);
  return g;
}

WindowGeometry KeepOnSomeScreen(const WindowGeometry& g, int width,
                                const std::vector<ScreenRect>& screens,
                                const ScreenMetrics& primary) {
  for (const ScreenRect& s : screens) {
    const bool apart = g.left >= s.left + s.width || g.left + width <= s.left ||
                       g.top >= s.top + s.height || g.top + g.innerHeight <= s.top;
    if (!apart) return g;
  }
  WindowGeometry moved = g;
  moved.left = primary.workAreaLeft + (primary.workAreaWidth - width) / 2;
  moved.top = primary.workAreaTop + (primary.workAreaHeight - g.innerHeight) / 2;
  return moved;
}

// P = H - status bar - menu bar - 32.
int TabPanelHeight(int inner_height, int status_bar_height, int menu_bar_height) {
  return inner_height - status_bar_height - menu_bar_height - 32;
}

// Line 1, two blanks, line 2, ", ", line 5.
std::string CustomerHeaderText(const DiscountFile& discount) {
  return HeaderLine(discount, 1) + "  " + HeaderLine(discount, 2) + ", " + HeaderLine(discount, 5);
}

std::string CustomerHeaderTooltip(const DiscountFile& discount) {
  return HeaderLine(discount, 7).empty() ? "Konditionen erhalten Sie per Email" : "";
}

std::string PriceListDateText(const ArticleFile& articles) {
  return "Listenpreise:\t" + ArticleFileDate(articles);
}

std::string ConditionsDateText(const DiscountFile& discount) {
  const std::string& line8 = HeaderLine(discount, 8);
  return "Konditionen:\t" + (line8.empty() ? std::string("keine") : line8);
}

// "^" stands for a line break in the branch file's address texts.
std::string AddressText(const std::string& company_line) {
  std::string text = company_line;
  for (char& c : text) {
    if (c == '^') c = '\n';
  }
  return text;
}

// The first 7 characters are a prefix ("mailto:") that is not shown.
std::string MailLinkText(const std::string& company_line) {
  return CharSubstr(company_line, 8, 100);
}

std::string PriceColumnTitle(const Settings& settings) {
  return (settings.listGross != 0 || settings.netHidden != 0) ? "€    " : "Netto €    ";
}

// Slot 0 always; then every slot until an empty one or the last slot.
std::vector<std::string> BranchNames(const BranchFile& branch) {
  std::vector<std::string> names;
  for (size_t k = 0; k < kBranchSlots; ++k) {
    const std::string& line = branch.branchLines[k];
    names.push_back(line.substr(0, line.find(',')));
    if (k + 1 >= kBranchSlots || branch.branchLines[k + 1].empty()) break;
  }
  return names;
}

OrderFormSettings ReadOrderFormSettings(IniStore& ini) {
  ini.currentSection = kSettingsSection;
  OrderFormSettings s;
  s.branch = ini.IniInt(kIniRead, "Vhaus", 0);
  s.attention = ini.Access(kIniRead, "zHd", "");
  return s;
}

}  // namespace quendrik
