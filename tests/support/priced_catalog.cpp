#include "support/priced_catalog.h"

#include <cstdint>

#include "pricing/discount_file.h"
#include "pricing/price.h"

namespace quendrik::testing {

std::vector<Article> PriceArticles(ArticleFile& file, const std::string& discount_path) {
  DiscountFile discount;
  ReadDiscountHeader(discount, discount_path);
  LoadDiscountBody(discount);
  std::vector<Article> all;
  Article article;
  for (int64_t n = 0; n < ArticleCount(file); ++n) {
    ReadArticleRecord(file, n, article);
    ParseArticle(article);
    ComputePriceInfo(article, discount);
    all.push_back(article);
  }
  return all;
}

bool ExportCatalogue::Load(const std::string& folder, const std::string& discount_path) {
  if (!OpenArticleFile(articles, folder + "Artikel.dat")) return false;
  ReadDiscountHeader(discount, discount_path);
  LoadDiscountBody(discount);
  if (!LoadProductGroups(folder + "Wgruppen.str", groups)) return false;
  LoadBranchFile(folder + "Quendrik.dat", branch);
  return true;
}

std::vector<Article> PriceAll(const std::string& folder, const std::string& discount_path) {
  ArticleFile file;
  OpenArticleFile(file, folder + "Artikel.dat");
  std::vector<Article> all = PriceArticles(file, discount_path);
  CloseArticleFile(file);
  return all;
}

std::vector<std::string> SemicolonFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    const size_t semi = line.find(';', at);
    fields.push_back(line.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
    if (semi == std::string::npos) return fields;
    at = semi + 1;
  }
}

}  // namespace quendrik::testing
