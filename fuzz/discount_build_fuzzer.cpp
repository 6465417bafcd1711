// build-discount on DATANORM: the input is a DATANORM.RAB, then (after a
// zero byte) a DATPREIS file, then (after another) one byte of options:
// bit 0 skips bad lines. Whatever the files hold, the command either
// writes nothing or a discount file that the program reads back, whose
// every discount is one an R record gives and whose every special price
// is the net price of a P record's block for that article.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datanorm/datanorm.h"
#include "fuzz/build_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/codepage.h"
#include "publish/discount_build.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

namespace {

// The records of a DATANORM file as the build reads them: lines ended by
// LF, CR LF or CR, decoded as UTF-8 after a byte-order mark and as code
// page 850 otherwise, each split into its fields.
template <typename Visit>
void ForEachRecord(std::string_view bytes, Visit visit) {
  datanorm::Encoding encoding = datanorm::Encoding::Cp850;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
    encoding = datanorm::Encoding::Utf8;
  }
  std::vector<std::string_view> fields;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
    const std::string line = datanorm::DecodeLine(bytes.substr(pos, end - pos), encoding);
    pos = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    datanorm::SplitFields(line, fields);
    visit(fields);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxBuildInput) return 0;
  const std::vector<std::string_view> parts = SplitAtZeros(AsText(data, size), 3);
  const unsigned char flags = parts.size() > 2 && !parts[2].empty() ? static_cast<unsigned char>(parts[2][0]) : 0;

  publish::DiscountBuildOptions options;
  const std::string folder = EmptyScratchFolder("discount");
  options.out = folder + "1234567.ESK";
  options.rab = WriteScratchFile("DATANORM.RAB", parts[0]);
  if (parts.size() > 1) options.datpreis = {WriteScratchFile("DATPREIS.001", parts[1])};
  options.customer = "1234567";
  options.valid = "gültig ab 01.01.2027";
  options.baseDiscount = "2,5";
  options.lines[0] = "Sanitär Beispiel GmbH";
  options.skipBad = (flags & 1) != 0;
  std::ostringstream out, err;
  const int code = publish::RunBuildDiscount(options, out, err);

  const std::vector<std::string> names = FolderNames(folder);
  if (code < 0 || code > 2) PropertyFailed("exit code not 0, 1 or 2");
  if (names.empty()) {
    if (code != 2) PropertyFailed("nothing written although the exit code says so");
    if (err.str().empty()) PropertyFailed("nothing written without a message");
    return 0;
  }
  if (names != std::vector<std::string>{"1234567.ESK"}) PropertyFailed("the folder holds other files than the discount file");
  const DiscountFile discount = CheckWrittenDiscountFile(options.out, options.customer, 250);

  // What the records give, read with either version's layout.
  std::set<std::pair<std::string, int64_t>> discounts, prices;
  ForEachRecord(parts[0], [&](const std::vector<std::string_view>& fields) {
    if (fields[0].empty() || fields[0][0] != 'R') return;
    for (const datanorm::Version version : {datanorm::Version::V4, datanorm::Version::V5}) {
      datanorm::DiscountRecord record;
      std::string reason;
      if (datanorm::ReadDiscount(fields, version, record, reason)) {
        discounts.emplace(AnsiToUtf8(record.group), record.discount);
      }
    }
  });
  if (parts.size() > 1) {
    ForEachRecord(parts[1], [&](const std::vector<std::string_view>& fields) {
      if (fields[0].empty() || fields[0][0] != 'P') return;
      for (const datanorm::Version version : {datanorm::Version::V4, datanorm::Version::V5}) {
        std::vector<datanorm::PriceBlock> blocks;
        std::string reason;
        if (!datanorm::ReadPrices(fields, version, blocks, reason)) continue;
        for (const datanorm::PriceBlock& block : blocks) {
          datanorm::BlockMeaning meaning = datanorm::BlockMeaning::Other;
          int64_t net = 0;
          if (datanorm::BlockNetPrice(block, meaning, net, reason)) prices.emplace(AnsiToUtf8(block.number), net);
        }
      }
    });
  }
  for (const GroupDiscount& group : discount.groupDiscounts) {
    if (!discounts.count({group.conditionGroup, group.discount})) PropertyFailed("a discount no R record gives");
  }
  for (const SpecialPrice& special : discount.specialPrices) {
    if (!prices.count({special.articleNumber, special.netPrice})) PropertyFailed("a special price no P record gives");
  }
  return 0;
}
