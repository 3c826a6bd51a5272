#!/usr/bin/env bash
# cpack -G DEB from a Release tree of only the installed programs: the package's control
# fields and contents are right, and unpacked into a scratch root its programs run from there.
set -euo pipefail
tree=$1
source_dir=$VELRA_SOURCE
version=$VELRA_VERSION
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
  >"$scratch/configure.log" || { cat "$scratch/configure.log" >&2; fail "configure"; }
cmake --build "$tree" -j 4 --target velra_installed_programs >"$scratch/build.log" ||
  { tail -30 "$scratch/build.log" >&2; fail "build"; }
deb=$tree/velra_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd "$tree" && cpack -G DEB) >"$scratch/cpack.log" || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
[ -f "$deb" ] || fail "no $deb after cpack: $(ls "$tree"/*.deb 2>/dev/null)"
ok "built $(basename "$deb") in $(($(date +%s) - started)) s"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = velra ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), wanted $version"
[ "$(field Section)" = text ] || fail "Section: $(field Section)"
grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(field Maintainer)" ||
  fail "Maintainer is not a name and an address: $(field Maintainer)"
# Found by dpkg-shlibdeps from what the programs link, not written by hand.
grep -qE '(^|, )libc6 \(>= [0-9.]+\)' <<<"$(field Depends)" || fail "Depends: $(field Depends)"
ok "control: velra $version, section text, maintainer $(field Maintainer), depends $(field Depends)"

programs=(velra)
[ "$VELRA_HAS_PACK_TOOL" = 1 ] && programs+=(velra-pack)
[ "$VELRA_HAS_WINDOW" = 1 ] && programs+=(velra-window)
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
wanted=(./usr/share/velra/pack/velra01.ndx ./usr/share/velra/pack/velra01.dat
  ./usr/share/doc/velra/README.md)
for program in "${programs[@]}"; do
  wanted+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz")
done
for path in "${wanted[@]}"; do
  grep -qxF -- "$path" <<<"$listing" || fail "the package has no $path; it has:
$listing"
done
ok "contents: ${#wanted[@]} files in place, manual pages gzipped"

dpkg -x "$deb" "$scratch/root"
installed=$scratch/root/usr
for program in "${programs[@]}"; do
  [[ $(file -b "$installed/bin/$program") == *", stripped"* ]] || fail "$program is not stripped"
done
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
  if [[ " ${programs[*]} " != *" $program "* ]]; then
    echo "skip $program --version: not built in this tree"
    continue
  fi
  printed=$("$installed/bin/$program" --version 2>&1) || fail "$program --version: $printed"
  grep -qF "$version" <<<"$printed" || fail "$program --version printed '$printed', not $version"
  ok "unpacked $program --version: $printed"
done
