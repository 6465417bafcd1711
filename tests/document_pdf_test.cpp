// The order document as PDF (quendrik-cli document --format pdf), read
// back with the programs users and their mail programs open it with:
// pdftotext gives the words and figures of the text document in their
// order, pdffonts shows every font embedded, pdfinfo the A4 pages; a long
// order breaks into pages that each repeat the column heads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog/article_numbers.h"
#include "catalog/file_names.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "support/fixture.h"
#include "support/program_run.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::RunCli;
using testing::RunProgram;
using testing::TempFolder;

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The words of the text document (UTF-8, as quendrik-cli writes it) as a
// reader takes them: rules and the end mark "***" are no words, and the
// position "01:" is the figure 01.
std::vector<std::string> TextDocumentWords(const std::string& utf8) {
  // A rule runs up to the title placed in it: "Netto-Preisen-----".
  std::string text;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const bool rule = utf8[i] == '-' && ((i + 1 < utf8.size() && utf8[i + 1] == '-') ||
                                         (i > 0 && utf8[i - 1] == '-'));
    text.push_back(rule ? ' ' : utf8[i]);
  }
  std::vector<std::string> words;
  for (std::string word : Words(text)) {
    if (word.find_first_not_of("-*") == std::string::npos) continue;
    if (word.size() == 3 && word[2] == ':' && std::isdigit(static_cast<unsigned char>(word[0])) &&
        std::isdigit(static_cast<unsigned char>(word[1]))) {
      word.pop_back();
    } else if (word.size() > 3 && word[2] == ':' &&
               std::isdigit(static_cast<unsigned char>(word[0]))) {
      // "01:1.000": a quantity that reaches the position.
      words.push_back(word.substr(0, 2));
      word = word.substr(3);
    }
    words.push_back(word);
  }
  return words;
}

class DocumentPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cat_.Write("Quendrik.dat",
               AnsiLines({"D", "Musterfirma Großhandel GmbH", "Zentrale Nord",
                          "mailto:info@example.invalid", "", "", "", "[Verkaufshäuser]",
                          "Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111"}));
    cat_.Write("Wgruppen.str",
               AnsiLines({"    1AB   Armaturen", "    1AB001Ventile", "  201?????Ende"}));
    std::vector<RecordSpec> records;
    for (int i = 1; i <= 200; ++i) {
      const std::string n = std::to_string(1000 + i).substr(1);
      records.push_back({"200.0" + n, "Kugelhahn DN " + std::to_string(i) + " Messing",
                         "Größe " + n + ", Pressanschluss", " ", "St",
                         std::to_string(1000 + 37 * i), "V1", "AB001", " ", ""});
    }
    // The widest descriptions a record holds: smaller on the page, never cut.
    records[2].line1 = std::string(40, 'W');
    records[2].line2 = std::string(40, 'M');
    cat_.Write("Artikel.dat", MakeArticleFile(records));
    cat_.Write("1234567.ESK", AnsiLines({"Technik Meier GmbH", "Haustechnik", "", "Hauptstr. 5",
                                         "31000 Beispielort", "X", "1234567", "2024", ":RABATT",
                                         "V1  " + PadRight("Ventile", 40) + " 35504000"}));
  }

  // An order of the first `lines` articles, quantity i + 0,5 for line i.
  std::string Order(int lines) {
    std::string text = "*Quendrik*\r\n";
    for (int i = 1; i <= lines; ++i) {
      text += "AB001 200.0" + std::to_string(1000 + i).substr(1) + " " +
              std::to_string(i * 100 + 50) + "\r\n";
    }
    return work_.Write("order.lst", text);
  }

  testing::ProgramRun Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--catalog", cat_.path()});
    return RunCli(work_, args);
  }
  std::string PdfText(const std::string& pdf, int page = 0) {
    std::vector<std::string> args = {"-layout"};
    if (page > 0) args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    args.insert(args.end(), {pdf, "-"});
    const testing::ProgramRun run = RunProgram(work_, "/usr/bin/pdftotext", args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }
  std::string Tool(const std::string& tool, const std::string& pdf) {
    const testing::ProgramRun run = RunProgram(work_, "/usr/bin/" + tool, {pdf});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }

  TempFolder cat_;
  TempFolder work_;
};

