// The CSV tables of the build commands: the input is the article table,
// then (each after a zero byte) the group table, the conditions table, the
// special price table and one byte of options (bit 0 skips bad lines,
// bits 1-2 choose the encoding). build-catalog either writes nothing or a
// catalogue the program reads as one; build-discount, checked against that
// catalogue when there is one, either writes nothing or a discount file
// the program reads back.
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/build_support.h"
#include "fuzz/fuzz_support.h"
#include "publish/catalog_build.h"
#include "publish/discount_build.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxBuildInput) return 0;
  std::vector<std::string_view> parts = SplitAtZeros(AsText(data, size), 5);
  const unsigned char flags = parts.size() > 4 && !parts[4].empty() ? static_cast<unsigned char>(parts[4][0]) : 0;
  parts.resize(4);
  const bool skip_bad = (flags & 1) != 0;
  const int encoding = (flags >> 1) & 3;

  publish::CatalogBuildOptions catalogue;
  catalogue.folder = EmptyScratchFolder("catalogue");
  catalogue.csv = WriteScratchFile("artikel.csv", parts[0]);
  catalogue.groups = WriteScratchFile("warengruppen.csv", parts[1]);
  catalogue.skipBad = skip_bad;
  catalogue.csvEncoding = encoding;
  std::ostringstream out, err;
  const int built = publish::RunBuildCatalog(catalogue, out, err);
  // 2 is also the code of files written whose check found errors.
  const std::vector<std::string> names = FolderNames(catalogue.folder);
  if (built < 0 || built > 2) PropertyFailed("exit code not 0, 1 or 2");
  if (names.empty()) {
    if (built != 2) PropertyFailed("nothing written although the exit code says so");
    if (err.str().empty()) PropertyFailed("nothing written without a message");
  } else {
    if (names != std::vector<std::string>{"Artikel.dat", "Artikelnummern.dat", "Wgruppen.str"} &&
        names != std::vector<std::string>{"Artikel.dat", "Artikelnummern.dat", "Artikelnummern.map",
                                          "Wgruppen.str"}) {
      PropertyFailed("the folder holds other files than the catalogue");
    }
    CheckWrittenCatalogue(catalogue.folder, false);
  }

  publish::DiscountBuildOptions discount;
  const std::string folder = EmptyScratchFolder("discount");
  discount.out = folder + "1234567.ESK";
  discount.catalogFolder = names.empty() ? std::string() : catalogue.folder;
  discount.conditions = WriteScratchFile("konditionen.csv", parts[2]);
  if (!parts[3].empty()) discount.specialPrices = WriteScratchFile("sonderpreise.csv", parts[3]);
  discount.customer = "1234567";
  discount.skipBad = skip_bad;
  discount.csvEncoding = encoding == 3 ? 0 : encoding;
  std::ostringstream discount_out, discount_err;
  const int written = publish::RunBuildDiscount(discount, discount_out, discount_err);
  const std::vector<std::string> files = FolderNames(folder);
  if (written < 0 || written > 2) PropertyFailed("exit code not 0, 1 or 2");
  if (files.empty()) {
    if (written != 2) PropertyFailed("nothing written although the exit code says so");
    if (discount_err.str().empty()) PropertyFailed("nothing written without a message");
    return 0;
  }
  if (files != std::vector<std::string>{"1234567.ESK"}) PropertyFailed("the folder holds other files than the discount file");
  CheckWrittenDiscountFile(discount.out, discount.customer, 0);
  return 0;
}
