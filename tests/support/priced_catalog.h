// A catalogue on disk priced as the price information prices it, and the
// semicolon fields of exported lines, for the tests that read an export
// back.
#pragma once

#include <string>
#include <vector>

#include "app/price_export.h"
#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "orders/order_state.h"
#include "pricing/discount_file.h"

namespace quendrik::testing {

// Every article of the open article file, priced with `discount_path`.
std::vector<Article> PriceArticles(ArticleFile& file, const std::string& discount_path);
// Every article of the catalogue in `folder`, priced with `discount_path`.
std::vector<Article> PriceAll(const std::string& folder, const std::string& discount_path);

// What an export reads, loaded from the catalogue in a folder: its article
// file (open until the end), product groups, branch file and the discount
// file at `discount_path`; no order, no current article.
struct ExportCatalogue {
  ArticleFile articles;
  DiscountFile discount;
  GroupTree groups;
  BranchFile branch;
  OrderState order;
  std::string highest;
  Article current;

  ExportCatalogue() = default;
  ExportCatalogue(const ExportCatalogue&) = delete;
  ExportCatalogue& operator=(const ExportCatalogue&) = delete;
  ~ExportCatalogue() { CloseArticleFile(articles); }
  // False when the article file or the product groups cannot be read.
  bool Load(const std::string& folder, const std::string& discount_path);
  ExportSources Sources() { return {articles, discount, groups, branch, order, highest, current}; }
};

// The fields of a line separated by ';' (no quoting): "a;;b" gives "a",
// "" and "b"; an empty line one empty field.
std::vector<std::string> SemicolonFields(const std::string& line);

}  // namespace quendrik::testing