TEST_F(DocumentPdfTest, TheWordsAndFiguresOfTheTextDocumentInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> options;  // before the command
    std::vector<std::string> documentOptions;
    std::vector<std::string> added;  // words only the pages have
  };
  const Case cases[] = {
      {"order", {}, {"--kind", "bestellung"}, {"Seite", "1", "von", "1"}},
      {"enquiry with attention",
       {},
       {"--kind", "anfrage", "--attention", "Herrn Schmidt"},
       {"Seite", "1", "von", "1"}},
      {"net-price copy", {}, {"--kind", "netto"}, {"Betrag", "Seite", "1", "von", "1"}},
      // Net prices hidden: the amounts are list prices, in both forms alike.
      {"net-price copy, net prices hidden",
       {"--net-hidden"},
       {"--kind", "netto"},
       {"Betrag", "Seite", "1", "von", "1"}},
  };
  const std::string order = Order(3);
  for (const Case& c : cases) {
    std::vector<std::string> text_args = c.options;
    text_args.insert(text_args.end(), {"document", order, "--date", "03.01.2027"});
    text_args.insert(text_args.end(), c.documentOptions.begin(), c.documentOptions.end());
    std::vector<std::string> pdf_args = text_args;
    const std::string pdf = work_.path() + "beleg.pdf";
    pdf_args.insert(pdf_args.end(), {"--format", "pdf", "--out", pdf});
    const testing::ProgramRun text = Cli(text_args);
    ASSERT_EQ(text.exitCode, 0) << c.name << text.err;
    const testing::ProgramRun written = Cli(pdf_args);
    ASSERT_EQ(written.exitCode, 0) << c.name << written.err;
    EXPECT_EQ(written.err, "") << c.name;

    const std::vector<std::string> expected = TextDocumentWords(text.out);
    const std::vector<std::string> got = Words(PdfText(pdf));
    // Every word of the text in the same order, and nothing else but the
    // words of the pages' own.
    size_t at = 0;
    std::vector<std::string> rest;
    for (const std::string& word : got) {
      if (at < expected.size() && word == expected[at]) {
        ++at;
      } else {
        rest.push_back(word);
      }
    }
    EXPECT_EQ(at, expected.size()) << c.name << ": missing from \"" << expected[at] << "\" on\n"
                                   << PdfText(pdf);
    // The column heads are words of both; the pages add no others.
    std::vector<std::string> added = c.added;
    EXPECT_EQ(rest, added) << c.name;

    const std::string fonts = Tool("pdffonts", pdf);
    const std::vector<std::string> lines = [&] {
      std::vector<std::string> l;
      std::istringstream in(fonts);
      std::string line;
      while (std::getline(in, line)) l.push_back(line);
      return l;
    }();
    ASSERT_GE(lines.size(), 3u) << c.name << fonts;  // a heading, a rule, a font at least
    for (size_t i = 2; i < lines.size(); ++i) {
      const std::vector<std::string> columns = Words(lines[i]);
      // name, type (one or two words), encoding, emb, sub, uni, object, id
      ASSERT_GE(columns.size(), 7u) << lines[i];
      EXPECT_EQ(columns[columns.size() - 5], "yes") << c.name << ": not embedded: " << lines[i];
    }
    const std::string info = Tool("pdfinfo", pdf);
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  }
}

