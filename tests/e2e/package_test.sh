#!/usr/bin/env bash
# The .deb that CPack builds, unpacked into a scratch root as dpkg would install it: it holds the game, its
# content, the desktop entry and the icon, declares the libraries it needs, and the game runs from there,
# from another folder, on the installed content.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) only when dpkg-deb is missing.
set -euo pipefail
build=$1
source=$2
if ! command -v dpkg-deb >/dev/null; then
  echo "skipped: dpkg-deb is missing, so the .deb cannot be unpacked here"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack could not build the package"; }
debs=("$tmp"/out/*.deb)
[ -f "${debs[0]}" ] || { cat "$tmp/cpack.log"; fail "cpack made no .deb"; }
deb=${debs[0]}

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2 libsqlite3 fonts-dejavu-core; do
  case "$depends" in *"$lib"*) ;; *) fail "the package does not depend on $lib (Depends: $depends)" ;; esac
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/ramblast usr/share/ramblast/content/scenes/GamePlay.json usr/share/applications/ramblast.desktop \
         usr/share/icons/hicolor/256x256/apps/ramblast.png; do
  [ -e "$root/$f" ] || fail "the package lacks $f"
done
if [ -f "$source/LICENSE" ]; then
  [ -f "$root/usr/share/ramblast/LICENSE" ] || fail "the package lacks the licence"
fi
grep -q '^Exec=ramblast$' "$root/usr/share/applications/ramblast.desktop" || fail "the desktop entry does not start ramblast"

mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
export XDG_DATA_HOME=$tmp/xdg SDL_AUDIODRIVER=dummy
"$root/usr/bin/ramblast" --version | grep -qE '^ramblast [0-9]+\.[0-9]+' || fail "--version prints no version"
"$root/usr/bin/ramblast" --headless --frames 60 --log-level info >"$tmp/run.out" 2>"$tmp/run.err" ||
  { cat "$tmp/run.err"; fail "the installed game did not run"; }
grep -qF "content from '$root/usr/share/ramblast/content'" "$tmp/run.err" ||
  { cat "$tmp/run.err"; fail "the installed game did not read the installed content"; }
grep -q '"frames":60' "$tmp/run.out" || fail "no summary line: $(cat "$tmp/run.out")"
echo "ok: $(basename "$deb") unpacks and runs"
