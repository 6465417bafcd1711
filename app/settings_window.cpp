#include "app/settings_window.h"

#include "app/main_window.h"
#include "browse/listing.h"
#include "orders/order_list.h"
#include "pricing/details.h"

namespace quendrik {

namespace {

// The list shows list prices: chosen, or forced by hidden net prices.
bool ListShowsListPrices(const Settings& settings) {
  return settings.listGross != 0 || settings.netHidden != 0;
}

}  // namespace

SettingsChoices InitialSettingsChoices(const Settings& settings) {
  SettingsChoices choices;
  choices.hideNetPrices = settings.netHidden != 0;
  choices.permanent = settings.netHiddenPermanent != 0;
  choices.listGross = settings.listGross != 0;
  choices.editorChoice = settings.editorChoice == kEditorChoiceNotepad ? kEditorChoiceNotepad
                         : settings.editorChoice == kEditorChoiceWord  ? kEditorChoiceWord
                                                                       : kEditorChoiceOther;
  choices.editorPath = settings.editorProgram;
  choices.outputWindows1252 = settings.outputWindows1252 != 0;
  return choices;
}

SettingsEnabled SettingsEnabledFor(const SettingsChoices& choices) {
  SettingsEnabled enabled;
  enabled.permanent = choices.hideNetPrices;
  enabled.listChoice = !choices.hideNetPrices;
  enabled.editorPath = choices.editorChoice == kEditorChoiceOther;
  return enabled;
}

// The steps run in this order: editor, old price kind, price display,
// conditions, column title, then details and list only on a change.
void ApplySettings(AppState& state, UserInterface& ui, const SettingsChoices& choices) {
  Settings& settings = state.settings;
  settings.editorProgram = choices.editorPath;
  settings.editorChoice = choices.editorChoice;
  settings.outputWindows1252 = choices.outputWindows1252 ? 1 : 0;
  const bool old_list_prices = ListShowsListPrices(settings);
  const int32_t old_net_hidden = settings.netHidden;
  settings.netHidden = choices.hideNetPrices ? 1 : 0;
  settings.netHiddenPermanent = (choices.permanent && choices.hideNetPrices) ? 1 : 0;
  settings.listGross = choices.listGross ? 1 : 0;
  ui.SetConditionsVisible(settings.netHidden == 0);
  ui.SetPriceColumnTitle(PriceColumnTitle(settings));
  if (ListShowsListPrices(settings) != old_list_prices) {
    CloseArticleDetails(state.details, ui);
    RefreshListPrices(state.browse, Pricing(state), ui);
  }
  // The order total in the status bar is net or list prices as the
  // display is: whoever looks at the screen sees no net total once the net
  // prices are hidden.
  if (settings.netHidden != old_net_hidden) RefreshOrderView(state.order, Pricing(state), ui);
}

}  // namespace quendrik
