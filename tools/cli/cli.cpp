// The option table of quendrik-cli: the usage text and the parsing of the
// arguments into CliOptions.
#include "tools/cli/cli.h"

#include <string>
#include <vector>

#include "catalog/company_files.h"

namespace quendrik::cli {

namespace {

// Whether `arg` is written like an option ("-" followed by something).
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// `text` as a branch index: decimal digits only, 0 to kBranchSlots - 1.
bool ParseBranch(const std::string& text, int& branch) {
  // Two characters at most keep the value at or below 99, so the sum below cannot overflow. A
  // leading zero passes: "07" is 7.
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // For "42" the value goes 0, 4, 42.
    value = value * 10 + (c - '0');
  }
  // The cast keeps the comparison between ints. `branch` is written only after every test has
  // passed, so a refused text leaves the caller's value as it was.
  if (value >= static_cast<int>(kBranchSlots)) return false;
  branch = value;
  return true;
}

// The value of an option that takes one: the next argument, if any.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& value,
               std::string& error) {
  // On failure `i` has not moved, so args[i] is still the option and the message can name it.
  if (i + 1 >= args.size()) {
    error = "Wert fehlt für " + args[i];
    return false;
  }
  // Leaves `i` on the value, not behind it; the ++i of the loops in ParseArguments then steps to
  // the next argument. The value is taken as it stands, even when it begins with "-" or is "--",
  // so "--attention -x" gives the text "-x".
  value = args[++i];
  return true;
}

// One option of build-catalog or build-discount (the option at args[i]);
// false with a reason when the command has no such option.
bool ParseBuildOption(const std::vector<std::string>& args, size_t& i, CliOptions& o,
                      std::string& error) {
  // The reference is bound to the option's own element, so `name` still means the option after
  // TakeValue has moved `i` on to the value.
  const std::string& name = args[i];
  std::string value;
  if (name == "--overwrite") {
    o.overwrite = true;
    return true;
  }
  if (name == "--skip-bad") {
    o.skipBad = true;
    return true;
  }
  // With build-discount, --groups-encoding fails this test and falls through to the unknown-option
  // error at the end.
  if (name == "--encoding" || (name == "--groups-encoding" && o.command == Command::BuildCatalog)) {
    if (!TakeValue(args, i, value, error)) return false;
    // The numbers 1 to 3 are what CliOptions carries for a named encoding. Its defaults, 0 for
    // `encoding` and -1 for `groupsEncoding`, cannot be asked for by name; they remain only when
    // the option is not given.
    int encoding = 0;
    if (value == "utf8") {
      encoding = 1;
    } else if (value == "cp1252") {
      encoding = 2;
    } else if (value == "cp850") {
      encoding = 3;
    } else {
      error = "Unbekannte Kodierung: " + value + " (utf8, cp1252 oder cp850)";
      return false;
    }
    (name == "--encoding" ? o.encoding : o.groupsEncoding) = encoding;
    return true;
  }
  // ParseCommandOption calls this for the two build commands only, so the else branch below is
  // build-discount.
  if (o.command == Command::BuildCatalog) {
    if (name == "--datanorm") {
      if (!TakeValue(args, i, value, error)) return false;
      // Repeated options add up in the order given, whereas the single-value options below write
      // straight into their field and a second one replaces the first.
      o.datanorm.push_back(value);
      return true;
    }
    if (name == "--csv") return TakeValue(args, i, o.csvArticles, error);
    if (name == "--groups") return TakeValue(args, i, o.groups, error);
  } else {
    static const char* const kHeaderOptions[] = {"--name", "--name2", "--line3", "--street", "--city"};
    // The 5 has to match both the table above and the five elements that CliOptions gives
    // `headerLines`; there is no bounds check on the write.
    for (size_t k = 0; k < 5; ++k) {
      if (name == kHeaderOptions[k]) return TakeValue(args, i, o.headerLines[k], error);
    }
    if (name == "--datpreis") {
      if (!TakeValue(args, i, value, error)) return false;
      o.datpreis.push_back(value);
      return true;
    }
    if (name == "--rab") return TakeValue(args, i, o.rab, error);
    if (name == "--conditions") return TakeValue(args, i, o.conditions, error);
    if (name == "--special-prices") return TakeValue(args, i, o.specialPrices, error);
    if (name == "--customer") return TakeValue(args, i, o.customer, error);
    if (name == "--valid") return TakeValue(args, i, o.valid, error);
    if (name == "--base-discount") return TakeValue(args, i, o.baseDiscount, error);
    if (name == "--out") return TakeValue(args, i, o.out, error);
  }
  // Also reached by an option that belongs to the other build command, such as --csv with
  // build-discount.
  error = "Unbekannte Option: " + name;
  return false;
}

