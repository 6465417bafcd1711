// DATANORM records: the first line as the V header, every other line
// decoded in each encoding and read as every record kind of both versions,
// the price blocks of P records turned into net prices. What a reader
// accepts must be what the build commands can rely on.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "datanorm/datanorm.h"
#include "fuzz/fuzz_support.h"
#include "platform/text.h"

namespace quendrik::datanorm {
namespace {

using fuzzing::PropertyFailed;

constexpr Version kVersions[] = {Version::V4, Version::V5};
constexpr Encoding kEncodings[] = {Encoding::Cp850, Encoding::Utf8, Encoding::Windows1252};
constexpr int64_t kNetLimit = 100000000;  // eight digits, the catalogue's price field

// Looks at blanks alone; a tab at either end passes. The empty text counts as trimmed, so callers
// that need a value test for that separately.
bool Trimmed(const std::string& text) {
  return text.empty() || (text.front() != ' ' && text.back() != ' ');
}

// For names and descriptions, which may begin with a blank; codes and numbers have to pass
// Trimmed.
bool EndTrimmed(const std::string& text) { return text.empty() || text.back() != ' '; }

bool AllowedUnit(int unit) { return unit == 1 || unit == 10 || unit == 100 || unit == 1000; }

// UTF-8 gets no test here, since decoding may change both the length and the bytes. Windows-1252
// is what the program works in, so such a line has to come out unchanged.
void CheckDecoded(std::string_view bytes, Encoding encoding, const std::string& text) {
  if (encoding == Encoding::Windows1252 && text != bytes) PropertyFailed("Windows-1252 line changed");
  if (encoding == Encoding::Cp850) {
    // Byte for byte; ASCII stays as it is, so fields split where they did.
    if (text.size() != bytes.size()) PropertyFailed("code page 850 changed the line's length");
    // The lengths were found equal above, so one index serves both texts.
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (static_cast<unsigned char>(bytes[i]) < 0x80 && text[i] != bytes[i]) {
        PropertyFailed("code page 850 changed an ASCII byte");
      }
    }
  }
}

void CheckSplit(const std::string& line, const std::vector<std::string_view>& fields) {
  size_t semicolons = 0;
  // The comparison adds 1 for a semicolon and 0 otherwise. "a;;b" must give three fields, "a;" two
  // with an empty last one, and an empty line one empty field.
  for (const char c : line) semicolons += c == ';';
  if (fields.size() != semicolons + 1) PropertyFailed("fields are not the semicolons plus one");
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) joined += ';';
    joined += fields[i];
  }
  if (joined != line) PropertyFailed("fields joined again differ from the line");
  // Fields are numbered from 1, so 0 and the count plus one are the nearest numbers outside. The
  // record readers can then ask for a field that a short record lacks.
  if (!FieldAt(fields, 0).empty() || !FieldAt(fields, fields.size() + 1).empty()) {
    PropertyFailed("a field outside the record is not empty");
  }
}

void CheckHeader(const std::string& line) {
  Header header;
  std::string reason;
  // A refusal is a valid result for any input, but it must say why; the same holds for the readers
  // below.
  if (!ParseHeader(line, header, reason)) {
    if (reason.empty()) PropertyFailed("header refused without a reason");
    return;
  }
  if (line.empty() || line[0] != 'V') PropertyFailed("header read from a line without V");
  if (header.version == Version::V4) {
    // Column 124 is offset 123, and the two characters end at 125. The length is tested first
    // because substr throws when the offset lies past the end.
    if (line.size() < 125 || line.substr(123, 2) != "04") PropertyFailed("version 4 without 04 at column 124");
    // Upper limits only, as blanks at the end of a column are cut off.
    if (header.date.size() > 6) PropertyFailed("version 4 date longer than six columns");
    if (header.texts[0].size() > 40 || header.texts[1].size() > 40 || header.texts[2].size() > 35) {
      PropertyFailed("version 4 text longer than its columns");
    }
    if (!header.dataKind.empty()) PropertyFailed("version 4 header with a data kind");
  } else {
    std::vector<std::string_view> fields;
    SplitFields(line, fields);
    // The ";" right after the V tells the semicolon layout from the fixed columns of version 4.
    if (line.size() < 2 || line[1] != ';' || std::string(TrimBlanks(FieldAt(fields, 2))) != "050") {
      PropertyFailed("version 5 header without 050 in field 2");
    }
  }
  for (const std::string& text : header.texts) {
    if (!EndTrimmed(text)) PropertyFailed("header text ends with a blank");
  }
}

