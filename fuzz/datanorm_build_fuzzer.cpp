// build-catalog on DATANORM: the input is an article file of version 4 or
// 5, then (after a zero byte) its DATANORM.WRG, then (after another) one
// byte of options: bit 0 skips bad lines, bits 1-2 choose the encoding.
// Whatever the files hold, the command either writes nothing (and says
// why) or a catalogue that the program reads as one, with the mapping file of its
// group codes beside it and no temporary file left over.
#include <sstream>
#include <string>
#include <vector>

#include "datanorm/group_map.h"
#include "fuzz/build_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/file.h"
#include "publish/catalog_build.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxBuildInput) return 0;
  const std::vector<std::string_view> parts = SplitAtZeros(AsText(data, size), 3);
  const unsigned char flags = parts.size() > 2 && !parts[2].empty() ? static_cast<unsigned char>(parts[2][0]) : 0;

  publish::CatalogBuildOptions options;
  options.folder = EmptyScratchFolder("catalogue");
  options.datanorm = {WriteScratchFile("DATANORM.001", parts[0])};
  if (parts.size() > 1) options.groups = WriteScratchFile("DATANORM.WRG", parts[1]);
  options.skipBad = (flags & 1) != 0;
  options.csvEncoding = (flags >> 1) & 3;
  std::ostringstream out, err;
  const int code = publish::RunBuildCatalog(options, out, err);

  // 2 is also the code of a catalogue written whose check found errors.
  const std::vector<std::string> names = FolderNames(options.folder);
  if (code < 0 || code > 2) PropertyFailed("exit code not 0, 1 or 2");
  if (names.empty()) {
    if (code != 2) PropertyFailed("nothing written although the exit code says so");
    if (err.str().empty()) PropertyFailed("nothing written without a message");
    return 0;
  }
  // Artikelnummern.map only where a number was longer than 10 characters.
  if (names != std::vector<std::string>{"Artikel.dat", "Artikelnummern.dat", "Wgruppen.map", "Wgruppen.str"} &&
      names != std::vector<std::string>{"Artikel.dat", "Artikelnummern.dat", "Artikelnummern.map", "Wgruppen.map",
                                        "Wgruppen.str"}) {
    PropertyFailed("the folder holds other files than the catalogue and its mapping files");
  }
  CheckWrittenCatalogue(options.folder, true);

  std::string text, reason;
  datanorm::GroupMap map;
  if (!ReadWholeFile(options.folder + datanorm::kGroupMapFileName, text) || !map.Load(text, reason)) {
    PropertyFailed("the mapping file written does not read back");
  }

  // The same delivery again, with the mapping file now beside it: the same
  // catalogue.
  std::string first_articles, first_groups, second_articles, second_groups, first_numbers, second_numbers;
  ReadWholeFile(options.folder + "Artikel.dat", first_articles);
  ReadWholeFile(options.folder + "Wgruppen.str", first_groups);
  ReadWholeFile(options.folder + "Artikelnummern.dat", first_numbers);
  options.overwrite = true;
  std::ostringstream again_out, again_err;
  if (publish::RunBuildCatalog(options, again_out, again_err) != code) PropertyFailed("the same delivery built again ends otherwise");
  ReadWholeFile(options.folder + "Artikel.dat", second_articles);
  ReadWholeFile(options.folder + "Wgruppen.str", second_groups);
  ReadWholeFile(options.folder + "Artikelnummern.dat", second_numbers);
  if (second_articles != first_articles || second_groups != first_groups || second_numbers != first_numbers) {
    PropertyFailed("the same delivery built again gives another catalogue");
  }
  return 0;
}
