// The user settings (INI section "Settings") and the display switches
// they give.
#pragma once

#include <cstdint>
#include <string>

namespace quendrik {

// The two display switches of the settings.
struct PriceDisplay {
  bool listGross = false;  // article list shows list prices
  bool netHidden = false;  // no discounts and no net prices shown
};

struct Settings {
  int32_t listGross = 0;           // "ListBrutto"
  int32_t netHidden = 0;           // in force for this run
  int32_t netHiddenPermanent = 0;  // "NurBrutto"
  int32_t editorChoice = 0;        // "Editor": 0 text editor, 1 Writer, else editorProgram
  std::string editorProgram;       // "EditProg"
  int32_t contactIndex = 0;        // "Kontakt"
  int32_t contactEditable = 0;     // "KontaktEdit"
  std::string orderFolder;         // "Bestellordner": the folder of the last order file
  int32_t outputWindows1252 = 0;   // "AusgabeWindows1252": documents and CSV list in
                                   // Windows-1252, else UTF-8

  PriceDisplay Display() const { return PriceDisplay{listGross != 0, netHidden != 0}; }
};

}  // namespace quendrik