void CheckArticle(const std::vector<std::string_view>& fields, Version version) {
  Article article;
  std::string reason;
  if (!ReadArticle(fields, version, article, reason)) {
    if (reason.empty()) PropertyFailed("A record refused without a reason");
    return;
  }
  if (!AllowedUnit(article.priceUnit)) PropertyFailed("article price unit not 1, 10, 100 or 1000");
  if (version == Version::V4) {
    const std::string& code = article.priceUnitText;
    // Code "2" expects 100, and an empty code or "0" expects 1. An unknown code would also fall
    // through to 1, so the list of allowed codes is tested on its own.
    const int expected = code == "1" ? 10 : code == "2" ? 100 : code == "3" ? 1000 : 1;
    if (!(code.empty() || code == "0" || code == "1" || code == "2" || code == "3") ||
        article.priceUnit != expected) {
      PropertyFailed("version 4 price unit not its code 0-3");
    }
    // In the writer's layouts field 12 is the main group of version 4 and field 9 the price of
    // version 5; a record ending before that must be refused.
    if (fields.size() < 12) PropertyFailed("version 4 A record read with fewer than 12 fields");
  } else if (fields.size() < 9) {
    PropertyFailed("version 5 A record read with fewer than 9 fields");
  }
  if (!Trimmed(article.number) || !Trimmed(article.mainGroup) || !Trimmed(article.productGroup) ||
      !Trimmed(article.priceMark)) {
    PropertyFailed("article number, group or price mark not trimmed");
  }
  if (article.action != RecordAction(fields)) PropertyFailed("article action not the record's");
  if (article.hasExtra || article.copperMarked) PropertyFailed("A record alone marked with a B record");

  // A version 4 B record after it (the same line read as one).
  Article extended = article;
  std::string number;
  // The B record's number comes back separately and must not replace the article's own; matching
  // the two is left to the caller.
  if (ReadExtra(fields, extended, number, reason)) {
    if (number.empty() || !Trimmed(number)) PropertyFailed("B record number empty or untrimmed");
    if (!extended.hasExtra) PropertyFailed("B record read but not marked");
    if (extended.number != article.number || extended.priceUnit != article.priceUnit) {
      PropertyFailed("B record changed the A record's fields");
    }
    if (!Trimmed(extended.productGroup)) PropertyFailed("B record product group untrimmed");
  } else if (reason.empty()) {
    PropertyFailed("B record refused without a reason");
  }
}

void CheckChange(const std::vector<std::string_view>& fields) {
  Change change;
  std::string reason;
  if (!ReadChange(fields, change, reason)) {
    if (reason.empty()) PropertyFailed("change refused without a reason");
    return;
  }
  if (change.number.empty() || !Trimmed(change.number) || !Trimmed(change.newNumber)) {
    PropertyFailed("change number empty or untrimmed");
  }
  // An empty new number is allowed for other actions; with 'X' it would rename an article to
  // nothing.
  if (change.action == 'X' && change.newNumber.empty()) PropertyFailed("renumbering without a new number");
}

void CheckGroup(const std::vector<std::string_view>& fields, Version version) {
  GroupRecord group;
  std::string reason;
  if (!ReadGroup(fields, version, group, reason)) {
    if (reason.empty()) PropertyFailed("S record refused without a reason");
    return;
  }
  if (group.mainGroup.empty() && group.productGroup.empty()) PropertyFailed("S record without any group");
  if (!Trimmed(group.mainGroup) || !Trimmed(group.productGroup)) PropertyFailed("group code untrimmed");
  if (!EndTrimmed(group.mainName) || !EndTrimmed(group.productName)) PropertyFailed("group name ends with a blank");
  // Version 5 puts the name of the level described into field 4. In "S;10;;Rohre" it belongs to
  // main group 10, so it must not turn up as a product group's name.
  if (version == Version::V5 && group.productGroup.empty() && !group.productName.empty()) {
    PropertyFailed("version 5 main group with a product group's name");
  }
}

void CheckDiscount(const std::vector<std::string_view>& fields, Version version) {
  DiscountRecord record;
  std::string reason;
  if (!ReadDiscount(fields, version, record, reason)) {
    if (reason.empty()) PropertyFailed("R record refused without a reason");
    return;
  }
  // Hundredths of a percent, with 10000, a full 100 %, still accepted here; a written discount
  // file has to stay at 9999 or below.
  if (record.discount < 0 || record.discount > 10000) PropertyFailed("discount outside 0..10000");
  if (!Trimmed(record.group) || !EndTrimmed(record.description)) PropertyFailed("discount group untrimmed");
  // Number of the group field: version 4 has an empty field before it. Kind, discount and
  // description follow, so the description is field 6 or field 5.
  const size_t at = version == Version::V4 ? 3 : 2;
  // A version 4 record of eight fields must keep two, fields 7 and 8. Shorter records give 0, as
  // the unsigned subtraction would wrap around.
  const size_t rest = fields.size() > at + 3 ? fields.size() - (at + 3) : 0;
  if (record.rest.size() != rest) PropertyFailed("fields after the description lost");
}

