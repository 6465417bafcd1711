// What the targets of the build commands share: a scratch folder for the
// input files and the files written, the input split into files, and the
// checks of a written catalogue read back with the program's own readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pricing/discount_file.h"

namespace quendrik::fuzzing {

// Longest input the build targets take; longer ones reach no further code.
inline constexpr size_t kMaxBuildInput = 64 * 1024;

// The process's scratch folder (in memory where /dev/shm exists), made on
// first use and removed when the process ends; ends with "/".
const std::string& ScratchFolder();

// Writes `bytes` to `name` in the scratch folder, replacing it; the path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// Makes `folder` (below the scratch folder, ending with "/") exist and be
// empty; its path.
std::string EmptyScratchFolder(const std::string& name);

// The names of the files in `folder`, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

// The input cut at its zero bytes into at most `parts` parts (the last
// keeps any further zero bytes).
std::vector<std::string_view> SplitAtZeros(std::string_view input, size_t parts);

// Reads Artikel.dat and Wgruppen.str in `folder` as the program does and
// stops the run when they do not make a catalogue: records of 121 bytes
// ending in CR LF, sorted by group, each in a leaf group of the tree; the
// tree's leaves below an upper group, each pointing at its first record;
// the end marker carrying the count. `below_uppers`: every leaf below
// exactly one upper group, no upper code the beginning of another (the
// codes given to DATANORM groups).
void CheckWrittenCatalogue(const std::string& folder, bool below_uppers);

// Reads the discount file at `path` as the program does and stops the run
// when it is not what build-discount writes: the header with `customer`
// and `base` (hundredths of a percent), the fixed-column body, every
// discount of a key of 1 to 4 characters below 100 %, every special price
// of an article number of 1 to 10 characters above 0 and of at most eight
// digits, no key or number twice.
DiscountFile CheckWrittenDiscountFile(const std::string& path, const std::string& customer, int32_t base);

}  // namespace quendrik::fuzzing
