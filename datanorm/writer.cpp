/*
 * Turns headers, articles, groups, discounts and prices into finished DATANORM lines. Most records
 * are gathered as a list of fields, cleaned by Field where they hold free text and joined by
 * Record; the version 4 header is laid out by columns, and articles are appended straight to the
 * caller's string. Nothing is remembered between calls, so the caller puts the lines in order,
 * header first, and counts the records that EndLine reports.
 */
#include "datanorm/writer.h"

#include <algorithm>


namespace quendrik::datanorm {

namespace {

constexpr const char* kLineEnd = "\r\n";

// A text as one field: ";" would end it.
std::string Field(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), ';', ',');
  return out;
}

// `text` blank-filled or cut to `width` columns.
std::string Columns(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// Fields joined by ";" with the closing ";" and the line end.
std::string Record(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) {
    line += f;
    line += ';';
  }
  line += kLineEnd;
  return line;
}

}  // namespace

// Version 4: V, blank, date, three texts, "04", currency.
std::string HeaderLine(const Header& h) {
  if (h.version == Version::V5) {
    static constexpr size_t kInfoWidth = 40;  // each information text
    // Cutting before or after Field gives the same text, since it swaps one character for one.
    auto info = [](const std::string& text) { return Field(text.substr(0, std::min(text.size(), kInfoWidth))); };
    return Record({"V", "050", Field(h.dataKind.empty() ? "A" : h.dataKind), Field(h.date), Field(h.currency),
                   info(h.texts[0]), info(h.texts[1]), info(h.texts[2])});
  }
  // The widths must add up to 128: 2 + 6 + 40 + 40 + 35 + 2 + 3. A ";" may stay in these texts
  // because position, not a separator, ends them.
  std::string line = "V ";
  line += Columns(h.date, 6);
  line += Columns(h.texts[0], 40);
  line += Columns(h.texts[1], 40);
  line += Columns(h.texts[2], 35);
  line += "04";
  line += Columns(h.currency, 3);
  line += kLineEnd;
  return line;
}

std::string ArticleLines(Version version, const Article& a) {
  std::string lines;
  AppendArticleLines(version, a, lines);
  return lines;
}

// The fields by their numbers, appended one after the other; a field not
// known here stays empty.
void AppendArticleLines(Version version, const Article& a, std::string& out) {
  auto field = [&out](std::string_view text) {
    // An offset, not an iterator, because appending may move the buffer. Replacing from here on
    // leaves the separators already written intact.
    const size_t at = out.size();
    out += text;
    if (text.find(';') != std::string_view::npos) {
      std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), ';', ',');
    }
    out += ';';
  };
  // Appends without looking for ";", so it is only for values that cannot hold one.
  auto fixed = [&out](std::string_view text) {
    out += text;
    out += ';';
  };
  const std::string_view action(&a.action, 1);
  if (version == Version::V4) {
    fixed("A");
    fixed(action);
    field(a.number);
    fixed("00");
    field(a.line1);
    field(a.line2);
    field(a.priceMark);
    fixed(PriceUnitCode(a.priceUnit));
    field(a.unit);
    field(a.price);
    field(a.discountGroup);
    field(a.mainGroup);
    fixed("");
    out += kLineEnd;
    fixed("B");
    fixed(action);
    field(a.number);
    // Fields 4 to 6, empty; each bare ";" below likewise closes one empty field, which keeps the
    // EAN at 10, the product group at 12 and the packing quantity at 14.
    out += ";;;";
    fixed(a.copperMarked ? "1" : "0");
    fixed("");
    field(a.copperMarked ? std::string_view(a.copperWeight) : std::string_view());
    field(a.gtin);
    out += ";";
    field(a.productGroup);
    fixed("");
    field(a.pack);
    out += ";;";
    out += kLineEnd;
    return;
  }
  // Fields 13-18, 20, 22 and 24-30 stay empty; 23, the text mark, says that the
  // short texts are all there is.
  fixed("A");
  fixed(action);
  field(a.number);
  field(a.line1);
  field(a.line2);
  field(a.unit);
  field(a.priceMark);
  fixed(std::to_string(a.priceUnit));
  field(a.price);
  field(a.discountGroup);
  field(a.mainGroup);
  field(a.productGroup);
  out += ";;;;;;";
  field(a.gtin);
  out += ";";
  field(a.pack);
  // The first ";" is the empty field 22, the one after "0" closes field 23, and the other seven
  // are fields 24 to 30.
  out += ";0;;;;;;;;";
  out += kLineEnd;
}

