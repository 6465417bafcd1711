#!/usr/bin/env bash
# Checks the installation files and the Debian package: validates the desktop
# entry, the AppStream metadata and the MIME type, builds the package with
# scripts/package.sh (build folder $QUENDRIK_BUILD, else build-pkg/), unpacks
# it into a temporary folder, checks that every file is there, and starts the
# unpacked programs through their links in usr/bin on a demo catalogue
# written beside them: quendrik-cli lists the catalogue, and the desktop
# program (offscreen) opens it with the discount file from its data folder
# under $XDG_DATA_HOME, builds its main window and stays up until it is
# ended. Exits non-zero at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages dpkg-dev desktop-file-utils appstream shared-mime-info imagemagick

fail() { echo "packaging test FAILED: $*" >&2; exit 1; }
tmp=$(mktemp -d)
program=""
cleanup() {
  if [ -n "$program" ]; then kill -TERM "$program" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

echo "== desktop entry, AppStream metadata, MIME type"
desktop-file-validate packaging/quendrik-preisliste.desktop
appstreamcli validate --no-net packaging/quendrik-preisliste.metainfo.xml
mkdir -p "$tmp/mime/packages"
cp packaging/quendrik-preisliste.xml "$tmp/mime/packages/"
update-mime-database "$tmp/mime" >/dev/null 2>&1 || fail "update-mime-database"
# Without the case-sensitive flag the one glob matches *.ESK, *.esk and *.Esk.
grep -qx '[0-9]*:application/x-quendrik-rabatt:\*\.esk' "$tmp/mime/globs2" ||
  fail "the MIME database does not map *.esk (any case) to application/x-quendrik-rabatt"

echo "== package"
deb=$(bash scripts/package.sh | tail -n 1)
[ -f "$deb" ] || fail "scripts/package.sh printed no package path (got '$deb')"
[ "$(dpkg-deb -f "$deb" Package)" = quendrik-preisliste ] || fail "wrong package name"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 ||
  fail "the package does not depend on the Qt libraries: $(dpkg-deb -f "$deb" Depends)"
# xdg-open opens every document, the manual and the links.
dpkg-deb -f "$deb" Depends | grep -qw xdg-utils ||
  fail "the package does not depend on xdg-utils: $(dpkg-deb -f "$deb" Depends)"
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
folder="$root/opt/quendrik-preisliste"
for file in \
  opt/quendrik-preisliste/quendrik opt/quendrik-preisliste/quendrik-cli \
  opt/quendrik-preisliste/quendrik-demo \
  usr/bin/quendrik usr/bin/quendrik-cli usr/bin/quendrik-demo \
  usr/share/applications/quendrik-preisliste.desktop \
  usr/share/mime/packages/quendrik-preisliste.xml \
  usr/share/metainfo/example.quendrik.preisliste.metainfo.xml \
  usr/share/man/man1/quendrik-cli.1.gz \
  opt/quendrik-preisliste/handbuch/index.html \
  usr/share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/quendrik-preisliste.png
do
  [ -e "$root/$file" ] || fail "$file is missing from the package"
done
for link in quendrik quendrik-cli quendrik-demo; do
  [ -L "$root/usr/bin/$link" ] || fail "usr/bin/$link is not a link"
  [ "$(realpath "$root/usr/bin/$link")" = "$(realpath "$folder/$link")" ] ||
    fail "usr/bin/$link does not lead to the program folder"
done
for size in 32 48 64 128 256; do
  identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/quendrik-preisliste.png" |
    grep -qx "${size}x${size}" || fail "the ${size}-pixel icon has another size"
done
desktop-file-validate "$root/usr/share/applications/quendrik-preisliste.desktop"
appstreamcli validate-tree --no-net "$root/usr" || fail "appstreamcli validate-tree"

echo "== programs on a demo catalogue beside them"
"$root/usr/bin/quendrik-demo" "$folder" >/dev/null
listing=$("$root/usr/bin/quendrik-cli" list "") || fail "quendrik-cli cannot list the catalogue beside it"
[ -n "$listing" ] || fail "quendrik-cli listed no article"
for command in check build-catalog build-discount; do
  "$root/usr/bin/quendrik-cli" --help | grep -q "^  $command " || fail "quendrik-cli --help lacks $command"
  grep -q "^\\\\fB${command//-/\\\\-}" <(gzip -dc "$root/usr/share/man/man1/quendrik-cli.1.gz") ||
    fail "the man page lacks $command"
done

# Installed under PROGRAMFILES, the program takes its data folder (its
# current directory) under XDG_DATA_HOME and reads the discount file there.
data="$tmp/data/Quendrik Preisliste"
mkdir -p "$tmp/home" "$data"
mv "$folder"/*.ESK "$data/"
env -u PROGRAMDATA -u WAYLAND_DISPLAY HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" \
  PROGRAMFILES="$root/opt/" DISPLAY=":packaging-test-$$" QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/quendrik" >"$tmp/program.log" 2>&1 &
program=$!
# Start-up opens the discount file, then the article file; building the main
# window reads the discount file to its end and closes it. So the main window
# stands once the article file is open and the discount file is closed; a
# start-up that found its catalogue incomplete keeps both open under its
# warning.
up=0
for _ in $(seq 1 300); do
  kill -0 "$program" 2>/dev/null || break
  files=$(ls -l "/proc/$program/fd" 2>/dev/null || true)
  if grep -qF "$folder/Artikel.dat" <<<"$files" && ! grep -qF "$data/" <<<"$files"; then
    up=1
    break
  fi
  sleep 0.1
done
[ "$up" = 1 ] || { cat "$tmp/program.log" >&2; fail "the main window did not come up"; }
sleep 2
kill -0 "$program" 2>/dev/null || { cat "$tmp/program.log" >&2; fail "the program ended on its own"; }
[ "$(readlink "/proc/$program/cwd")" = "$data" ] ||
  fail "the program's data folder is $(readlink "/proc/$program/cwd"), not $data"
kill -TERM "$program"
wait "$program" 2>/dev/null || true
program=""
if grep -q "nicht vollständig" "$tmp/program.log"; then
  cat "$tmp/program.log" >&2
  fail "the program found its catalogue incomplete"
fi
echo "Packaging test passed: $deb"