// Numbers of 15 characters (the widest letters among them) stand whole in
// the number column, set smaller where they need it, and apart from the
// descriptions: a reader gets every word of the text document in its order.
TEST_F(DocumentPdfTest, LongNumbersStandWholeBesideTheirDescriptions) {
  std::vector<ArticleNumbers> numbers;
  for (int i = 1; i <= 200; ++i) {
    const std::string number = "200.0" + std::to_string(1000 + i).substr(1);
    numbers.push_back({number, number, ""});
  }
  numbers[0].delivered = std::string(15, 'W');
  numbers[1].delivered = "4711-0815-20DN5";
  cat_.Write(kNumberFileName, NumberFileBytes(numbers));
  const std::string order = Order(3);
  for (const std::string kind : {"bestellung", "netto"}) {
    SCOPED_TRACE(kind);
    const std::string pdf = work_.path() + "lang.pdf";
    const testing::ProgramRun text = Cli({"document", order, "--kind", kind, "--date", "03.01.2027"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    ASSERT_NE(text.out.find("01:   1,50 St   WWWWWWWWWWWWWWW Kugelhahn DN 1 Messing"), std::string::npos)
        << text.out;
    const testing::ProgramRun written =
        Cli({"document", order, "--kind", kind, "--date", "03.01.2027", "--format", "pdf", "--out", pdf});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const std::vector<std::string> expected = TextDocumentWords(text.out);
    const std::vector<std::string> got = Words(PdfText(pdf));
    size_t at = 0;
    for (const std::string& word : got) {
      if (at < expected.size() && word == expected[at]) ++at;
    }
    EXPECT_EQ(at, expected.size()) << "missing from \"" << expected[std::min(at, expected.size() - 1)]
                                   << "\" on\n" << PdfText(pdf);
  }
}

// A number set smaller to fit its column stands on the line of the
// description beside it, as a reader sees it: within the description's
// height, its foot near the description's (the letters' line) rather than
// halfway between the two boxes' feet and heads, as a centred text would.
TEST_F(DocumentPdfTest, ANumberSetSmallerStandsOnTheLineOfItsDescription) {
  std::vector<ArticleNumbers> numbers;
  for (int i = 1; i <= 200; ++i) {
    const std::string number = "200.0" + std::to_string(1000 + i).substr(1);
    numbers.push_back({number, number, ""});
  }
  numbers[0].delivered = std::string(15, 'W');
  cat_.Write(kNumberFileName, NumberFileBytes(numbers));
  const std::string pdf = work_.path() + "lang.pdf";
  const testing::ProgramRun written = Cli(
      {"document", Order(1), "--date", "03.01.2027", "--format", "pdf", "--out", pdf});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const testing::ProgramRun boxes =
      RunProgram(work_, "/usr/bin/pdftotext", {"-bbox", pdf, "-"});
  ASSERT_EQ(boxes.exitCode, 0) << boxes.err;
  // yMin and yMax (from the page's head downwards) of the word `word`.
  const auto box = [&](const std::string& word) -> std::pair<double, double> {
    const size_t end = boxes.out.find(">" + word + "</word>");
    const size_t start = boxes.out.rfind("<word ", end);
    if (end == std::string::npos || start == std::string::npos) return {0, 0};
    const std::string tag = boxes.out.substr(start, end - start);
    const auto value = [&](const std::string& name) {
      const size_t at = tag.find(name + "=\"");
      return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + name.size() + 2));
    };
    return {value("yMin"), value("yMax")};
  };
  const auto [number_top, number_foot] = box(std::string(15, 'W'));
  const auto [text_top, text_foot] = box("Kugelhahn");
  ASSERT_GT(text_foot, text_top) << boxes.out;
  ASSERT_GT(number_foot, number_top) << boxes.out;
  EXPECT_LT(number_foot - number_top, (text_foot - text_top) * 0.95) << "not set smaller";
  const double over = number_top - text_top;
  const double under = text_foot - number_foot;
  EXPECT_GE(over, 0) << boxes.out;
  EXPECT_GE(under, 0) << boxes.out;
  EXPECT_LT(under, over / 2) << "number top " << number_top << " foot " << number_foot
                             << ", description top " << text_top << " foot " << text_foot;
}

