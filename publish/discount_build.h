// Part of publish/, the wholesaler's side (publish/publish.h).
// "build-discount": writes one customer's discount file (*.ESK) from the
// wholesaler's DATANORM.RAB and DATPREIS files or from CSV tables.
//
// DATANORM.RAB (code page 850, semicolon layout):
//   R;action;discount group;kind;value;description[;pack discount]
//   kind 1 or empty: value in hundredths of a percent (3550 = 35,50 %);
//   kind 2: multiplier in thousandths (645 = price x 0,645, i.e. 35,50 %).
//   The seventh field, the discount from one packing unit on (hundredths
//   of a percent), is this system's own addition; without it the pack
//   discount equals the discount.
// DATPREIS (semicolon layout): P;action; then up to three blocks of nine
//   fields: number;price mark;price in cents;discount kind;discount;4 more.
//   The customer's net price (the price after the block's discount: kind 1
//   hundredths of a percent off, kind 2 multiplier in thousandths, none:
//   the price itself) becomes the article's special price.
// CSV: conditions "group;discount in percent[;description[;pack discount]]",
//   special prices "number;net price in euros"; header rows are recognised.
//
// The file written: header lines 1-5 the texts given, line 6 "F" (the
// fixed-column body) followed by the base discount in hundredths of a
// percent, line 7 the customer number, line 8 the validity text, then
// ":RABATT" and the body: discounts (key 1-4, description 5-44, discount
// 46-49, pack discount 50-53), then special prices ("*" 1-4, number 5-14,
// net price 46-53). Windows-1252, CR LF.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quendrik::publish {

struct DiscountBuildOptions {
  std::string out;            // the discount file to write
  std::string catalogFolder;  // checked against when not empty (ends with "/")
  std::string rab;            // DATANORM.RAB
  std::vector<std::string> datpreis;
  std::string conditions;     // or: conditions table
  std::string specialPrices;  // special price table
  std::string customer;       // header line 7
  std::string valid;          // header line 8
  std::string baseDiscount;   // percent with comma, e.g. "3" or "2,5"
  std::vector<std::string> lines = std::vector<std::string>(5);  // header lines 1-5 (UTF-8)
  bool overwrite = false;
  bool skipBad = false;
  int csvEncoding = 0;        // 0 recognise, 1 UTF-8, 2 Windows-1252
};

// Writes the discount file; summary and check result to `out`, problems
// to `err`. 0 written and checked without problems, 1 written with
// warnings or skipped lines, 2 nothing written or the check against the
// catalogue found errors.
int RunBuildDiscount(const DiscountBuildOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quendrik::publish
