// The settings window's rules without widgets: the choices it opens with,
// which controls may be used, and what Ok changes on the main window.
#include "app/settings_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::ScriptedUi;
using testing::TempFolder;

// Records, in order, every change Ok makes on the main window.
class SettingsUi : public ScriptedUi {
 public:
  // Compared as a whole with a case's expected list, so an extra, missing or reordered call fails
  // the case.
  std::vector<std::string> calls;

  // Only recorded, not passed on to ScriptedUi: the test checks this call and the title through
  // the log alone.
  void SetConditionsVisible(bool visible) override {
    calls.push_back(visible ? "conditions shown" : "conditions hidden");
  }
  void SetPriceColumnTitle(const std::string& title) override { calls.push_back("title " + title); }
  void CloseDetails() override {
    calls.push_back("close details");
    // The base has to run as well, because the test reads detailsOpen afterwards; the same holds
    // for articleRows after SetArticlePrice.
    ScriptedUi::CloseDetails();
  }
  void SetArticlePrice(int row, const std::string& price) override {
    calls.push_back("price " + std::to_string(row) + " " + price);
    ScriptedUi::SetArticlePrice(row, price);
  }
};

// One listed article (list price 1.234,56, half of it net) and an open
// details window.
struct ListedArticle {
  TempFolder folder;
  AppState state;
  SettingsUi ui;

  explicit ListedArticle(const Settings& settings) {
    RecordSpec spec;
    spec.number = "HALF";
    spec.listPrice = "123456";
    spec.condition = "H";
    // An ASSERT cannot be used in a constructor, so a file that fails to open is reported here but
    // the case still runs on.
    EXPECT_TRUE(OpenArticleFile(state.articles, folder.Write("Artikel.dat", MakeArticleFile({spec}))));
    // The group "H" matches the record's condition. 5000 stands for half: 123456 becomes 61728,
    // the 617,28 of kNetPrice.
    state.discount.groupDiscounts = {{"H", "", 5000, 5000}};
    state.settings = settings;
    // Row 0 of the list shows record 0, which is why the expected price calls name row 0.
    state.browse.rowRecords = {0};
    // "alt" is no price text, so the third cell tells whether the row was rewritten.
    ui.articleRows = {{"HALF", "Artikel", "alt"}};
    state.details.open = true;
    ui.detailsOpen = true;
  }
  // The body runs before the members are destroyed, so the article file is closed while its
  // temporary folder still exists.
  ~ListedArticle() { CloseArticleFile(state.articles); }
};

// The editor fields keep their defaults; cases without with_editor expect these to equal editor 0
// and an empty path, as Choose passes them.
Settings Display(int list_gross, int net_hidden, int permanent) {
  Settings s;
  s.listGross = list_gross;
  s.netHidden = net_hidden;
  s.netHiddenPermanent = permanent;
  return s;
}

SettingsChoices Choose(bool hide, bool permanent, bool gross, int editor = 0,
                       const std::string& path = "") {
  return SettingsChoices{hide, permanent, gross, editor, path};
}

// The trailing blanks belong to the expected text, here and in the prices below.
const std::string kNetTitle = "title Netto €    ";
const std::string kListTitle = "title €    ";
const std::string kClose = "close details";
const std::string kNetPrice = "price 0 617,28 ";
const std::string kListPrice = "price 0 1.234,56 ";

struct ApplyCase {
  const char* name;
  Settings before;
  SettingsChoices choices;
  Settings after;  // listGross, netHidden, netHiddenPermanent, editorChoice, editorProgram
  std::vector<std::string> calls;
};

