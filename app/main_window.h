// The main window without widgets: its sizes by the scale rule, its height
// and place from the settings, and every text it shows that comes from the
// catalogue or the customer's conditions. The desktop program draws what
// these functions compute.
#pragma once

#include <string>
#include <vector>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr int kDefaultWindowHeight = 600;
inline constexpr int kMinWindowHeight = 515;
inline constexpr int kHighDensityDpi = 106;
inline constexpr int kHighDensityMinWorkWidth = 799;
inline constexpr const char* kMainWinSection = "MainWin";

inline constexpr const char* kTabTitles[5] = {"Auswahl/Suche", "Artikel-Liste ", "Bestellung  ",
                                              "Konditionen ", "Kontakt  "};

// The widths of the main window at a scale (100 or 115 percent).
struct MainWindowWidths {
  int scale = 100;
  int window = 760;      // W
  int tree = 385;        // Tw
  int orderList = 530;   // Ow
  int conditions = 520;  // Kw
  int contacts = 450;    // Ew
};

// 115 when the horizontal density is at least 106 dots per inch and the
// work area at least 799 pixels wide; else 100.
int ScalePercent(int dpi_x, int work_area_width);

// Every width that grows with the scale: value * scale / 100, truncated.
MainWindowWidths WidthsFor(int scale);

// Where and how high the main window opens: "height" of section "MainWin"
// (default 600) lowered to MaxWindowHeight and then raised to at least 515;
// "left" and "top" as stored, by default centred in a work-area-sized box
// at the screen origin. Leaves the store's current section at "MainWin".
WindowGeometry InitialMainWindowGeometry(IniStore& ini, const ScreenMetrics& screen, int width);

// A rectangle of the desktop (a screen's geometry).
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A window `width` wide at `g` that lies wholly off every screen (a monitor
// that was unplugged) is moved to the default place on the primary
// screen, centred in its work area; any other place is kept as stored.
WindowGeometry KeepOnSomeScreen(const WindowGeometry& g, int width,
                                const std::vector<ScreenRect>& screens,
                                const ScreenMetrics& primary);

// The tab panel's height P for an inner height H.
int TabPanelHeight(int inner_height, int status_bar_height, int menu_bar_height);

// The texts of the header strip, the information box and the contact tab.
std::string CustomerHeaderText(const DiscountFile& discount);
// "Konditionen erhalten Sie per Email" when header line 7 is empty, else "".
std::string CustomerHeaderTooltip(const DiscountFile& discount);
std::string PriceListDateText(const ArticleFile& articles);   // "Listenpreise:\t" + date
std::string ConditionsDateText(const DiscountFile& discount); // "Konditionen:\t" + line 8 / "keine"
// A company line with every "^" turned into a line break.
std::string AddressText(const std::string& company_line);
// The mail link's text: company line 3 from its 8th character, at most 100.
std::string MailLinkText(const std::string& company_line);
// "Netto €    " or, when list prices or no net prices are shown, "€    ".
std::string PriceColumnTitle(const Settings& settings);

// The names of the branch list: slot k up to its first ",", for k = 0, 1,
// ... up to the slot before the first empty one (slot 0 always).
std::vector<std::string> BranchNames(const BranchFile& branch);

// The order form's settings: "Vhaus" (branch index) and "zHd" (attention
// text) of section "Settings". Leaves the current section at "Settings".
struct OrderFormSettings {
  int branch = 0;
  std::string attention;
};
OrderFormSettings ReadOrderFormSettings(IniStore& ini);

}  // namespace quendrik
