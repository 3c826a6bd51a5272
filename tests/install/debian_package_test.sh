#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# cpack -G DEB from a Release tree of only the installed programs: velra's package, and
# velra-window's beside it where that is built; their control fields and contents are right,
# Debian's documents are in each (copyright, changelog.Debian.gz), the programs are hardened
# (PIE, BIND_NOW, no .comment), lintian finds nothing to report where it is installed, and
# unpacked into a scratch root the programs run from there.
set -euo pipefail
tree=$1
source_dir=$VELRA_SOURCE
version=$VELRA_VERSION
# The Maintainer is left at its default (-U drops a cached one), the revision at the first.
revision=1
debian_version=$version-$revision
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok   $*"; }

started=$(date +%s)
cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELRA_TESTS=OFF \
  -DVELRA_BENCH=OFF -DVELRA_FUZZ=OFF -DVELRA_SANITIZE=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -UVELRA_PACKAGE_MAINTAINER -DVELRA_PACKAGE_REVISION=$revision \
  >"$scratch/configure.log" || { cat "$scratch/configure.log" >&2; fail "configure"; }
cmake --build "$tree" -j 4 --target velra_installed_programs >"$scratch/build.log" ||
  { tail -30 "$scratch/build.log" >&2; fail "build"; }
rm -f "$tree"/*.deb
(cd "$tree" && cpack -G DEB) >"$scratch/cpack.log" || { cat "$scratch/cpack.log" >&2; fail "cpack"; }

architecture=$(dpkg --print-architecture)
packages=(velra)
[ "$VELRA_HAS_WINDOW" = 1 ] && packages+=(velra-window)
built=$(find "$tree" -maxdepth 1 -name '*.deb' -printf '%f\n' | sort)
wanted=$(for package in "${packages[@]}"; do echo "${package}_${debian_version}_$architecture.deb"; done | sort)
[ "$built" = "$wanted" ] || fail "cpack made: $built; wanted: $wanted"
ok "built $(echo "$built" | tr '\n' ' ')in $(($(date +%s) - started)) s"
[ "$VELRA_HAS_WINDOW" = 1 ] || echo "skip velra-window's package: not built in this tree"

deb_of() { echo "$tree/${1}_${debian_version}_$architecture.deb"; }
field() { dpkg-deb --field "$(deb_of "$1")" "$2"; }
for package in "${packages[@]}"; do
  [ "$(field "$package" Package)" = "$package" ] || fail "Package: $(field "$package" Package)"
  [ "$(field "$package" Version)" = "$debian_version" ] ||
    fail "$package Version: $(field "$package" Version), wanted $debian_version"
  [ "$(field "$package" Section)" = text ] || fail "$package Section: $(field "$package" Section)"
  grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(field "$package" Maintainer)" ||
    fail "$package Maintainer is not a name and an address: $(field "$package" Maintainer)"
  # Found by dpkg-shlibdeps from what the programs link, not written by hand.
  grep -qE '(^|, )libc6 \(>= [0-9.]+\)' <<<"$(field "$package" Depends)" ||
    fail "$package Depends: $(field "$package" Depends)"
  ok "control: $package $debian_version, section text, depends $(field "$package" Depends)"
done
# Reading in a terminal needs no SDL.
! grep -q libsdl <<<"$(field velra Depends)" || fail "velra depends on SDL: $(field velra Depends)"
if [ "$VELRA_HAS_WINDOW" = 1 ]; then
  depends=$(field velra-window Depends)
  if ! grep -qF "velra (= $debian_version)" <<<"$depends" || ! grep -q 'libsdl2' <<<"$depends"; then
    fail "velra-window should depend on velra $debian_version and SDL2: $depends"
  fi
fi

contents() { # PACKAGE PROGRAM...: the paths each package must hold
  local package=$1 listing path
  shift
  local -a paths=()
  [ "$package" = velra ] && paths+=(./usr/share/velra/pack/velra01.ndx
    ./usr/share/velra/pack/velra01.dat ./usr/share/doc/velra/README.md)
  for program in "$@"; do paths+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"); done
  # Debian's documents, each package its own.
  paths+=("./usr/share/doc/$package/copyright" "./usr/share/doc/$package/changelog.Debian.gz"
    "./usr/share/doc/$package/changelog.gz" "./usr/share/lintian/overrides/$package")
  listing=$(dpkg-deb -c "$(deb_of "$package")" | awk '{print $NF}')
  for path in "${paths[@]}"; do
    grep -qxF -- "$path" <<<"$listing" || fail "$package has no $path; it has:
$listing"
  done
  ok "contents of $package: ${#paths[@]} files in place, manual pages gzipped, copyright and changelog.Debian.gz"
}
velra_programs=(velra)
[ "$VELRA_HAS_PACK_TOOL" = 1 ] && velra_programs+=(velra-pack)
contents velra "${velra_programs[@]}"
[ "$VELRA_HAS_WINDOW" = 1 ] && contents velra-window velra-window

for package in "${packages[@]}"; do dpkg -x "$(deb_of "$package")" "$scratch/root"; done
installed=$scratch/root/usr
for program in "$installed"/bin/*; do
  name=$(basename "$program")
  [[ $(file -b "$program") == *", stripped"* ]] || fail "$name is not stripped"
  # Hardened as Debian's own programs: PIE, relro with BIND_NOW, stack protector, fortified
  # calls, and no .comment section.
  header=$(readelf -h "$program") dynamic=$(readelf -d "$program") sections=$(readelf -S -W "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q 'Type: *DYN (Position-Independent Executable' <<<"$header" || fail "$name is not a PIE: $header"
  grep -qE '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" || fail "$name has no PIE flag"
  grep -qE '\(FLAGS\).*\bBIND_NOW\b' <<<"$dynamic" || fail "$name is not linked with BIND_NOW"
  grep -q 'GNU_RELRO' <<<"$(readelf -l -W "$program")" || fail "$name has no relro segment"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protector"
  grep -qE '__[a-z_]+_chk\b' <<<"$symbols" || fail "$name calls no fortified function"
  ! grep -q '\.comment' <<<"$sections" || fail "$name keeps its .comment section"
done
ok "programs hardened: PIE, BIND_NOW, relro, stack protector, fortify; no .comment"

for package in "${packages[@]}"; do
  doc=$installed/share/doc/$package
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$doc/copyright" || fail "$package's copyright file is not machine-readable: $(head -1 "$doc/copyright")"
  grep -q 'default8x16' "$doc/copyright" || fail "$package's copyright file leaves out the font"
  first=$(zcat "$doc/changelog.Debian.gz" | head -1)
  [ "$first" = "velra ($debian_version) unstable; urgency=medium" ] ||
    fail "$package's changelog.Debian.gz begins '$first'"
  trailer=$(zcat "$doc/changelog.Debian.gz" | grep -m1 '^ -- ')
  [[ $trailer == " -- $(field "$package" Maintainer)  "* ]] ||
    fail "$package's changelog entry is signed '$trailer', not by the Maintainer"
  zcat "$doc/changelog.gz" | cmp -s - "$source_dir/CHANGELOG.md" ||
    fail "$package's changelog.gz is not CHANGELOG.md"
done
ok "copyright (DEP-5, the font included) and changelog.Debian.gz $debian_version in each package"

if command -v lintian >/dev/null; then
  # Every tag it would show, info included; the overridden ones carry their reasons.
  report=$(for package in "${packages[@]}"; do lintian --display-info "$(deb_of "$package")" 2>>"$scratch/lintian.log"; done || true)
  tags=$(grep -E '^[EWI]: ' <<<"$report" || true)
  [ -z "$tags" ] || fail "lintian:
$tags"
  ok "lintian $(lintian --version | awk '{print $2}'): no error, warning or info tag on ${packages[*]}"
else
  echo "skip lintian: not installed (scripts/install-deps --tests installs it)"
fi
cmp -s "$source_dir/pack/velra01.dat" "$installed/share/velra/pack/velra01.dat" ||
  fail "the packaged data file differs from the source's"
zcat "$installed/share/man/man1/velra.1.gz" | sed -n 1p | grep -qF "\"velra $version\"" ||
  fail "velra.1.gz does not carry $version"

# velra takes no command line: run without a terminal, it must say so and end with 1.
status=0
message=$("$installed/bin/velra" </dev/null 2>&1 >/dev/null) || status=$?
if [ "$status" != 1 ] || [ "$message" != "velra: standard input and output must be a terminal" ]; then
  fail "unpacked velra without a terminal: status $status, '$message'"
fi
ok "unpacked velra runs: '$message'"

for program in velra-pack velra-window; do
  if [ ! -e "$installed/bin/$program" ]; then
    echo "skip $program --version: not built in this tree"
    continue
  fi
  printed=$("$installed/bin/$program" --version 2>&1) || fail "$program --version: $printed"
  [ "$printed" = "$program $version" ] || fail "$program --version printed '$printed', not $version"
  ok "unpacked $program --version: $printed"
done
if [ "$VELRA_HAS_PACK_TOOL" = 1 ]; then
  report=$("$installed/bin/velra-pack" check "$installed/share/velra/pack" 2>&1) ||
    fail "unpacked velra-pack check on the packaged pack: $report"
  ok "unpacked velra-pack check on the packaged pack: $(tail -1 <<<"$report")"
fi
# The browser build goes in the package where it was made before the tree was configured:
# the unpacked velra-pack web publishes with it, under this root, without being told where.
if [ "$VELRA_HAS_PACK_TOOL" = 1 ] && [ -f "$source_dir/build-web/web/velra.wasm" ]; then
  for name in index.html sw.js velra.js velra.wasm; do
    cmp -s "$source_dir/build-web/web/$name" "$installed/share/velra/web/$name" ||
      fail "the package's browser build lacks or differs in $name"
  done
  report=$("$installed/bin/velra-pack" web "$installed/share/velra/pack" "$scratch/page" 2>&1) ||
    fail "unpacked velra-pack web: $report"
  grep -qF "(from $installed/share/velra/web)" <<<"$report" ||
    fail "unpacked velra-pack web did not take the packaged browser build: $report"
  ok "unpacked velra-pack web publishes with the packaged browser build: $report"
else
  echo "skip the packaged browser build: scripts/build-web has not made one"
fi
