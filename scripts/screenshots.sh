#!/usr/bin/env bash
# Takes the README's screenshots: starts the desktop program on the demo
# catalogue on a virtual screen, lists a product group and opens an article's
# price information by keyboard, orders two articles and opens the settings
# window, and saves docs/screenshots/main-window.png, details.png,
# order-tab.png, print-preview.png (Ctrl+P), settings.png and export.png;
# then renders the first page of a net-price copy made by quendrik-cli as
# PDF into pdf-document.png (pdftoppm). QUENDRIK_BUILD names the build folder
# (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/virtual_screen.sh
ensure_packages g++ cmake ninja-build qt6-base-dev fonts-liberation fonts-wine \
  qt6-translations-l10n libgtest-dev libgmock-dev xvfb xdotool imagemagick poppler-utils
build=${QUENDRIK_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendrik quendrik-demo quendrik-cli

# The program reads its catalogue from its own folder: a temporary copy.
work=$(mktemp -d)
xvfb_pid="" program_pid=""
trap 'end_virtual_screen "$work" "$program_pid"' EXIT
cp "$build/quendrik" "$work/"
"$build/quendrik-demo" "$work" >/dev/null
start_virtual_screen "$work"
"${isolate[@]}" "$work/quendrik" 2>/dev/null &
program_pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name "Quendrik Preisliste" | head -n 1)
xdotool windowfocus --sync "$main"
sleep 0.3

# Saves the part of the screen that holds the windows WINDOW... as PNG file $1.
shoot() {
  local out=$1; shift
  local x0=100000 y0=100000 x1=0 y1=0 X Y WIDTH HEIGHT w
  for w in "$@"; do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((X < x0)) && x0=$X; ((Y < y0)) && y0=$Y
    ((X + WIDTH > x1)) && x1=$((X + WIDTH)); ((Y + HEIGHT > y1)) && y1=$((Y + HEIGHT))
  done
  import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" "$work/shot.png"
  convert "$work/shot.png" +repage -strip PNG8:"$out"
}

mkdir -p docs/screenshots
# The tree has the focus: Heizung > Wärmeerzeuger > its first group, listed.
for key in Down Right Down Right Down Return; do xdotool key "$key"; sleep 0.2; done
sleep 0.5
shoot docs/screenshots/main-window.png "$main"
# The second article's price information.
xdotool key Down; sleep 0.2; xdotool key Return
details=$(timeout 10 xdotool search --sync --onlyvisible --name "^Preisinformation$" | head -n 1)
sleep 0.5
shoot docs/screenshots/details.png "$main" "$details"
# Order it (Return orders, the next Return closes), and one more article.
xdotool type --delay 50 "2"; xdotool key Return; sleep 0.3; xdotool key Return; sleep 0.3
xdotool key Down Down Return; sleep 0.5
xdotool type --delay 50 "5"; xdotool key Return; sleep 0.3; xdotool key Return; sleep 0.3
# The order tab "Bestellung  ", clicked as the user does.
xdotool mousemove --window "$main" 275 67 click 1; sleep 0.5
shoot docs/screenshots/order-tab.png "$main"
# Ctrl+P: the print dialog's preview of the order.
xdotool key ctrl+p
preview=$(timeout 10 xdotool search --sync --onlyvisible --name "^Druckvorschau" | head -n 1)
sleep 0.8
shoot docs/screenshots/print-preview.png "$preview"
xdotool key Escape; sleep 0.3
# "Programm" > "Einstellungen" in the menu bar, by their mnemonics.
xdotool mousemove --window "$main" 30 10 click 1; sleep 0.4
xdotool key e
settings=$(timeout 10 xdotool search --sync --onlyvisible --name "^Einstellungen$" | head -n 1)
sleep 0.5
shoot docs/screenshots/settings.png "$main" "$settings"
xdotool key Escape; sleep 0.3
# "Programm" > "Preise exportieren...".
xdotool mousemove --window "$main" 30 10 click 1; sleep 0.4
xdotool key p
export_dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "Preise exportieren$" | head -n 1)
sleep 0.5
shoot docs/screenshots/export.png "$main" "$export_dialog"
xdotool key Escape
# The PDF of a net-price copy of twelve articles spread over the demo
# catalogue, its first page as the reader shows it.
LC_ALL=C awk 'BEGIN { RS = "\r\n"; printf "*Quendrik*\r\n"; split("200 500 1000 250 1200 300 100 2000 450 600 150 800", q, " ") }
  NR == 1 || NR == 6 || NR == 41 || NR == 121 || NR == 301 || NR == 801 || NR == 1201 || NR == 1801 ||
  NR == 2501 || NR == 3101 || NR == 3901 || NR == 4501 {
    number = substr($0, 1, 10); code = substr($0, 108, 5)
    gsub(/ /, "", number); gsub(/ /, "", code)
    printf "%s %s %s\r\n", code, number, q[++n]
  }' "$work/Artikel.dat" >"$work/beleg.lst"
"$build/quendrik-cli" --catalog "$work" document "$work/beleg.lst" --kind netto \
  --attention "Herrn Schmidt" --format pdf --out "$work/beleg.pdf"
pdftoppm -r 80 -png -singlefile "$work/beleg.pdf" "$work/beleg"
convert "$work/beleg.png" -strip PNG8:docs/screenshots/pdf-document.png
# The user manual shows the same pictures of the main window, the price
# information, the order tab, the print preview, the PDF, the settings and
# the export.
mkdir -p docs/handbuch/bilder
cp docs/screenshots/{main-window,details,order-tab,print-preview,pdf-document,settings,export}.png docs/handbuch/bilder/
echo "Saved docs/screenshots/main-window.png, details.png, order-tab.png, print-preview.png,"
echo "pdf-document.png, settings.png and export.png"