// The inputs of build-catalog and build-discount fit together: one kind
// of input, and what the command cannot do without.
bool CheckBuildOptions(const CliOptions& o, std::string& error) {
  if (o.command == Command::BuildCatalog) {
    // --catalog is read only before the command name, so it has to stand in front of
    // build-catalog; behind it, it is an unknown option.
    if (o.catalog.empty()) {
      error = "build-catalog braucht --catalog ORDNER (das Ziel)";
    } else if (o.datanorm.empty() == o.csvArticles.empty()) {
      // Both sides of the comparison are equal when neither input is given and also when both are,
      // so one test refuses the two cases.
      error = "build-catalog braucht entweder --datanorm oder --csv";
    } else if (o.groups.empty() && o.datanorm.empty()) {
      // Can only concern CSV input, since --groups is optional with DATANORM.
      error = "build-catalog braucht --groups DATEI";
    }
  } else {
    if (o.out.empty()) {
      error = "build-discount braucht --out DATEI.ESK";
    } else if (o.customer.empty()) {
      error = "build-discount braucht --customer NUMMER";
    } else if (o.rab.empty() == o.conditions.empty()) {
      // The same comparison as for build-catalog: neither and both are refused. The two tests
      // after it can therefore rely on exactly one of `rab` and `conditions` being set.
      error = "build-discount braucht entweder --rab oder --conditions";
    } else if (!o.rab.empty() && !o.specialPrices.empty()) {
      error = "--special-prices gehört zu --conditions, zu --rab gehört --datpreis";
    } else if (!o.conditions.empty() && !o.datpreis.empty()) {
      error = "--datpreis gehört zu --rab, zu --conditions gehört --special-prices";
    }
  }
  // The message doubles as the result, and the else-if chain reports only the first problem.
  // `error` has to be empty on entry: ParseArguments resets `o` but not `error`, so text left in
  // it by the caller would make a correct build command fail.
  return error.empty();
}

// One option of a command (the option itself at args[i]); false with a
// reason when the command has no such option or its value is wrong.
bool ParseCommandOption(const std::vector<std::string>& args, size_t& i, CliOptions& o,
                        std::string& error) {
  const std::string& name = args[i];
  std::string value;
  // A case either returns or breaks out to the shared unknown-option error below the switch.
  switch (o.command) {
    case Command::Search:
      if (name == "--number" || name == "--name") {
        // The last of the two given wins; without either, CliOptions leaves the search by name.
        o.searchByNumber = name == "--number";
        return true;
      }
      if (name == "--group") return TakeValue(args, i, o.group, error);
      break;
    case Command::Details:
      if (name == "--order") return TakeValue(args, i, o.orderFile, error);
      break;
    case Command::Document:
      if (name == "--kind") {
        if (!TakeValue(args, i, value, error)) return false;
        if (value == "bestellung") {
          o.kind = DocumentKind::Order;
        } else if (value == "anfrage") {
          o.kind = DocumentKind::Enquiry;
        } else if (value == "netto") {
          o.kind = DocumentKind::NetCopy;
        } else {
          error = "Unbekannte Belegart: " + value;
          return false;
        }
        return true;
      }
      if (name == "--branch") {
        if (!TakeValue(args, i, value, error)) return false;
        // The range is checked here, so RunDocument can pass the branch on as an index without
        // testing it again.
        if (!ParseBranch(value, o.branch)) {
          error = "Ungültiges Verkaufshaus: " + value;
          return false;
        }
        return true;
      }
      if (name == "--attention") return TakeValue(args, i, o.attention, error);
      if (name == "--date") {
        if (!TakeValue(args, i, value, error)) return false;
        // Assigning sets the optional even for an empty text, so --date "" counts as given and
        // RunDocument does not put today's date in its place.
        o.date = value;
        return true;
      }
      if (name == "--format") {
        if (!TakeValue(args, i, value, error)) return false;
        if (value != "text" && value != "pdf") {
          error = "Unbekanntes Format: " + value;
          return false;
        }
        o.pdf = value == "pdf";
        return true;
      }
      if (name == "--out") return TakeValue(args, i, o.out, error);
      if (name == "--windows-1252") {
        o.windows1252 = true;
        return true;
      }
      break;
    case Command::Csv:
      if (name == "--out") return TakeValue(args, i, o.out, error);
      if (name == "--windows-1252") {
        o.windows1252 = true;
        return true;
      }
      break;
    case Command::Export:
      if (name == "--group") {
        // Kept apart from the code because an empty code names the root group, so an empty `group`
        // alone could not tell --group "" from no --group. That --group and --order exclude each
        // other is tested in RunExport, not here.
        o.exportGroup = true;
        return TakeValue(args, i, o.group, error);
      }
      if (name == "--order") return TakeValue(args, i, o.orderFile, error);
      if (name == "--format" || name == "--prices") {
        if (!TakeValue(args, i, value, error)) return false;
        const bool format = name == "--format";
        // The accepted words must match those RunExport compares with; it treats a format it does
        // not know as datanorm4 and an unknown price kind as net prices.
        const bool known = format ? (value == "datanorm4" || value == "datanorm5" || value == "csv")
                                  : (value == "netto" || value == "liste");
        if (!known) {
          error = (format ? "Unbekanntes Format: " : "Unbekannte Preise: ") + value;
          return false;
        }
        (format ? o.exportFormat : o.exportPrices) = value;
        return true;
      }
      if (name == "--date") {
        if (!TakeValue(args, i, value, error)) return false;
        // Taken unchecked here; RunExport requires exactly eight digits before it writes.
        o.date = value;
        return true;
      }
      if (name == "--overwrite") {
        o.overwrite = true;
        return true;
      }
      break;
    case Command::Check:
      if (name == "--discount") {
        if (!TakeValue(args, i, value, error)) return false;
        // Not the same field as --discount before the command: that one goes to o.discount, and
        // RunCli puts it in front of this list.
        o.checkDiscounts.push_back(value);
        return true;
      }
      if (name == "--max") {
        if (!TakeValue(args, i, value, error)) return false;
        // Nine digits at most (999999999) keep std::stoll from throwing for range, and the
        // digits-only test keeps it from throwing for bad text. A sign is refused too, so the -1
        // for no limit comes only from the default.
        if (value.empty() || value.size() > 9 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
          error = "Ungültige Anzahl: " + value;
          return false;
        }
        o.maxProblems = std::stoll(value);
        return true;
      }
      if (name == "--format") {
        if (!TakeValue(args, i, value, error)) return false;
        if (value != "text" && value != "json") {
          error = "Unbekanntes Format: " + value;
          return false;
        }
        o.json = value == "json";
        return true;
      }
      break;
    case Command::BuildCatalog:
    case Command::BuildDiscount:
      return ParseBuildOption(args, i, o, error);
    case Command::List:
      // list has no options of its own, so a group code that begins with "-" has to follow "--".
      break;
  }
  error = "Unbekannte Option: " + name;
  return false;
}

}  // namespace