std::string GroupLine(Version version, const GroupRecord& g) {
  if (version == Version::V4) {
    return Record({"S", "", Field(g.mainGroup), Field(g.mainName), Field(g.productGroup), Field(g.productName)});
  }
  // A main group's own name goes in field 4, where a product group has its name and moves the main
  // group's to field 5.
  if (g.productGroup.empty()) return Record({"S", Field(g.mainGroup), "", Field(g.mainName)});
  return Record({"S", Field(g.mainGroup), Field(g.productGroup), Field(g.productName), Field(g.mainName)});
}

// Version 4 in hundredths of a percent, version 5 as a decimal percent.
std::string DiscountLine(Version version, const std::string& group, int64_t discount, const std::string& description,
                         int64_t pack_discount) {
  if (version == Version::V4) {
    std::vector<std::string> f = {"R", "", Field(group), "1", std::to_string(discount), Field(description)};
    // The sixth field is written even when the description is empty, so this one always lands in
    // field 7.
    if (pack_discount != 0 && pack_discount != discount) f.push_back(std::to_string(pack_discount));
    return Record(f);
  }
  // The packing unit's discount is left out here: a further rate in a version 5 record would apply
  // to every quantity.
  return DiscountLine5(group, DecimalPercent(discount, 2), description);
}

std::string DiscountLine5(const std::string& group, const std::string& value, const std::string& description) {
  // The value is not passed through Field, so it must hold no ";".
  return Record({"R", Field(group), "1", value, Field(description)});
}

std::string DecimalPercent(int64_t value, int decimals) {
  std::string text;
  if (value < 0) text.push_back('-');
  // Negated as unsigned, because the smallest int64_t has no positive counterpart.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  text.append(std::to_string(magnitude / scale));
  uint64_t rest = magnitude % scale;
  if (rest == 0) return text;
  text.push_back(',');
  // Stops once nothing is left, which drops trailing zeros but keeps inner ones: with two decimals
  // 3550 gives "35,5" and 3505 gives "35,05".
  for (uint64_t digit = scale / 10; digit > 0 && rest > 0; digit /= 10) {
    text.push_back(static_cast<char>('0' + rest / digit));
    rest %= digit;
  }
  return text;
}

std::string EndLine(int64_t records) { return Record({"E", std::to_string(records)}); }

std::string PriceLines(Version version, const std::vector<PriceBlock>& blocks) {
  std::string lines;
  if (version == Version::V5) {
    for (const PriceBlock& b : blocks) {
      // A price unit of 0 means not given and is written as 1.
      lines += Record({"P", Field(b.number), std::string(1, b.mark), std::to_string(b.priceUnit > 0 ? b.priceUnit : 1),
                       std::to_string(b.price)});
    }
    return lines;
  }
  // Seven blocks give records of three, three and one; the last simply ends early. No blocks give
  // an empty text.
  for (size_t first = 0; first < blocks.size(); first += 3) {
    std::vector<std::string> f = {"P", "A"};
    for (size_t i = first; i < std::min(blocks.size(), first + 3); ++i) {
      const PriceBlock& b = blocks[i];
      f.push_back(Field(b.number));
      f.push_back(std::string(1, b.mark));
      f.push_back(std::to_string(b.price));
      // Missing discounts are written as empty pairs, so each block fills nine fields and the
      // second starts at field 12. Discounts after the third are not written.
      for (size_t d = 0; d < 3; ++d) {
        f.push_back(d < b.discounts.size() ? std::string(1, b.discounts[d].kind) : "");
        f.push_back(d < b.discounts.size() ? Field(b.discounts[d].value) : "");
      }
    }
    lines += Record(f);
  }
  return lines;
}

}  // namespace quendrik::datanorm