void CheckPrices(const std::vector<std::string_view>& fields, Version version) {
  std::vector<PriceBlock> blocks;
  std::string reason;
  if (!ReadPrices(fields, version, blocks, reason)) {
    if (reason.empty()) PropertyFailed("P record refused without a reason");
    return;
  }
  if (version == Version::V4 && blocks.size() > 3) PropertyFailed("more than three price blocks");
  // Version 4 may also yield no block at all, which passes; a version 5 record accepted must hold
  // exactly one.
  if (version == Version::V5 && blocks.size() != 1) PropertyFailed("version 5 P record not one block");
  for (const PriceBlock& block : blocks) {
    if (block.number.empty() || !Trimmed(block.number)) PropertyFailed("price block number empty or untrimmed");
    if (block.price < 0) PropertyFailed("negative price");
    if (block.discounts.size() > 3) PropertyFailed("more than three discounts in a block");
    if (version == Version::V5 && !AllowedUnit(block.priceUnit)) PropertyFailed("version 5 price unit not allowed");
    // Version 4 price blocks carry no unit, and 0 says so.
    if (version == Version::V4 && block.priceUnit != 0) PropertyFailed("version 4 block with a price unit");

    // Starting values that give away a call which succeeds without setting them: -1 fails the
    // range test, and Other fails for a block marked '1' or '2'.
    BlockMeaning meaning = BlockMeaning::Other;
    int64_t net = -1;
    // Refusing one block does not end the loop; the others of the record are still tested.
    if (!BlockNetPrice(block, meaning, net, reason)) {
      if (reason.empty()) PropertyFailed("net price refused without a reason");
      continue;
    }
    bool surcharge = false;
    // A surcharge may lift the net price above the list price, so one of them anywhere in the
    // block lifts that limit.
    for (const PriceBlock::Discount& d : block.discounts) surcharge |= d.kind == '3';
    switch (meaning) {
      case BlockMeaning::Net:
        if (block.mark != '2' || net != block.price) PropertyFailed("net price not the block's price");
        // A net price must also fit the price field. The test of the meaning below keeps the list
        // price rules away from it.
        [[fallthrough]];
      case BlockMeaning::DiscountedList:
        if (net < 0 || net >= kNetLimit) PropertyFailed("net price outside 0..99999999");
        if (meaning == BlockMeaning::DiscountedList && (block.mark != '1' || (!surcharge && net > block.price))) {
          PropertyFailed("discounted price above the list price");
        }
        break;
      case BlockMeaning::ListOnly:
        if (block.mark != '1' || net != block.price) PropertyFailed("list price changed without a discount");
        break;
      case BlockMeaning::Other:
        if (block.mark == '1' || block.mark == '2') PropertyFailed("list or net price taken as another price");
        break;
    }
  }
}

}  // namespace
}  // namespace quendrik::datanorm

using namespace quendrik::datanorm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view input = quendrik::fuzzing::AsText(data, size);
  std::vector<std::string_view> lines;
  // Running up to and including the size gives an empty last line after a final line break, and
  // one empty line for empty input, so the header reader gets a line in any case.
  for (size_t pos = 0; pos <= input.size();) {
    // Without a further line break the search gives npos, which min turns into the end of the
    // input; the next position then lies past it and ends the loop.
    const size_t end = std::min(input.find_first_of("\r\n", pos), input.size());
    lines.push_back(input.substr(pos, end - pos));
    pos = end + 1;
    // CR LF counts as one break, while a lone CR or LF ends a line too. LF followed by CR gives an
    // empty line between them.
    if (end < input.size() && input[end] == '\r' && pos < input.size() && input[pos] == '\n') ++pos;
  }

  // Reused from line to line. It holds views into `line`, which lives for one encoding, so it has
  // to be filled again before the checks read it.
  std::vector<std::string_view> fields;
  for (size_t n = 0; n < lines.size(); ++n) {
    for (const Encoding encoding : kEncodings) {
      const std::string line = DecodeLine(lines[n], encoding);
      CheckDecoded(lines[n], encoding, line);
      // The first line is tried as a header alone, and no later line is, even if it starts with V.
      if (n == 0) {
        CheckHeader(line);
        continue;
      }
      SplitFields(line, fields);
      CheckSplit(line, fields);
      CheckChange(fields);
      // One split serves both versions, since they share the separator and differ in what the
      // field numbers mean. The record letter is not looked at here, so each reader also meets
      // lines of other kinds.
      for (const Version version : kVersions) {
        CheckArticle(fields, version);
        CheckGroup(fields, version);
        CheckDiscount(fields, version);
        CheckPrices(fields, version);
      }
    }
  }
  return 0;
}
