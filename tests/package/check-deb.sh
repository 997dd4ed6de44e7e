#!/bin/sh
# Makes the Debian package with CPack (into a temporary folder) and checks
# that it holds exactly the installed files, under /usr, that its
# dependencies name the Qt libraries the program links, that it has no
# maintainer scripts and that its changelog is of its version.
#   check-deb.sh <cpack> <build folder> <update check: ON or OFF> [<library folder>]
set -eu
cpack=$1
build=$2
update=${3:-ON}
libdir=${4:-lib}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
set -- "$work"/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "cpack made no single .deb:"; ls "$work"; exit 1; }
deb=$1
echo "package: $(basename "$deb")"

id=com.riredsoftware.voror
{
  echo /usr/bin/voror
  echo /usr/$libdir/voror/libvoror_network.so
  echo /usr/$libdir/voror/libvoror_print.so
  echo /usr/$libdir/voror/libvoror_webengine.so
  echo /usr/share/applications/$id.desktop
  echo /usr/share/metainfo/$id.metainfo.xml
  echo /usr/share/icons/hicolor/scalable/apps/$id.svg
  for size in 16 24 32 48 64 128 256; do
    echo /usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  done
  echo /usr/share/man/man1/voror.1.gz
  echo /usr/share/doc/voror/copyright
  echo /usr/share/doc/voror/changelog.gz
  echo /usr/share/lintian/overrides/voror
  echo /usr/share/voror/VororHELP.HLP
  echo /usr/share/voror/translations/voror_de.qm
  [ "$update" = OFF ] || echo /usr/share/voror/update.dat
} | sort >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort >"$work/contents"
if ! cmp -s "$work/expected" "$work/contents"; then
  echo "the package's files differ from the expected ones (- expected, + in the package):"
  diff -u "$work/expected" "$work/contents" || true
  exit 1
fi

fail=0
field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6printsupport6 \
           libqt6webenginewidgets6 libqt6svg6; do
  case ", $depends," in
    *", $lib "* | *", $lib,"* | *", $lib:"*) ;;
    *) echo "Depends lacks $lib"; fail=1 ;;
  esac
done
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ "$(field Package)" = voror ] || { echo "Package is $(field Package)"; fail=1; }
[ -n "$version" ] && [ "$(field Version)" = "$version" ] || { echo "Version is $(field Version), not $version"; fail=1; }
[ "$(field Section)" = editors ] || { echo "Section is $(field Section)"; fail=1; }
# Only the control file and the checksums: nothing runs at installation
# (the plugins are private, so no ldconfig).
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v -x -e '' -e control -e md5sums || true)
[ -z "$scripts" ] || { echo "the package has control files beyond control and md5sums: $scripts"; fail=1; }
# The program inside is the built one, and it runs.
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/voror" --version >"$work/version" || { echo "the packaged voror does not run"; fail=1; }
echo "voror --version: $(cat "$work/version")"
# The release notes begin with this version.
top=$(gzip -dc "$work/root/usr/share/doc/voror/changelog.gz" | sed -n '1s/^voror (\([^)]*\)).*/\1/p')
[ "$top" = "$version" ] || { echo "the changelog's latest entry is for \"$top\", not $version"; fail=1; }
exit $fail
