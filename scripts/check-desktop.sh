#!/usr/bin/env bash
# Checks the program as a desktop would meet it, from a Release build:
#  1. `cmake --install` into a temporary DESTDIR puts exactly the expected files;
#  2. the desktop entry and the AppStream metainfo pass their validators;
#  3. `cpack -G DEB` makes a package with computed dependencies and those files;
#  4. the installed program answers --version, and started under Xvfb it opens
#     its window with its icon and hands its manual to the desktop from Help > Content.
# With --apt (as root, on a machine of its own such as CI) the package is also
# installed with apt-get and removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --desktop
id=io.github.zanvero.Zanvero
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANVERO_TESTS=OFF >/dev/null
cmake --build "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== install into DESTDIR"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr/local >/dev/null
(cd "$root" && find . \( -type f -o -type l \) | sort) >"$work/installed"
sort >"$work/expected" <<LIST
./usr/local/bin/zanvero
./usr/local/share/applications/$id.desktop
./usr/local/share/icons/hicolor/scalable/apps/$id.svg
./usr/local/share/man/man1/zanvero.1.gz
./usr/local/share/metainfo/$id.metainfo.xml
./usr/local/share/zanvero/zanvero.html
LIST
diff -u "$work/expected" "$work/installed"
echo "installed files: as expected"

echo "== validators"
desktop-file-validate "$root/usr/local/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/local/share/metainfo/$id.metainfo.xml"
zcat "$root/usr/local/share/man/man1/zanvero.1.gz" | grep -q '^\.TH ZANVERO 1'

echo "== Debian package"
rm -f "$build"/zanvero_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zanvero_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends
depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 libqt6svg6 libexiv2-27 qt6-qpa-plugins; do
  grep -q "$needed" <<<"$depends" || { echo "the package does not depend on $needed"; exit 1; }
done
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sort >"$work/packaged"
sed 's|^\./usr/local/|./usr/|' "$work/expected" | diff -u - "$work/packaged"
echo "package $(basename "$deb"): as expected"

echo "== the installed program"
program=$root/usr/local/bin/zanvero
"$program" --version | grep -qx "zanvero $(dpkg-deb --field "$deb" Version)"
scripts/check-started.sh "$program" "$root/usr/local/share/zanvero/zanvero.html"

if [ "${1:-}" = "--apt" ]; then
  echo "== apt-get install and remove"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb" >/dev/null
  /usr/bin/zanvero --version
  test -f "/usr/share/applications/$id.desktop"
  scripts/check-started.sh /usr/bin/zanvero /usr/share/zanvero/zanvero.html
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q zanvero >/dev/null
  ! dpkg-query -L zanvero >/dev/null 2>&1 || { echo "zanvero is still installed"; exit 1; }
  test ! -e /usr/bin/zanvero && test ! -e /usr/share/zanvero
  echo "apt-get install and remove: clean"
fi
echo "desktop checks: passed"
