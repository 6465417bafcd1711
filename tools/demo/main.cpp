// quendrik-demo [--articles N] [--seed S] [--semicolon] DIR
//
// Writes a complete demo catalogue into DIR (created when missing):
// Artikel.dat, Artikelnummern.dat (the articles' EANs), Wgruppen.str, Quendrik.dat, Kontakt.txt, Hinweise.txt,
// logo60a.bmp and the discount file 1234567.ESK.
// Exit status: 0 done, 1 a file could not be written, 2 wrong arguments.

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "pricing/format.h"
#include "tools/demo/demo.h"

namespace {

using quendrik::demo::DemoOptions;

constexpr const char* kUsage =
    "Aufruf: quendrik-demo [--articles N] [--seed S] [--semicolon] ORDNER\n"
    "  --articles N  Anzahl der Artikel (1 bis 8000000, Vorgabe 5000)\n"
    "  --seed S      Startwert der Zufallsdaten (Vorgabe 1)\n"
    "  --semicolon   Wgruppen.str im Semikolon-Format schreiben\n";

// Reads an unsigned decimal number that must fill `text` completely.
bool ParseUnsigned(std::string_view text, uint64_t& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Fills `options` from the arguments. False, with a German message in
// `error`, when they do not fit the usage.
bool ParseArguments(int argc, char** argv, DemoOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--articles" || argument == "--seed") {
      uint64_t value = 0;
      if (i + 1 >= argc || !ParseUnsigned(argv[i + 1], value)) {
        error = std::string(argument) + " erwartet eine Zahl.";
        return false;
      }
      ++i;
      if (argument == "--seed") {
        options.seed = value;
      } else if (value < static_cast<uint64_t>(quendrik::demo::kMinArticles) ||
                 value > static_cast<uint64_t>(quendrik::demo::kMaxArticles)) {
        error = "Die Anzahl der Artikel muss zwischen 1 und 8000000 liegen.";
        return false;
      } else {
        options.articles = static_cast<int64_t>(value);
      }
    } else if (argument == "--semicolon") {
      options.semicolonGroups = true;
    } else if (argument.starts_with("--") || !options.folder.empty()) {
      error = "Unbekanntes Argument: " + std::string(argument);
      return false;
    } else {
      options.folder = argument;
    }
  }
  if (options.folder.empty()) {
    error = "Kein Zielordner angegeben.";
    return false;
  }
  return true;
}

}  // namespace

// Parses the arguments, creates the folder and writes every file of the
// demo catalogue; reports what was written on standard output.
int main(int argc, char** argv) {
  DemoOptions options;
  std::string error;
  if (!ParseArguments(argc, argv, options, error)) {
    std::cerr << error << "\n" << kUsage;
    return 2;
  }
  std::error_code code;
  std::filesystem::create_directories(options.folder, code);
  if (!std::filesystem::is_directory(options.folder, code)) {
    std::cerr << "Ordner " << options.folder << " kann nicht angelegt werden.\n";
    return 1;
  }
  std::string folder = options.folder;
  if (folder.back() != '/') folder += '/';

  quendrik::demo::CatalogSummary summary;
  quendrik::publish::OutputSet set;
  if (!quendrik::demo::WriteArticlesAndGroups(set, options, folder, summary, error) ||
      !quendrik::demo::WriteCompanyFiles(set, folder, summary, error)) {
    if (!set.Problem().empty()) error = set.Problem();
    std::cerr << error << "\n";
    return 1;
  }
  if (!set.Commit(error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << quendrik::FormatCount(summary.articleCount) << " Artikel, " << quendrik::FormatCount(summary.groupLines)
            << " Zeilen in Wgruppen.str (" << (summary.semicolonGroups ? "Semikolon" : "feste Spalten")
            << "), " << quendrik::FormatCount(static_cast<int64_t>(summary.specialPrices.size())) << " Sonderpreise in 1234567.ESK -> "
            << folder << "\n";
  return 0;
}
