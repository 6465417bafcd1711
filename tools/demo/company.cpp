// Writes the small files of the demo catalogue: the branch file, the
// contact and notice files, the logo and the demo customer's discount file.

#include <string>
#include <utility>
#include <vector>

#include "catalog/company_files.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "tools/demo/demo.h"
#include "publish/discount_file_writer.h"
#include "publish/logo_bitmap.h"

namespace quendrik::demo {

namespace {

// The branch file "Quendrik.dat": marker, company lines, then the branches.
std::string BranchFileText() {
  return BranchFileBytes(
      {
          "D",
          "Quendrik Großhandel GmbH & Co. KG",
          "Haustechnik · Kälte · Elektro",
          "mailto:bestellung@quendrik-grosshandel.example",
          "https://www.quendrik-grosshandel.example",
          "Quendrik Großhandel GmbH & Co. KG^Hafenweg 7, 21000 Nordstadt^Tel. 040 1000-0",
          "Bestellannahme^Mo.–Fr. 7:00–17:00 Uhr^Sa. 8:00–12:00 Uhr^Fax 040 1000-99",
      },
      {
          "Verkaufshaus Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111",
          "Verkaufshaus Südhafen,Kaistraße 3,21400 Südhafen,040 2222",
          "Verkaufshaus Bergheim,Industriestr. 18,34000 Bergheim,0561 3333",
          "Verkaufshaus Mühlental,Am Gleisdreieck 2,37000 Mühlental,0551 4444",
          "Abholmarkt Weststadt,Lagerweg 11,44000 Weststadt,0231 5555",
      });
}

// The contact file "Kontakt.txt"; its first line belongs to no entry.
std::string ContactFileText() {
  return ContactFileBytes(
      {"Ansprechpartner der Quendrik Großhandel"},
      {
          ContactEntry("Vertrieb", {"Innendienst: Frau Schröder", "Tel. 040 1000-20, Fax 040 1000-99",
                                    "vertrieb@quendrik-grosshandel.example", ""}),
          ContactEntry(" Technische Beratung ",
                       {"Heizung und Sanitär: Herr Köhler, Tel. 040 1000-31",
                        "Kälte/Klima: Frau Weiß, Tel. 040 1000-32",
                        "Elektro: Herr Brückner, Tel. 040 1000-33",
                        "https://www.quendrik-grosshandel.example/beratung", ""}),
          ContactEntry("Onlineshop", {"Bestellen rund um die Uhr:", "https://shop.quendrik-grosshandel.example",
                                      "Zugangsdaten: shop@quendrik-grosshandel.example", ""}),
          ContactEntry("Notdienst Kälte", {"24-Stunden-Notdienst für Kühlanlagen: 0170 1234567",
                                           "außerhalb der Geschäftszeiten nur in dringenden Fällen"}),
      });
}

// The notice file "Hinweise.txt": one notice per price type.
std::string NoticeFileText() {
  return NoticeFileBytes({
      {"R", "Preis auf Anfrage – bitte Ihr Verkaufshaus fragen"},
      {"W", "Tagespreis, wird bei Lieferung berechnet"},
      {"K", "Kupferzuschlag nach Tagesnotierung"},
      {"N", "Auslaufartikel – nur solange der Vorrat reicht"},
  });
}

// The demo customer's discount file in the fixed-column body layout: the
// condition groups with an entry, then the special price candidates.
std::string DiscountFileText(const CatalogSummary& summary) {
  std::vector<std::string> header;
  for (const char* line : {"Haustechnik Brenner GmbH", "Heizung · Sanitär · Klima", "Kunde seit 1998",
                           "Mühlenstraße 12", "31000 Beispielort", "F 300", "1234567", "Stand 01/2027"}) {
    header.push_back(Utf8ToAnsi(line));
  }
  std::vector<publish::DiscountFileEntry> entries;
  for (const ConditionGroupTerms& terms : summary.conditionGroups) {
    if (terms.hasEntry) {
      entries.push_back({terms.key, Utf8ToAnsi(terms.description), terms.discount, terms.packDiscount});
    }
  }
  std::vector<publish::DiscountFileSpecial> specials;
  for (const SpecialPriceCandidate& special : summary.specialPrices) {
    specials.push_back({special.articleNumber, special.netPrice});
  }
  return publish::DiscountFileText(header, entries, specials);
}

// The logo "logo60a.bmp": 60 x 60 pixels; a blue disc with a white ring
// and tail (a "Q") and an orange bar at the bottom.
std::string LogoBitmap() {
  constexpr int kSize = 60;
  std::vector<publish::Rgb> pixels;
  pixels.reserve(kSize * kSize);
  for (int row = 0; row < kSize; ++row) {  // from the top
    for (int column = 0; column < kSize; ++column) {
      int dx = 2 * column - (kSize - 1);  // doubled distances from the centre
      int dy = 2 * row - (kSize - 1);
      int d2 = dx * dx + dy * dy;
      publish::Rgb pixel{255, 255, 255};
      if (d2 <= 56 * 56) {
        pixel = {20, 60, 140};
        bool ring = d2 >= 26 * 26 && d2 <= 38 * 38;
        bool tail = dx > 8 && dy > 8 && dx - dy >= -6 && dx - dy <= 6 && d2 <= 52 * 52;
        if (ring || tail) pixel = {255, 255, 255};
      }
      if (row >= 54) pixel = {240, 130, 20};
      pixels.push_back(pixel);
    }
  }
  return publish::BitmapBytes(kSize, kSize, pixels);
}

}  // namespace

// Adds a whole file to the set; see demo.h.
bool WriteBytes(publish::OutputSet& set, const std::string& path, std::string_view bytes) {
  File* file = set.Begin(path);
  return file != nullptr && file->Write(bytes);
}

// Writes the company files and the discount file; see demo.h.
bool WriteCompanyFiles(publish::OutputSet& set, const std::string& folder,
                       const CatalogSummary& summary, std::string& error) {
  const std::pair<const char*, std::string> files[] = {
      {"Quendrik.dat", BranchFileText()},
      {"Kontakt.txt", ContactFileText()},
      {"Hinweise.txt", NoticeFileText()},
      {"logo60a.bmp", LogoBitmap()},
      {"1234567.ESK", DiscountFileText(summary)},
  };
  for (const auto& [name, bytes] : files) {
    if (!WriteBytes(set, folder + name, bytes)) {
      error = std::string(name) + " kann nicht geschrieben werden.";
      return false;
    }
  }
  return true;
}

}  // namespace quendrik::demo
