#include "app/list_import.h"

#include "app/order_commands.h"
#include "catalog/article_file.h"
#include "catalog/number_index.h"
#include "orders/article_list.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "pricing/details.h"

namespace quendrik {

namespace {

// From this many lines on, the number index is made ready before the
// lines are looked up: while it is still being built (the first run after
// a new catalogue), every look-up would scan the article file, and from
// about this many scans on, waiting for the build is the shorter way.
constexpr size_t kLinesForIndex = 16;

constexpr const char* kTooLarge = "Die Liste ist zu gro\u00DF (h\u00F6chstens 4 MB).";

// Whether `bytes` are well-formed UTF-8 with at least one byte above 127.
bool LooksLikeUtf8(std::string_view bytes) {
  bool multibyte = false;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    size_t length = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2) return false;
    }
    multibyte = multibyte || length > 1;
    i += length;
  }
  return multibyte;
}

}  // namespace

size_t TakeArticleList(AppState& state, UserInterface& ui, const std::vector<std::string>& lines) {
  CloseArticleDetails(state.details, ui);
  const Article before = state.current;
  TakeArticleFileChange(state.articles);
  size_t filled = 0;
  for (const std::string& line : lines) {
    if (line.find_first_not_of(" \t") != std::string::npos) ++filled;
  }
  if (filled >= kLinesForIndex) {
    ui.SetWaitCursor();
    PrepareNumberIndex(state.articles);
  }
  const ArticleLookup lookup = Lookup(state);
  const std::vector<ListLine> read =
      ReadArticleList(lines, [&lookup](const std::string& code) -> int64_t {
        return FindArticleByCode(lookup, code) ? lookup.current.recordNumber : -1;
      });
  size_t ordered = 0;
  bool changed = false;
  Article article;
  for (const ListLine& line : read) {
    if (line.outcome != ListLineOutcome::Ordered) continue;
    if (!ReadArticleRecord(state.articles, line.record, article)) continue;
    ParseArticle(article);
    changed = SetOrderQuantity(state.order, article, line.quantity) || changed;
    ++ordered;
  }
  state.current = before;
  UpdateOrderView(state, ui, changed);
  const std::string report = ArticleListReport(read, ordered);
  if (!report.empty()) ui.ShowCopyableMessage(report, MessageKind::Warning);
  return ordered;
}

void PasteArticleList(AppState& state, UserInterface& ui) {
  const std::string text = ui.ClipboardText();
  if (TrimBlanks(text).empty()) {
    ui.Beep();
    return;
  }
  if (text.size() > kMaxArticleListBytes) {
    ui.ShowMessage(kTooLarge, MessageKind::Warning);
    return;
  }
  TakeArticleList(state, ui, ListTextLines(text));
}

void ImportArticleList(AppState& state, UserInterface& ui) {
  const std::optional<std::string> chosen = ui.AskOpenFileName(
      "Liste importieren", OrderFolder(state), "Liste (*.txt *.csv)", "*.txt *.csv");
  if (!chosen || chosen->empty()) return;
  const std::string& path = *chosen;
  const std::string too_large =
      "Die Datei \u201E" + path +
      "\u201C ist zu gro\u00DF f\u00FCr eine Liste (h\u00F6chstens 4 MB).";
  // A plain file only (a FIFO or a device could block or never end), and
  // never more than a list may hold, even when it grows while it is read.
  File file;
  if (!file.Open(path, FileAccess::Read, FileSharing::SharedRead) || !file.IsPlainFile()) {
    ui.ShowMessage("Die Datei \u201E" + path + "\u201C kann nicht gelesen werden.",
                   MessageKind::Warning);
    return;
  }
  if (file.Size() > static_cast<int64_t>(kMaxArticleListBytes)) {
    ui.ShowMessage(too_large, MessageKind::Warning);
    return;
  }
  std::string bytes(kMaxArticleListBytes + 1, '\0');
  const int64_t got = file.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
  file.Close();
  if (got < 0) {
    ui.ShowMessage("Die Datei \u201E" + path + "\u201C kann nicht gelesen werden.",
                   MessageKind::Warning);
    return;
  }
  if (got > static_cast<int64_t>(kMaxArticleListBytes)) {
    ui.ShowMessage(too_large, MessageKind::Warning);
    return;
  }
  bytes.resize(static_cast<size_t>(got));
  std::vector<std::string> lines;
  size_t mark = 0;
  if (DetectByteOrderMark(bytes, mark) == TextEncoding::Ansi && mark == 0 && LooksLikeUtf8(bytes)) {
    lines = ListTextLines(bytes);
  } else {
    TextFileReader reader;
    reader.OpenBytes(bytes);
    ReadAllTextLines(reader, lines);
  }
  TakeArticleList(state, ui, lines);
}

}  // namespace quendrik