TEST(SettingsWindowTest, OkChangesTheSettingsAndTheMainWindowInOrder) {
  // Takes the settings by value, so the caller's Display result serves only as a base for the
  // copy.
  auto with_editor = [](Settings s, int choice, const std::string& program) {
    s.editorChoice = choice;
    s.editorProgram = program;
    return s;
  };
  // List prices show when listGross or netHidden is set. Only a change of that result closes the
  // details and rewrites the price: 0/0 to 0/1 goes from net to list and gives four calls, while
  // 1/1 to 0/1 stays on list prices and gives two.
  const std::vector<ApplyCase> cases = {
      // The editor alone changes nothing on the list or the details.
      {"EditorOnly", Display(0, 0, 0), Choose(false, false, false, 1),
       with_editor(Display(0, 0, 0), 1, ""), {"conditions shown", kNetTitle}},
      {"NetToGross", Display(0, 0, 0), Choose(false, false, true),
       Display(1, 0, 0), {"conditions shown", kListTitle, kClose, kListPrice}},
      {"GrossToNet", Display(1, 0, 0), Choose(false, false, false),
       Display(0, 0, 0), {"conditions shown", kNetTitle, kClose, kNetPrice}},
      // Hiding net prices for this run only.
      {"HideFromNet", Display(0, 0, 0), Choose(true, false, false),
       Display(0, 1, 0), {"conditions hidden", kListTitle, kClose, kListPrice}},
      {"HidePermanently", Display(0, 0, 0), Choose(true, true, false),
       Display(0, 1, 1), {"conditions hidden", kListTitle, kClose, kListPrice}},
      // The list shows list prices before and after.
      {"GrossHiddenToNetHidden", Display(1, 1, 1), Choose(true, true, false),
       Display(0, 1, 1), {"conditions hidden", kListTitle}},
      {"HiddenToGross", Display(0, 1, 0), Choose(false, false, true),
       Display(1, 0, 0), {"conditions shown", kListTitle}},
      // The tick of "dauerhaft" counts only with hidden net prices.
      {"PermanentWithoutHide", Display(0, 1, 1), Choose(false, true, false),
       Display(0, 0, 0), {"conditions shown", kNetTitle, kClose, kNetPrice}},
      // The typed path is kept whichever editor is chosen.
      {"PathKeptWithNotepad", with_editor(Display(0, 0, 0), 2, "/alt/editor"),
       Choose(false, false, false, 0, "/usr/bin/gedit"),
       with_editor(Display(0, 0, 0), 0, "/usr/bin/gedit"), {"conditions shown", kNetTitle}},
      {"OtherProgram", Display(0, 0, 0), Choose(false, false, false, 2, "/opt/office/writer"),
       with_editor(Display(0, 0, 0), 2, "/opt/office/writer"), {"conditions shown", kNetTitle}},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so the log starts empty and the details start open.
    ListedArticle listed(c.before);
    ApplySettings(listed.state, listed.ui, c.choices);
    const Settings& s = listed.state.settings;
    EXPECT_EQ(s.listGross, c.after.listGross);
    EXPECT_EQ(s.netHidden, c.after.netHidden);
    EXPECT_EQ(s.netHiddenPermanent, c.after.netHiddenPermanent);
    EXPECT_EQ(s.editorChoice, c.after.editorChoice);
    EXPECT_EQ(s.editorProgram, c.after.editorProgram);
    EXPECT_EQ(listed.ui.calls, c.calls);
    // Every case expects the conditions and title calls; the close and price calls come only with
    // a refresh. Four entries therefore mean refreshed, two mean untouched.
    const bool refreshed = c.calls.size() > 2;
    EXPECT_EQ(listed.state.details.open, !refreshed);
    EXPECT_EQ(listed.ui.detailsOpen, !refreshed);
    EXPECT_EQ(listed.ui.articleRows[0][2] == "alt", !refreshed);
  }
}

TEST(SettingsWindowTest, OpensWithThisRunsSettings) {
  // Hidden now but not permanently: the two values differ, so a mix-up of the two ticks would
  // show.
  Settings s = Display(1, 1, 0);
  s.editorChoice = 1;
  s.editorProgram = "/usr/bin/kate";
  const SettingsChoices c = InitialSettingsChoices(s);
  EXPECT_TRUE(c.hideNetPrices);
  EXPECT_FALSE(c.permanent);
  EXPECT_TRUE(c.listGross);
  EXPECT_EQ(c.editorChoice, kEditorChoiceWord);
  EXPECT_EQ(c.editorPath, "/usr/bin/kate");

  // Output creation starts the other program for every value but 0 and 1.
  for (const int stored : {0, 1, 2, 3, -1}) {
    s.editorChoice = stored;
    // 0 and 1 come back unchanged; 2, 3 and -1 all become kEditorChoiceOther.
    const int expected = stored == 0 || stored == 1 ? stored : kEditorChoiceOther;
    EXPECT_EQ(InitialSettingsChoices(s).editorChoice, expected) << stored;
  }
}

TEST(SettingsWindowTest, EnabledStatesFollowTheChoices) {
  struct Case {
    SettingsChoices choices;
    bool permanent, listChoice, editorPath;
  };
  // Hiding net prices enables the permanent tick and disables the list choice, and the reverse
  // without hiding. The path is open only for editor 2, whatever the other choices are.
  const Case cases[] = {
      {Choose(false, false, false, 0), false, true, false},
      // Unchecking keeps the tick of "dauerhaft" but greys it out.
      {Choose(false, true, true, 1), false, true, false},
      {Choose(true, false, false, 2), true, false, true},
      {Choose(true, true, true, 0), true, false, false},
  };
  for (const Case& c : cases) {
    const SettingsEnabled e = SettingsEnabledFor(c.choices);
    // The bools print as 0 or 1, so the third case is labelled "102"; the four labels differ.
    const std::string name = std::to_string(c.choices.hideNetPrices) +
                             std::to_string(c.choices.permanent) +
                             std::to_string(c.choices.editorChoice);
    EXPECT_EQ(e.permanent, c.permanent) << name;
    EXPECT_EQ(e.listChoice, c.listChoice) << name;
    EXPECT_EQ(e.editorPath, c.editorPath) << name;
  }
}

}  // namespace
}  // namespace quendrik
