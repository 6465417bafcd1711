#!/usr/bin/env bash
# Building a catalogue from DATANORM, beside `LC_ALL=C sort` on the same
# file in the same run: a 1,000,000-article demo catalogue (or $1
# articles) is written out as a DATANORM 4 delivery (A and B records,
# DATANORM.WRG), then built with quendrik-cli build-catalog. Prints the best
# wall time of 3 runs of each, their ratio and the builder's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
articles=${1:-1000000}
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendrik-demo quendrik-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/quendrik-demo" --articles "$articles" "$work/demo" >/dev/null

# The delivery in code page 850, in the published version 4 layout: the catalogue's middle
# level (3 characters) as main group, its leaves as product groups.
LC_ALL=C awk -v RS='\r\n' '
  BEGIN { printf "V 010127%-115s04EUR\r\n", "Quendrik Demo" }
  length($0) >= 119 {
    number = substr($0, 1, 10); sub(/ +$/, "", number)
    t1 = substr($0, 11, 40); sub(/ +$/, "", t1)
    t2 = substr($0, 51, 40); sub(/^ +/, "", t2); sub(/ +$/, "", t2)
    code = substr($0, 91, 1); if (code == " ") code = "0"
    unit = substr($0, 92, 4); sub(/ +$/, "", unit)
    price = substr($0, 96, 8); gsub(/ /, "", price)
    cond = substr($0, 104, 4); gsub(/ /, "", cond)
    group = substr($0, 108, 5)
    type = substr($0, 113, 1)
    pack = substr($0, 114, 6); gsub(/ /, "", pack)
    copper = type == "K"
    mark = (type == " " || copper) ? "1" : type
    units = (pack == "" || copper) ? "" : int(pack / 100)
    printf "A;N;%s;00;%s;%s;%s;%s;%s;%s;%s;%s;;\r\n", number, t1, t2, mark, code, unit, price, cond, substr(group, 1, 3)
    printf "B;N;%s;;;;%s;;;%s;;;\r\n", number, copper ? "1;150;" substr($0, 114, 6) : "0;;", group ";;" units
  }' "$work/demo/Artikel.dat" | iconv -f CP1252 -t CP850 >"$work/DATANORM.001"
LC_ALL=C awk -v RS='\r\n' '
  BEGIN { printf "V 010127%-115s04EUR\r\n", "Quendrik Demo Warengruppen" }
  # Wgruppen.str in either layout: semicolons (number;code;name) or fixed columns.
  semicolon || /^;/ { semicolon = 1; split($0, f, ";"); code = f[2]; name = f[3] }
  !semicolon { code = substr($0, 6, 5); sub(/ +$/, "", code); name = substr($0, 11, 40); sub(/ +$/, "", name) }
  length(code) == 3 { printf "S;;%s;%s;;;\r\n", code, name }
  length(code) == 5 && code != "?????" { printf "S;;%s;;%s;%s;\r\n", substr(code, 1, 3), code, name }
  ' "$work/demo/Wgruppen.str" | iconv -f CP1252 -t CP850 >"$work/DATANORM.WRG"
echo "delivery: $articles articles, DATANORM.001 $(stat -c %s "$work/DATANORM.001") bytes"

source bench/best_of_three.sh

cat "$work/DATANORM.001" >/dev/null  # warm the page cache
build_cmd=("$build/quendrik-cli" --catalog "$work/out" build-catalog --datanorm "$work/DATANORM.001"
           --groups "$work/DATANORM.WRG")
sort_t=$(best env LC_ALL=C sort -o "$work/out/sorted" "$work/DATANORM.001")
build_t=$(best "${build_cmd[@]}")
grep -v "Warnung" "$work/log" | tail -n 4
printf 'LC_ALL=C sort:     %s s\n' "$sort_t"
printf 'build-catalog:     %s s\n' "$build_t"
printf 'ratio build/sort:  %.2f\n' "$(awk -v a="$build_t" -v b="$sort_t" 'BEGIN { print a / b }')"
rm -rf "$work/out"; mkdir "$work/out"
echo "peak memory of build-catalog: $(/usr/bin/time -f %M "${build_cmd[@]}" 2>&1 >/dev/null | tail -n 1) KiB"