// Page 1 holds the title, the address block and 17 lines; every further
// page the heads and 24 lines (a line of two description rows is 10,2 mm
// high, the table ends 23 mm above the paper's foot): 200 lines are
// 17 + 7 × 24 + 15, nine pages.
TEST_F(DocumentPdfTest, TwoHundredLinesGiveNinePagesEachWithTheHeads) {
  const std::string pdf = work_.path() + "lang.pdf";
  const testing::ProgramRun run =
      Cli({"document", Order(200), "--kind", "netto", "--format", "pdf", "--out", pdf});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(Tool("pdfinfo", pdf).find("Pages:           9\n"), std::string::npos);
  int next = 1;  // the article expected next
  const int per_page[9] = {17, 24, 24, 24, 24, 24, 24, 24, 15};
  for (int page = 1; page <= 9; ++page) {
    const std::vector<std::string> words = Words(PdfText(pdf, page));
    const std::vector<std::string> heads = {"Pos.", "Menge", "Nummer", "Artikel", "Betrag"};
    // The heads stand before the first line of the page.
    size_t first_head = 0;
    while (first_head < words.size() && words[first_head] != "Pos.") ++first_head;
    ASSERT_LE(first_head + heads.size(), words.size()) << page;
    EXPECT_EQ(
        std::vector<std::string>(words.begin() + static_cast<long>(first_head),
                                 words.begin() + static_cast<long>(first_head + heads.size())),
        heads)
        << page;
    int on_page = 0;
    for (const std::string& word : words) {
      if (word.rfind("200.0", 0) != 0) continue;
      EXPECT_EQ(word, "200.0" + std::to_string(1000 + next).substr(1)) << page;
      ++next;
      ++on_page;
    }
    EXPECT_EQ(on_page, per_page[page - 1]) << page;
    const std::string foot = "Seite " + std::to_string(page) + " von 9";
    EXPECT_NE(PdfText(pdf, page).find(foot), std::string::npos) << page;
    if (page == 9) {
      EXPECT_EQ(words[words.size() - 6], "Gesamt");
    }
  }
  EXPECT_EQ(next, 201);
}

// A 2 x 2 bitmap of 24-bit pixels, as logo60a.bmp is stored.
std::string TinyBitmap() {
  auto le = [](uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  std::string pixels;
  for (int row = 0; row < 2; ++row) {
    pixels += std::string("\x99\x33\x00\x00\x80\xff", 6);  // two pixels, blue and orange
    pixels += std::string(2, '\0');                        // each row padded to 4 bytes
  }
  std::string bmp = "BM" + le(54 + static_cast<uint32_t>(pixels.size()), 4) + le(0, 4) + le(54, 4);
  bmp += le(40, 4) + le(2, 4) + le(2, 4) + le(1, 2) + le(24, 2) + le(0, 4) +
         le(static_cast<uint32_t>(pixels.size()), 4) + le(2835, 4) + le(2835, 4) + le(0, 4) +
         le(0, 4);
  return bmp + pixels;
}

// The wholesaler's logo beside the catalogue stands on the first page;
// without it the page has no picture.
TEST_F(DocumentPdfTest, TheLogoOfTheCatalogueWhenThereIsOne) {
  const std::string order = Order(1);
  const std::string pdf = work_.path() + "logo.pdf";
  for (const bool with_logo : {false, true}) {
    if (with_logo) cat_.Write("logo60a.bmp", TinyBitmap());
    ASSERT_EQ(Cli({"document", order, "--format", "pdf", "--out", pdf}).exitCode, 0);
    const testing::ProgramRun images = RunProgram(work_, "/usr/bin/pdfimages", {"-list", pdf});
    ASSERT_EQ(images.exitCode, 0) << images.err;
    // A heading of two lines, then one line per picture.
    const size_t lines =
        static_cast<size_t>(std::count(images.out.begin(), images.out.end(), '\n'));
    EXPECT_EQ(lines, with_logo ? 3u : 2u) << images.out;
  }
}

// What cannot be made is said, and nothing is written.
TEST_F(DocumentPdfTest, AnUnknownFormatIsRefused) {
  const testing::ProgramRun run = Cli({"document", Order(1), "--format", "odt"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("Unbekanntes Format: odt"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace quendrik
