// A catalogue on disk priced as the price information prices it, and the
// semicolon fields of exported lines, for the tests that read an export
// back.
#pragma once

#include <string>
#include <vector>

#include "catalog/article_file.h"

namespace quendrik::testing {

// Every article of the open article file, priced with `discount_path`.
std::vector<Article> PriceArticles(ArticleFile& file, const std::string& discount_path);
// Every article of the catalogue in `folder`, priced with `discount_path`.
std::vector<Article> PriceAll(const std::string& folder, const std::string& discount_path);

// The fields of a line separated by ';' (no quoting): "a;;b" gives "a",
// "" and "b"; an empty line one empty field.
std::vector<std::string> SemicolonFields(const std::string& line);

}  // namespace quendrik::testing
