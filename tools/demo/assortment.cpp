/*
 * Builds the fixed data of the demo catalogue: a list of product groups and a table of condition
 * groups with their terms. BuildAssortment fills one vector through the four Add functions, and
 * its order counts, because articles.cpp writes group lines and leaf records in that order. Upper
 * lines stand before the leaves whose codes begin with theirs. Nothing is drawn here: the lists
 * are choices that FillRecord picks from by index, so editing one can change later records of the
 * same seed. Names, stems, sizes and second lines are UTF-8 and converted by the writer; the other
 * texts are copied as bytes and must stay ASCII.
 */
#include "tools/demo/assortment.h"

#include <utility>

namespace quendrik::demo {

namespace {

// Units are padded to the four bytes of the record's unit field; PutLeft would cut anything
// longer. Being namespace-scope strings, they are built during static initialisation, so
// BuildAssortment must not be called from the initialiser of a global in another source file,
// where they might not exist yet.
const std::string kSt = "St  ";
const std::string kM = "m   ";
const std::string kKg = "kg  ";
const std::string kPack = "Pack";
const std::string kL = "l   ";

// An upper-level group line: code of 1 or 3 characters and its name.
GroupDefinition Upper(std::string code, std::string name) {
  // Sets nothing but code and name, so the choice lists stay empty. Such a group must not reach
  // FillRecord, which indexes into those lists without checking for an empty one;
  // WriteArticlesAndGroups keeps it out by planning records just for groups where IsLeaf() holds.
  GroupDefinition group;
  group.code = std::move(code);
  group.name = std::move(name);
  return group;
}

// A leaf group with its share of the articles and its article kinds; the
// remaining fields are set by the caller.
GroupDefinition Leaf(std::string code, std::string name, int weight,
                     std::vector<std::string> condition_groups, std::string price_types,
                     std::vector<std::string> pack_fields,
                     std::vector<std::string> second_lines,
                     std::vector<ArticleKind> kinds) {
  // The copper range is not a parameter. A leaf whose price types include "K" needs copperMin and
  // copperMax set on the returned group before it is appended, because FillRecord draws the weight
  // between them.
  GroupDefinition group;
  group.code = std::move(code);
  group.name = std::move(name);
  // A share relative to the sum of all leaf weights, which is 601 over 38 leaves at present. With
  // 639 articles each leaf first gets one and the other 601 are split by weight, so a leaf of
  // weight 200 ends with 201. Changing one weight therefore shifts the counts of the other leaves
  // too.
  group.weight = weight;
  // The first entry is the usual condition group; FillRecord takes one of the others just for a
  // part of the articles. Codes have at most four characters, the width of the record field, and
  // each needs a row in BuildConditionTerms.
  group.conditionGroups = std::move(condition_groups);
  // One character is drawn from this string per article, so repeating a character raises its
  // share: "WW  " gives W and blank equal chances, "   W" gives W one in four. The string must not
  // be empty.
  group.priceTypes = std::move(price_types);
  // Six bytes copied unchanged into the last field of the record, in hundredths: "001000" is 10.00
  // and "000500" is 5.00. The leading zeros are needed, since the copy is left-aligned and "1000"
  // would leave two blanks behind the digits. Six blanks leave the field empty.
  group.packFields = std::move(pack_fields);
  group.secondLines = std::move(second_lines);
  // The values of a kind are given by position: stem, unit, price unit codes, lowest and highest
  // price in cents, sizes. Kind and size lists both need at least one entry, as one element of
  // each is picked for every article.
  group.kinds = std::move(kinds);
  return group;
}

// Appends the heating groups (code 1).
void AddHeating(std::vector<GroupDefinition>& groups) {
  // Shared by several radiator kinds below, so a change here reaches all of them. Size and price
  // are drawn independently: a "300 x 1000" may well come out cheaper than a "300 x 400" of the
  // same kind.
  const std::vector<std::string> radiator_sizes = {
      "300 x 400", "300 x 1000", "500 x 600", "500 x 1200", "600 x 800",
      "600 x 1400", "900 x 600", "900 x 2000", "1800 x 600"};
  const std::vector<std::string> thread_sizes = {"1/2 Zoll", "3/4 Zoll", "1 Zoll",
                                                 "1 1/4 Zoll", "1 1/2 Zoll", "2 Zoll"};

  groups.push_back(Upper("1", "Heizung"));
  groups.push_back(Upper("101", "Wärmeerzeuger"));
  // The R among the price types makes some boilers candidates for a price on request, where
  // FillRecord leaves the price field blank. The others keep a price from the range of their kind,
  // and from 1000 cents upwards it is rounded down to a multiple of 10.
  groups.push_back(Leaf(
      "10101", "Gas- und Öl-Brennwertkessel", 6, {"A10"}, "         R", {"999900", "      "},
      {"Erdgas E/LL", "Flüssiggas", "inkl. witterungsgeführter Regelung", "", "mit Anschlussset"},
      {{"Gas-Brennwerttherme", kSt, " ", 180000, 420000, {"14 kW", "20 kW", "24 kW", "28 kW", "35 kW"}},
       {"Gas-Brennwertkessel bodenstehend", kSt, " ", 390000, 890000, {"35 kW", "45 kW", "60 kW", "80 kW"}},
       {"Gas-Brennwert-Kombitherme", kSt, " ", 210000, 460000, {"20/24 kW", "24/28 kW", "28/35 kW"}},
       {"Öl-Brennwertkessel mit Speicher", kSt, " ", 520000, 990000, {"19 kW", "25 kW", "32 kW"}}}));
  // The second condition group, 4071, matters beyond the terms: WriteArticlesAndGroups looks for
  // the first article whose condition group begins with "407" and gives it a special price while
  // the list has room. This is the earliest leaf where that can happen.
  groups.push_back(Leaf(
      "10102", "Wärmepumpen", 4, {"A15", "4071"}, "        R", {"999900"},
      {"Kältemittel R290", "Aufstellung außen", "Inneneinheit mit Hydraulikmodul", ""},
      {{"Luft/Wasser-Wärmepumpe Monoblock", kSt, " ", 650000, 1900000, {"6 kW", "8 kW", "10 kW", "12 kW", "16 kW"}},
       {"Sole/Wasser-Wärmepumpe", kSt, " ", 890000, 2200000, {"6 kW", "10 kW", "13 kW", "17 kW"}},
       {"Warmwasser-Wärmepumpe", kSt, " ", 180000, 390000, {"200 l", "270 l", "300 l"}}}));
  groups.push_back(Leaf(
      "10103", "Speicher und Pufferspeicher", 5, {"A12"}, " ", {"999900", "      "},
      {"mit Magnesium-Schutzanode", "Isolierung 100 mm, silber", "", "stehend",
       "mit Elektro-Heizeinsatz 3 kW"},
      {{"Warmwasserspeicher emailliert", kSt, " ", 45000, 210000, {"150 l", "200 l", "300 l", "400 l", "500 l"}},
       {"Pufferspeicher", kSt, " ", 52000, 280000, {"300 l", "500 l", "800 l", "1000 l", "1500 l"}},
       {"Kombispeicher mit Frischwasserstation", kSt, " ", 190000, 480000, {"500 l", "800 l", "1000 l"}}}));
  groups.push_back(Upper("102", "Heizkörper und Flächenheizung"));
  groups.push_back(Leaf(
      "10201", "Flachheizkörper", 30, {"A20"}, "         N", {"999900", "      "},
      {"weiß RAL 9016", "mit Befestigungsset", "glatte Front", "", "Profilfront, weiß"},
      {{"Flachheizkörper Typ 11", kSt, " ", 6500, 24000, radiator_sizes},
       {"Flachheizkörper Typ 22", kSt, " ", 8900, 39000, radiator_sizes},
       {"Flachheizkörper Typ 33", kSt, " ", 11900, 52000, radiator_sizes},
       {"Ventilheizkörper Typ 22 Mittenanschluss", kSt, " ", 12000, 62000, radiator_sizes},
       {"Badheizkörper gerade", kSt, " ", 14000, 52000, {"500 x 775", "600 x 1175", "750 x 1775"}}}));
  groups.push_back(Leaf(
      "10202", "Heizkörperventile und Thermostatköpfe", 12, {"A12"}, " ",
      {"      ", "001000", "999900"},
      {"vernickelt", "Messing blank", "weiß", "", "voreinstellbar"},
      {{"Heizkörperventil Durchgang", kSt, " ", 890, 2900, {"DN 10", "DN 15", "DN 20"}},
       {"Heizkörperventil Eckform", kSt, " ", 890, 2900, {"DN 10", "DN 15", "DN 20"}},
       {"Thermostatkopf mit Flüssigfühler", kSt, " ", 1450, 3900, {"M 30 x 1,5", "Klemmanschluss", ""}},
       {"Rücklaufverschraubung", kSt, " ", 690, 1900, {"1/2 Zoll", "3/8 Zoll", "3/4 Zoll"}},
       {"Heizkörper-Anschlussgarnitur Eckform für Ventilheizkörper", kSt, " ", 2900, 8900, {""}}}));
  groups.push_back(Leaf(
      "10203", "Fußbodenheizung", 8, {"B10", "A12"}, " ", {"      ", "999900", "020000"},
      {"", "mit Sauerstoffsperre", "für Nass- und Trockensystem"},
      {{"PE-Xa Heizrohr", kM, " ", 95, 290, {"14 x 2,0 mm", "16 x 2,0 mm", "17 x 2,0 mm", "20 x 2,0 mm"}},
       {"Heizkreisverteiler Edelstahl", kSt, " ", 18000, 62000,
        {"2 Heizkreise", "4 Heizkreise", "6 Heizkreise", "8 Heizkreise", "12 Heizkreise"}},
       {"Randdämmstreifen", kM, " ", 45, 120, {"150 x 8 mm", "150 x 10 mm"}},
       {"Stellantrieb 230 V stromlos geschlossen", kSt, " ", 2400, 4900, {""}},
       {"Tackernadeln", kPack, " ", 1900, 3900, {"40 mm", "60 mm"}}}));
  groups.push_back(Upper("103", "Armaturen und Pumpen"));
  groups.push_back(Leaf(
      "10301", "Kugelhähne", 14, {"B22"}, " ", {"      ", "001000", "002000", "999900"},
      {"Messing vernickelt", "mit Flügelgriff rot", "mit Hebelgriff blau", "", "DVGW-geprüft", "PN 40"},
      {{"Kugelhahn", kSt, " ", 590, 9800, thread_sizes},
       {"Kugelhahn mit Entleerung", kSt, " ", 790, 11900, thread_sizes},
       {"Gas-Kugelhahn Durchgang", kSt, " ", 990, 12900, thread_sizes},
       {"KFE-Hahn", kSt, " ", 390, 1200, {"1/2 Zoll", "3/4 Zoll"}}}));
  groups.push_back(Leaf(
      "10302", "Absperrventile", 9, {"B22"}, " ", {"      ", "001000", "999900"},
      {"Rotguss", "Messing", "", "mit Entleerung", "DVGW"},
      {{"Absperrventil", kSt, " ", 1290, 6900, {"1/2 Zoll", "3/4 Zoll", "1 Zoll"}},
       {"Freistromventil", kSt, " ", 1890, 8900, {"1/2 Zoll", "3/4 Zoll", "1 Zoll", "1 1/4 Zoll"}},
       {"Schrägsitzventil mit Entleerung", kSt, " ", 2190, 9900, thread_sizes},
       {"Rückflussverhinderer", kSt, " ", 990, 4900, {"1/2 Zoll", "3/4 Zoll", "1 Zoll"}},
       {"Strangregulierventil mit Messnippeln", kSt, " ", 4900, 18900, {"DN 15", "DN 20", "DN 25", "DN 32"}}}));
  groups.push_back(Leaf(
      "10303", "Heizungspumpen", 5, {"A15"}, "       N", {"999900"},
      {"", "mit Wärmedämmschale", "230 V", "Baulänge 180 mm"},
      {{"Hocheffizienz-Umwälzpumpe", kSt, " ", 19000, 89000, {"25-40", "25-60", "32-80", "30-120"}},
       {"Zirkulationspumpe Trinkwasser", kSt, " ", 14000, 39000, {"15-14 B", "20-45 N"}},
       {"Pumpengruppe ungemischt", kSt, " ", 39000, 89000, {"DN 25", "DN 32"}}}));
  groups.push_back(Upper("104", "Abgassysteme"));
  // Z99 is one of the condition groups whose row in BuildConditionTerms has an empty name, zero
  // values and false. As the second choice it reaches a part of these articles, while A20 covers
  // the rest.
  groups.push_back(Leaf(
      "10401", "Abgasrohre und Zubehör", 4, {"A20", "Z99"}, " ", {"999900", "      "},
      {"", "weiß", "raumluftunabhängig"},
      {{"Abgasrohr PP", kSt, " ", 1900, 5900, {"DN 60, 500 mm", "DN 80, 1000 mm", "DN 110, 2000 mm"}},
       {"Bogen 87° PP", kSt, " ", 1200, 3900, {"DN 60", "DN 80", "DN 110"}},
       {"Dachdurchführung schwarz", kSt, " ", 14000, 29000, {"DN 60/100", "DN 80/125"}},
       {"Revisionsstück mit Deckel", kSt, " ", 2900, 6900, {"DN 60", "DN 80"}}}));
}

// Appends the plumbing groups (code 2).
void AddPlumbing(std::vector<GroupDefinition>& groups) {
  const std::vector<std::string> copper_sizes = {"12 mm", "15 mm", "18 mm", "22 mm",
                                                 "28 mm", "35 mm", "42 mm", "54 mm"};
  const std::vector<std::string> tube_sizes = {
      "10 x 1,0 mm", "12 x 1,0 mm", "15 x 1,0 mm", "18 x 1,0 mm", "22 x 1,0 mm",
      "28 x 1,5 mm", "35 x 1,5 mm", "42 x 1,5 mm", "54 x 2,0 mm"};

  groups.push_back(Upper("2", "Sanitär"));
  groups.push_back(Upper("201", "Rohre und Fittings"));
  // W, like N elsewhere, changes just the price type byte in FillRecord: price and pack unit are
  // drawn as for a blank type. R and K are the types that take a path of their own.
  groups.push_back(Leaf(
      "20101", "Kupferrohre", 6, {"C31"}, "     W", {"      ", "999900", "000500"},
      {"Stange 5 m", "halbhart", "weich, Ring 25 m", "", "DVGW"},
      {{"Kupferrohr", kM, " ", 590, 4900, tube_sizes},
       {"Kupferrohr blank, halbhart", kM, " ", 620, 5200, tube_sizes},
       {"Kupferrohr kunststoffummantelt", kM, " ", 790, 5900, tube_sizes}}));
  // By far the heaviest leaf, about a third of all articles beyond the first one per leaf. It has
  // 57 pairs of stem and size, so larger catalogues repeat descriptions here under different
  // article numbers. The kind is drawn before the size, which makes each of the four
  // "Übergangsnippel" sizes likelier than one of the eight sizes of a "Kupfer-Bogen".
  groups.push_back(Leaf(
      "20102", "Kupferfittings", 200, {"C30"}, " ",
      {"001000", "002500", "005000", "      ", "999900"},
      {"", "Lötfitting", "für Weichlöten", "Kupfer"},
      {{"Kupfer-Bogen 90°", kSt, " ", 45, 2900, copper_sizes},
       {"Kupfer-Bogen 45°", kSt, " ", 45, 2900, copper_sizes},
       {"Kupfer-T-Stück", kSt, " ", 90, 4900, copper_sizes},
       {"Kupfer-Muffe", kSt, " ", 30, 1900, copper_sizes},
       {"Kupfer-Reduziermuffe", kSt, " ", 60, 2100, {"15 x 12", "18 x 15", "22 x 18", "28 x 22", "35 x 28"}},
       {"Übergangsnippel Rotguss AG", kSt, " ", 290, 4900,
        {"15 x 1/2 Zoll", "18 x 1/2 Zoll", "22 x 3/4 Zoll", "28 x 1 Zoll"}},
       {"Kappe Kupfer", kSt, " ", 40, 1500, copper_sizes},
       {"Lötverschraubung flachdichtend Rotguss", kSt, " ", 690, 5900, copper_sizes}}));
  groups.push_back(Leaf(
      "20103", "Pressfittings", 90, {"C30", "C31"}, " ", {"001000", "002000", "      "},
      {"", "mit SC-Contur", "DVGW", "Kontur M"},
      {{"Pressfitting Bogen 90° Kupfer", kSt, " ", 190, 3900, copper_sizes},
       {"Pressfitting T-Stück Kupfer", kSt, " ", 290, 5900, copper_sizes},
       {"Pressfitting Muffe Edelstahl", kSt, " ", 250, 4900, copper_sizes},
       {"Pressfitting Übergang IG Rotguss", kSt, " ", 390, 6900, copper_sizes},
       {"Pressmuffe Mehrschichtverbund", kSt, " ", 390, 2900, {"16 x 2,0", "20 x 2,0", "26 x 3,0", "32 x 3,0"}}}));
  groups.push_back(Leaf(
      "20104", "Mehrschichtverbundrohre", 6, {"C31"}, " ", {"020000", "005000", "999900", "      "},
      {"Stange 5 m", "Ring 50 m", "Ring 200 m", ""},
      {{"Mehrschichtverbundrohr", kM, " ", 150, 1290, {"16 x 2,0 mm", "20 x 2,0 mm", "26 x 3,0 mm", "32 x 3,0 mm"}},
       {"Mehrschichtverbundrohr vorgedämmt", kM, " ", 290, 1890, {"16 x 2,0 mm", "20 x 2,0 mm"}}}));
  groups.push_back(Upper("202", "Armaturen Sanitär"));
  // A size list of one empty string means a kind without sizes: FillRecord then adds neither a
  // size nor the blank before it. An empty list would not do, because there would be no element to
  // pick.
  groups.push_back(Leaf(
      "20201", "Waschtisch- und Küchenarmaturen", 10, {"D40"}, "        N", {"999900", "      "},
      {"verchromt", "mit Ablaufgarnitur", "ohne Ablaufgarnitur", "", "Ausladung 110 mm"},
      {{"Einhebel-Waschtischmischer", kSt, " ", 5900, 39000, {""}},
       {"Waschtisch-Standventil", kSt, " ", 1900, 8900, {""}},
       {"Küchenarmatur mit Schwenkauslauf", kSt, " ", 6900, 45000, {""}},
       {"Thermostat-Brausebatterie Aufputz", kSt, " ", 12900, 49000, {""}}}));
  groups.push_back(Leaf(
      "20202", "Brausen und Zubehör", 6, {"D40", "D41"}, " ", {"      ", "000500", "999900"},
      {"verchromt", "", "Anschluss 1/2 Zoll"},
      {{"Handbrause", kSt, " ", 1900, 12900, {"1 Strahlart", "3 Strahlarten"}},
       {"Brauseschlauch Metall", kSt, " ", 1290, 3900, {"1250 mm", "1600 mm", "2000 mm"}},
       {"Brausestange mit Gleiter", kSt, " ", 2900, 8900, {"600 mm", "900 mm"}}}));
  groups.push_back(Leaf(
      "20203", "Spülkästen und Betätigungsplatten", 5, {"D41"}, " ", {"      ", "000500", "999900"},
      {"", "Zwei-Mengen-Spültechnik", "Bauhöhe 112 cm"},
      {{"Unterputz-Spülkasten", kSt, " ", 14900, 39000, {"für Trockenbau", "für Massivbau"}},
       {"Betätigungsplatte Zwei-Mengen", kSt, " ", 3900, 18900, {"weiß", "chrom glanz", "chrom matt"}},
       {"Spülkastenventil", kSt, " ", 1290, 3900, {""}}}));
  groups.push_back(Upper("203", "Entwässerung"));
  groups.push_back(Leaf(
      "20301", "HT-Rohre und Formstücke", 20, {"E5"}, " ", {"001000", "002000", "      ", "999900"},
      {"", "grau", "mit Steckmuffe"},
      {{"HT-Rohr", kSt, " ", 190, 2900, {"DN 40 x 250 mm", "DN 50 x 500 mm", "DN 75 x 1000 mm", "DN 110 x 2000 mm"}},
       {"HT-Bogen 45°", kSt, " ", 120, 1900, {"DN 40", "DN 50", "DN 75", "DN 110"}},
       {"HT-Abzweig 87°", kSt, " ", 190, 2400, {"DN 50/50", "DN 75/50", "DN 110/110"}},
       {"HT-Muffenstopfen", kSt, " ", 60, 490, {"DN 40", "DN 50", "DN 75", "DN 110"}},
       {"HT-Reduzierstück", kSt, " ", 150, 990, {"DN 50/40", "DN 75/50", "DN 110/75"}}}));
  groups.push_back(Leaf(
      "20302", "KG-Rohre und Formstücke", 8, {"E5", "E6"}, " ", {"001000", "      ", "999900"},
      {"", "orangebraun", "SN 4"},
      {{"KG-Rohr", kSt, " ", 390, 8900, {"DN 110 x 500 mm", "DN 110 x 2000 mm", "DN 125 x 1000 mm", "DN 160 x 5000 mm"}},
       {"KG-Bogen 45°", kSt, " ", 290, 2900, {"DN 110", "DN 125", "DN 160"}},
       {"KG-Abzweig 45°", kSt, " ", 590, 4900, {"DN 110/110", "DN 160/110"}}}));
  groups.push_back(Leaf(
      "20303", "Straßenkappen und Schachtabdeckungen", 3, {"E6"}, "       R", {"999900", "      "},
      {"", "befahrbar", "DIN 4056"},
      {{"Straßenkappe für Schieber", kSt, " ", 1900, 6900, {"Gusseisen", "Kunststoff"}},
       {"Straßenkappe für Hydranten", kSt, " ", 3900, 12900, {""}},
       {"Schachtabdeckung Klasse B 125", kSt, " ", 9900, 49000, {"400 x 400", "600 x 600"}},
       {"Hydranten-Hinweisschild", kSt, " ", 690, 1900, {"200 x 250 mm"}}}));
  groups.push_back(Upper("204", "Befestigungstechnik"));
  // Price unit codes differ from blank here. The code is a choice string like the price types, but
  // with a single character it is fixed for the kind. It is written beside the price without
  // altering it, so code and price range have to be chosen together.
  groups.push_back(Leaf(
      "20401", "Rohrschellen und Gewindestangen", 22, {"E7"}, " ", {"005000", "010000", "      "},
      {"", "verzinkt", "Schallschutz-Einlage", "M 8/M 10"},
      {{"Rohrschelle mit Gummieinlage", kSt, "2", 2900, 19000,
        {"12-15 mm", "15-19 mm", "20-23 mm", "25-28 mm", "32-35 mm", "40-43 mm"}},
       {"Gewindestange verzinkt", kSt, "1", 990, 4900, {"M 8 x 1000 mm", "M 10 x 1000 mm", "M 12 x 1000 mm"}},
       {"Schienenmutter", kSt, "2", 1900, 5900, {"M 8", "M 10"}}}));
  groups.push_back(Leaf(
      "20402", "Dübel und Schrauben", 40, {"E7", "S1"}, " ", {"010000", "020000", "050000", "      "},
      {"", "Stahl verzinkt", "Edelstahl A2", "Karton"},
      {{"Spreizdübel Nylon", kSt, "2", 290, 2900, {"5 x 25", "6 x 30", "8 x 40", "10 x 50", "12 x 60"}},
       {"Holzschraube Senkkopf TX verzinkt", kSt, "2", 390, 4900, {"4,0 x 40", "5,0 x 60", "6,0 x 80"}},
       {"Sechskantschraube DIN 933 verzinkt", kSt, "2", 490, 9900, {"M 6 x 20", "M 8 x 30", "M 10 x 40", "M 12 x 50"}},
       {"Unterlegscheibe DIN 125 verzinkt", kSt, "3", 190, 2900, {"M 6", "M 8", "M 10", "M 12"}}}));
}

// Appends the refrigeration and air-conditioning groups (code 3).
void AddRefrigeration(std::vector<GroupDefinition>& groups) {
  groups.push_back(Upper("3", "Kälte/Klima"));
  groups.push_back(Upper("301", "Kältemittel und Öle"));
  // Both condition groups begin with "407", so any article of this leaf meets the condition for
  // the net special price, whichever of the two is drawn. That keeps such an article in the
  // catalogue even when no heat pump got 4071.
  groups.push_back(Leaf(
      "30101", "Kältemittel", 3, {"4071", "4072"}, "WW  ", {"999900", "      "},
      {"Pfandflasche", "Flaschenpfand wird gesondert berechnet", "", "F-Gase-Verordnung beachten"},
      {{"Kältemittel R404A", kKg, " ", 2900, 12900, {"Flasche 10,9 kg", "Einwegflasche 10 kg"}},
       {"Kältemittel R134a", kKg, " ", 2400, 9900, {"Flasche 12 kg", "Einwegflasche 13,6 kg"}},
       {"Kältemittel R290", kKg, " ", 1900, 6900, {"Flasche 5 kg"}},
       {"Kältemittel R449A", kKg, " ", 3900, 14900, {"Flasche 10 kg"}},
       {"Kältemittel R744 (CO2)", kKg, " ", 490, 1900, {"Flasche 37,5 kg"}}}));
  groups.push_back(Leaf(
      "30102", "Kältemaschinenöle", 2, {"B10"}, " ", {"999900", "      "},
      {"Gebinde 1 l", "Gebinde 5 l", ""},
      {{"Kältemaschinenöl POE", kL, " ", 1900, 4900, {"32", "68", "170"}},
       {"Kältemaschinenöl Mineralöl", kL, " ", 1290, 3900, {"32", "68"}}}));
  groups.push_back(Upper("302", "Kältekomponenten"));
  groups.push_back(Leaf(
      "30201", "Verdichter", 3, {"K32"}, "      R", {"999900"},
      {"", "400 V, 3 Ph, 50 Hz", "230 V, 1 Ph, 50 Hz"},
      {{"Hubkolbenverdichter halbhermetisch", kSt, " ", 190000, 890000, {"2,2 kW", "3,7 kW", "5,5 kW", "7,5 kW"}},
       {"Scrollverdichter", kSt, " ", 89000, 390000, {"3,5 kW", "5,2 kW", "9,0 kW"}},
       {"Rotationsverdichter", kSt, " ", 39000, 129000, {"1,1 kW", "1,8 kW"}}}));
  groups.push_back(Leaf(
      "30202", "Expansionsventile", 4, {"K31"}, " ", {"      ", "999900", "000500"},
      {"", "mit äußerem Druckausgleich", "Lötanschluss"},
      {{"Thermostatisches Expansionsventil", kSt, " ", 6900, 24900, {"R404A", "R134a", "R449A"}},
       {"Elektronisches Expansionsventil", kSt, " ", 19000, 69000, {"DN 6", "DN 10"}},
       {"Düseneinsatz", kSt, " ", 990, 2900, {"Gr. 0", "Gr. 1", "Gr. 2", "Gr. 3"}}}));
  groups.push_back(Leaf(
      "30203", "Kühlungsregler und Thermostate", 4, {"K30"}, " ", {"      ", "999900"},
      {"", "mit Fühler NTC", "Einbau 71 x 29 mm"},
      {{"Kühlungsregler digital", kSt, " ", 4900, 29000, {"230 V", "12 V"}},
       {"Kühlstellenregler mit Abtausteuerung", kSt, " ", 9900, 39000, {"230 V"}},
       {"Raumthermostat Kälte", kSt, " ", 2900, 8900, {"-30 bis +30 °C"}},
       {"Druckschalter Hochdruck", kSt, " ", 3900, 12900, {"8-30 bar", "10-32 bar"}}}));
  groups.push_back(Upper("303", "Klimageräte und Zubehör"));
  // R makes up three of the seven characters, the highest share of any leaf, so blank prices turn
  // up here most readily. When such an article is picked for a special price, SpecialNetPrice
  // works from a drawn amount instead of the missing list price.
  groups.push_back(Leaf(
      "30301", "Split-Klimageräte", 2, {"K32"}, "RRR    ", {"999900"},
      {"Kältemittel R32", "Inneneinheit", "Außeneinheit", ""},
      {{"Split-Klimagerät Wandgerät", kSt, " ", 89000, 290000, {"2,5 kW", "3,5 kW", "5,0 kW", "7,0 kW"}},
       {"Multisplit-Außengerät", kSt, " ", 190000, 490000, {"2 Anschlüsse", "3 Anschlüsse", "4 Anschlüsse"}}}));
  groups.push_back(Leaf(
      "30302", "Isolierung und Kälterohr", 4, {"K30"}, "   W", {"      ", "999900", "002500"},
      {"", "Ring 25 m", "Rolle 2 m"},
      {{"Kälte-Kupferrohr Ring", kM, " ", 390, 3900, {"6 x 1,0 mm", "10 x 1,0 mm", "12 x 1,0 mm", "16 x 1,0 mm", "22 x 1,0 mm"}},
       {"Kautschuk-Isolierschlauch", kM, " ", 120, 1290, {"9 x 12 mm", "13 x 15 mm", "19 x 22 mm", "25 x 28 mm"}},
       {"Isolierband selbstklebend", kSt, " ", 390, 990, {"3 x 50 mm, 15 m"}}}));
}

// Appends the electrical groups (code 4).
void AddElectrical(std::vector<GroupDefinition>& groups) {
  const std::vector<std::string> cable_sizes = {"3x1,5", "3x2,5", "5x1,5", "5x2,5",
                                                "5x4",   "5x6",   "5x10",  "7x1,5"};

  groups.push_back(Upper("4", "Elektro"));
  groups.push_back(Upper("401", "Kabel und Leitungen"));
  {
    // Built as a local variable first, since the copper range has to be added before the group is
    // moved into the list. All but one of the price type characters are K; the one blank type
    // sends its articles to the pack fields instead of a copper weight.
    GroupDefinition nym = Leaf(
        "40101", "Mantelleitungen", 18, {"G10"}, "KKKKKKKKK ", {"      ", "999900"},
        {"Ring 100 m", "Trommel 500 m", "grau", "", "Ring 50 m"},
        {{"Mantelleitung NYM-J", kM, "2", 4500, 65000, cable_sizes},
         {"Mantelleitung NYM-O", kM, "2", 4200, 9900, {"2x1,5", "3x1,5"}}});
    // Hundredths of a kilogram: 280 to 4800 stand for 2.80 to 48.00 kg. The weight is drawn for
    // each article without regard to its cable size, and some K articles get 0 instead. The upper
    // limit must fit the six digits of the field.
    nym.copperMin = 280;
    nym.copperMax = 4800;
    groups.push_back(std::move(nym));
    // With K as the sole price type every article gets a copper weight, so the pack field given
    // here is not used by FillRecord. It would come into play as soon as another price type were
    // added.
    GroupDefinition nyy = Leaf(
        "40102", "Erdkabel", 6, {"G10"}, "K", {"      "},
        {"Trommel 500 m", "Abschnitt", "schwarz", ""},
        {{"Erdkabel NYY-J", kM, "2", 12000, 390000,
          {"3x1,5", "3x2,5", "5x1,5", "5x2,5", "5x6", "5x16", "4x25", "4x50"}}});
    nyy.copperMin = 430;
    nyy.copperMax = 19200;
    groups.push_back(std::move(nyy));
    // Three of five price type characters are K, so this leaf mixes both uses of the last record
    // field: a copper weight from 0.60 to 22.00 kg, or one of the pack fields.
    GroupDefinition control = Leaf(
        "40103", "Steuer- und Datenleitungen", 6, {"G20"}, "KKK  ", {"      ", "999900"},
        {"", "grau", "schwarz", "Ring 50 m"},
        {{"Steuerleitung PVC grau", kM, "2", 6900, 59000, {"3G0,75", "4G1", "7G1,5", "12G1", "18G1,5"}},
         {"Schlauchleitung H07RN-F", kM, "2", 9900, 89000, {"3G1,5", "3G2,5", "5G2,5", "5G4"}},
         {"Datenleitung LIYY", kM, "2", 3900, 29000, {"2x0,25", "4x0,25", "8x0,25"}}});
    control.copperMin = 60;
    control.copperMax = 2200;
    groups.push_back(std::move(control));
  }
  groups.push_back(Upper("402", "Installationsmaterial"));
  groups.push_back(Leaf(
      "40201", "Kabelbinder und Befestigung", 10, {"G30", "D41"}, " ",
      {"010000", "050000", "      ", "999900"},
      {"schwarz", "natur", "UV-beständig", ""},
      {{"Kabelbinder", kSt, "2", 190, 1900, {"100 mm", "140 mm", "200 mm", "290 mm", "370 mm"}},
       {"Kabelbinder Sortiment", kPack, " ", 990, 3900, {"500 Stück", "1000 Stück"}},
       {"Befestigungssockel selbstklebend", kSt, "2", 990, 3900, {"19 x 19 mm", "28 x 28 mm"}}}));
  // "Ø" and "²" lie outside ASCII but exist in Windows-1252, where each takes one byte. New texts
  // should keep to characters of that code page, because the fixed columns count bytes after the
  // conversion.
  groups.push_back(Leaf(
      "40202", "Abzweigdosen und Klemmen", 6, {"G30"}, " ", {"      ", "001000", "999900"},
      {"", "grau", "halogenfrei"},
      {{"Abzweigdose Aufputz IP 54", kSt, " ", 190, 990, {"75 x 75 mm", "100 x 100 mm"}},
       {"Geräte-Verbindungsdose", kSt, "2", 2900, 8900, {"Ø 68 mm"}},
       {"Hohlwanddose", kSt, "2", 3900, 12900, {"Ø 68 mm", "Ø 74 mm"}},
       {"Verbindungsklemme 3-polig", kSt, "2", 1900, 4900, {"0,2-4 mm²"}}}));
  groups.push_back(Leaf(
      "40203", "Schalter und Steckdosen", 9, {"G20", "H1"}, " ", {"      ", "001000", "999900"},
      {"", "Serie Standard", "Unterputz"},
      {{"Schuko-Steckdose Unterputz", kSt, " ", 290, 1490, {"reinweiß", "alu", "anthrazit"}},
       {"Aus-/Wechselschalter Unterputz", kSt, " ", 390, 1690, {"reinweiß", "alu"}},
       {"Abdeckrahmen 1-fach", kSt, " ", 90, 890, {"reinweiß", "alu"}},
       {"Abdeckrahmen 3-fach", kSt, " ", 290, 1990, {"reinweiß", "alu"}},
       {"Feuchtraum-Steckdose Aufputz IP 44", kSt, " ", 490, 1990, {"grau"}}}));
  groups.push_back(Upper("403", "Verteilung und Schutzgeräte"));
  groups.push_back(Leaf(
      "40301", "Leitungsschutzschalter", 5, {"H1"}, " ", {"001200", "      ", "999900"},
      {"6 kA", "10 kA", ""},
      {{"Leitungsschutzschalter 1-polig", kSt, " ", 190, 1290, {"B 10 A", "B 16 A", "C 16 A", "B 20 A", "C 32 A"}},
       {"Leitungsschutzschalter 3-polig", kSt, " ", 1290, 4900, {"B 16 A", "C 16 A", "B 32 A"}}}));
  groups.push_back(Leaf(
      "40302", "FI-Schutzschalter", 3, {"H1"}, " ", {"999900", "      "},
      {"Typ A", "Typ B", ""},
      {{"FI-Schutzschalter 4-polig", kSt, " ", 2900, 12900, {"25 A / 30 mA", "40 A / 30 mA", "63 A / 300 mA"}},
       {"FI/LS-Schalter", kSt, " ", 3900, 9900, {"B 16 A / 30 mA", "C 16 A / 30 mA"}}}));
  groups.push_back(Upper("404", "Beleuchtung"));
  // H2 is the sole condition group of this leaf, and its row in BuildConditionTerms is one of
  // those with an empty name and false. Every article here thus falls under such a row, unlike Z99
  // and S1, which are second choices.
  groups.push_back(Leaf(
      "40401", "LED-Leuchten", 3, {"H2"}, "    R", {"999900", "      "},
      {"4000 K", "3000 K", "IP 65", ""},
      {{"LED-Feuchtraumleuchte", kSt, " ", 2900, 9900, {"1200 mm, 36 W", "1500 mm, 48 W"}},
       {"LED-Einbaustrahler", kSt, " ", 990, 3900, {"5 W", "7 W"}},
       {"LED-Panel", kSt, " ", 4900, 14900, {"620 x 620 mm", "1200 x 300 mm"}}}));
}

}  // namespace

// Returns the whole assortment; see assortment.h.
std::vector<GroupDefinition> BuildAssortment() {
  // The order of these calls is the order of the sections in both files, and article numbers
  // follow it too, as each leaf with articles starts a new three-digit prefix. Another section
  // should use a first digit of its own: upper lines find their first record by comparing the
  // start of leaf codes.
  std::vector<GroupDefinition> groups;
  AddHeating(groups);
  AddPlumbing(groups);
  AddRefrigeration(groups);
  AddElectrical(groups);
  // The list is complete before it leaves this function. WriteArticlesAndGroups keeps pointers to
  // its elements, so the returned vector must neither grow nor be destroyed while those plans are
  // in use.
  return groups;
}

// Returns the condition groups with the demo customer's terms; see
// assortment.h.
std::vector<ConditionGroupTerms> BuildConditionTerms() {
  // Every condition group named by a leaf above has a row here, and nothing checks that the two
  // stay in step, so a new code needs both. No leaf uses "000". The last value is false for
  // exactly the three rows with an empty name; zeros alone do not mark them, since 4072 also has
  // two zeros but true. D41 shows that the first number may be zero while the second is not.
  return {
      {"A10", "Wärmeerzeuger Gas/Öl", 2200, 0, true},
      {"A12", "Heizungsarmaturen, Speicher", 3550, 4000, true},
      {"A15", "Wärmepumpen und Heizungspumpen", 3000, 0, true},
      {"A20", "Heizkörper, Abgassysteme", 2800, 3200, true},
      {"B10", "Flächenheizung, Kältemaschinenöle", 3800, 4200, true},
      {"B22", "Kugelhähne und Absperrventile", 4100, 0, true},
      {"C30", "Fittings Kupfer und Press", 3300, 3600, true},
      {"C31", "Rohre Kupfer und Verbund", 2500, 0, true},
      {"D40", "Sanitärarmaturen und Brausen", 1500, 0, true},
      {"D41", "Spülkästen, Zubehör", 0, 500, true},
      {"E5", "HT- und KG-Abwasser", 4500, 5000, true},
      {"E6", "Straßenkappen, Schachtabdeckungen", 3900, 0, true},
      {"E7", "Befestigungstechnik", 2000, 2500, true},
      {"K30", "Kühlungsregler, Isolierung", 1800, 0, true},
      {"K31", "Expansionsventile", 2200, 0, true},
      {"K32", "Verdichter und Klimageräte", 3000, 3500, true},
      {"G10", "Kabel und Leitungen", 1200, 0, true},
      {"G20", "Leitungen, Schalter und Steckdosen", 3250, 0, true},
      {"G30", "Installationsmaterial", 4000, 4500, true},
      {"H1", "Schutzgeräte", 2700, 0, true},
      {"4071", "Nettoartikel Kälte/Wärmepumpen", 2500, 0, true},
      {"4072", "Kältemittel nach Tagespreis", 0, 0, true},
      {"000", "alle übrigen Konditionsgruppen", 1000, 0, true},
      {"Z99", "", 0, 0, false},
      {"S1", "", 0, 0, false},
      {"H2", "", 0, 0, false},
  };
}

}  // namespace quendrik::demo