// The usage text: every command with its options, German, UTF-8, each line
// ended by a line feed.
std::string UsageText() {
  // One literal joined from adjacent pieces, so each output line needs its own \n. Nothing ties it
  // to the parsing: a new option or value has to be added here by hand as well.
  return "Aufruf: quendrik-cli [--catalog ORDNER] [--discount DATEI | --no-discount]\n"
         "                    [--gross] [--net-hidden] BEFEHL ...\n"
         "Befehle:\n"
         "  list CODE                          Warengruppe auflisten (\"\" für das ganze "
         "Sortiment)\n"
         "  search [--number|--name] [--group CODE] [--] TEXT\n"
         "                                     Artikel suchen\n"
         "  details NUMMER [--order DATEI.lst] Preisinformation eines Artikels\n"
         "  document DATEI.lst [--kind bestellung|anfrage|netto] [--branch N]\n"
         "           [--attention TEXT] [--date TEXT] [--format text|pdf] [--out DATEI]\n"
         "           [--windows-1252]\n"
         "                                     Bestellung, Anfrage oder Beleg-Kopie\n"
         "                                     (Text, oder PDF im Format A4)\n"
         "  csv DATEI.lst [--out DATEI] [--windows-1252]\n"
         "                                     CSV-Liste (UTF-8 mit Byte-Order-Mark)\n"
         "  export ORDNER [--group CODE | --order DATEI.lst]\n"
         "           [--format datanorm4|datanorm5|csv] [--prices netto|liste]\n"
         "           [--date JJJJMMTT] [--overwrite]\n"
         "                                     Preise des Kunden für die Warenwirtschaft in einen\n"
         "                                     Ordner nur für den Export\n"
         "                                     (ganzer Katalog, Warengruppe oder Bestellung)\n"
         "  check [--discount DATEI ...] [--max N] [--format text|json]\n"
         "                                     Katalog und Rabattdateien prüfen\n"
         "  build-catalog (--datanorm DATEI ... [--groups DATANORM.WRG] |\n"
         "                 --csv DATEI --groups DATEI)\n"
         "           [--overwrite] [--skip-bad] [--encoding cp850|utf8|cp1252]\n"
         "           [--groups-encoding cp850|utf8|cp1252]\n"
         "                                     Artikel.dat und Wgruppen.str in --catalog ORDNER\n"
         "                                     aus DATANORM 4 oder 5 oder CSV schreiben, dann\n"
         "                                     prüfen (DATANORM: Codes der Warengruppen in\n"
         "                                     Wgruppen.map, beim nächsten Aufbau wieder gelesen)\n"
         "  build-discount --customer NUMMER --out DATEI.ESK\n"
         "           (--rab DATANORM.RAB [--datpreis DATEI ...] |\n"
         "            --conditions DATEI.csv [--special-prices DATEI.csv])\n"
         "           [--valid TEXT] [--base-discount PROZENT] [--name TEXT] [--name2 TEXT]\n"
         "           [--line3 TEXT] [--street TEXT] [--city TEXT] [--overwrite] [--skip-bad]\n"
         "           [--encoding cp850|utf8|cp1252]\n"
         "                                     Rabattdatei eines Kunden schreiben (mit --catalog:\n"
         "                                     danach gegen den Katalog prüfen)\n"
         "Textdokumente und CSV-Liste sind UTF-8, mit --windows-1252 Windows-1252.\n";
}

