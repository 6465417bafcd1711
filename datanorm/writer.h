// Writing DATANORM records of versions 4 and 5 in the layouts that
// datanorm/datanorm.h states. Every function returns Windows-1252 text
// whose lines end in CR LF, which the caller writes in the code page of the
// file (code page 850 as the trade expects: platform/codepage.h). The writer fills the fields
// it knows and leaves the others empty; it does not cut texts to their
// field lengths (the caller's texts come from the catalogue, whose fields
// are shorter), but a ";" in a text, which would split the field, is
// written as ",".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datanorm/datanorm.h"

namespace quendrik::datanorm {

// The V header: version 4 in its 128 fixed columns (texts cut to their
// columns), version 5 as semicolon fields (texts cut to their 40
// characters). `header.date` is DDMMYY for
// version 4 and YYYYMMDD for version 5.
std::string HeaderLine(const Header& header);

// An article: version 4 as an A and a B record, version 5 as one A
// record. The price unit is written as version 4's code or as version 5's
// number; a copper mark (version 4 only) as raw-material mark 1 with the
// copper weight.
std::string ArticleLines(Version version, const Article& article);
void AppendArticleLines(Version version, const Article& article, std::string& out);

// An S record: a main group (product group empty) or a product group.
std::string GroupLine(Version version, const GroupRecord& group);

// An R record: a discount in hundredths of a percent (kind 1). Version 4
// carries a different discount from one packing unit on (`pack_discount`,
// not 0) in field 7, an addition of this system's own that other readers
// pass over.
std::string DiscountLine(Version version, const std::string& group, int64_t discount,
                         const std::string& description, int64_t pack_discount = 0);

// A version 5 R record whose value is given as its text (a decimal
// percent with a comma, as DecimalPercent makes it).
std::string DiscountLine5(const std::string& group, const std::string& value, const std::string& description);

// `value` / 10^decimals as a decimal number with a comma and without
// trailing zeros ("35,5", "37,435", "3"); `value` not negative.
std::string DecimalPercent(int64_t value, int decimals);

// Version 5's E record, the last of a file: the number of its records,
// the V and E records included.
std::string EndLine(int64_t records);

// P records: version 4 with up to three blocks to a record, version 5 one
// price to a record. Block discounts are written as given.
std::string PriceLines(Version version, const std::vector<PriceBlock>& blocks);

}  // namespace quendrik::datanorm