// Options before the command, the command, then its options and its one
// argument in any order; "--" ends the options.
bool ParseArguments(const std::vector<std::string>& args, CliOptions& o, std::string& error) {
  // Starts from the defaults so that a reused object does not keep old switches or let the
  // repeatable lists grow. After a failure `o` holds whatever was read up to then.
  o = CliOptions{};
  size_t i = 0;
  // Stops at the first argument that is no option, which becomes the command. Option values are
  // skipped by TakeValue, so in "--catalog list list" the first "list" is the folder. A "--" here
  // looks like an option and is refused as unknown.
  for (; i < args.size() && LooksLikeOption(args[i]); ++i) {
    const std::string& name = args[i];
    if (name == "--catalog") {
      if (!TakeValue(args, i, o.catalog, error)) return false;
    } else if (name == "--discount") {
      if (!TakeValue(args, i, o.discount, error)) return false;
      // An empty name is refused because an empty o.discount already means that start-up chooses
      // the file.
      if (o.discount.empty()) {
        error = "Leerer Name der Rabattdatei";
        return false;
      }
    } else if (name == "--no-discount") {
      o.noDiscount = true;
    } else if (name == "--gross") {
      o.gross = true;
    } else if (name == "--net-hidden") {
      o.netHidden = true;
    } else {
      error = "Unbekannte Option: " + name;
      return false;
    }
  }
  // Tested after the loop, so the order of the two options does not matter.
  if (!o.discount.empty() && o.noDiscount) {
    error = "--discount und --no-discount schließen einander aus";
    return false;
  }
  if (i >= args.size()) {
    error = "Befehl fehlt";
    return false;
  }
  const std::string& command = args[i++];
  if (command == "list") {
    o.command = Command::List;
  } else if (command == "search") {
    o.command = Command::Search;
  } else if (command == "details") {
    o.command = Command::Details;
  } else if (command == "document") {
    o.command = Command::Document;
  } else if (command == "csv") {
    o.command = Command::Csv;
  } else if (command == "check") {
    o.command = Command::Check;
  } else if (command == "build-catalog") {
    o.command = Command::BuildCatalog;
  } else if (command == "build-discount") {
    o.command = Command::BuildDiscount;
  } else if (command == "export") {
    o.command = Command::Export;
  } else {
    error = "Unbekannter Befehl: " + command;
    return false;
  }

  std::vector<std::string> positional;
  bool options_ended = false;
  for (; i < args.size(); ++i) {
    // Only the first "--" is dropped; a second one is an ordinary argument. "search -- --name"
    // thus searches for the text "--name".
    if (!options_ended && args[i] == "--") {
      options_ended = true;
    } else if (!options_ended && LooksLikeOption(args[i])) {
      if (!ParseCommandOption(args, i, o, error)) return false;
    } else {
      // Collected instead of refused at once, because options may still follow and the permitted
      // number depends on the command. A single "-" also lands here.
      positional.push_back(args[i]);
    }
  }
  if (o.command == Command::Check || o.command == Command::BuildCatalog ||
      o.command == Command::BuildDiscount) {
    if (!positional.empty()) {
      error = "Zu viele Argumente";
      return false;
    }
    // These three commands take their input through options alone. check can run without one; the
    // build commands still need their combination tested, which is possible only now that every
    // option has been read.
    return o.command == Command::Check || CheckBuildOptions(o, error);
  }
  if (positional.size() != 1) {
    error = positional.empty() ? "Argument fehlt" : "Zu viele Argumente";
    return false;
  }
  o.argument = positional[0];
  // An empty argument has a meaning for list, where "" is the root group, and is left to the
  // search itself for search. The other commands need an article number, a file or a folder.
  if (o.command != Command::List && o.command != Command::Search && o.argument.empty()) {
    error = "Argument fehlt";
    return false;
  }
  return true;
}


}  // namespace quendrik::cli
