#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real velra-pack as a writer runs it on ANSI art: import the test pieces into a source
# folder, build it and check it, write each article back with render --ans, and import that
# again; and the exit codes of the failures a writer meets. When ansilove is installed, its
# picture of the written file has the height and width of render's PNG. Arguments: the program
# and the folder of the test pieces.
set -euo pipefail
program=$(realpath "$1")
pieces=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/cli_checks.sh"

mkdir "$scratch/src" "$scratch/again"
cd "$scratch/src"
: >order
for piece in colours cursor approximations narrow; do
  expect_exit 0 "import $piece" "$program" import --color=never "$pieces/$piece.ans"
  [ -f "$piece.txt" ] || fail "import $piece wrote no $piece.txt"
  grep -q "add \"$piece\" to the source folder's order file" "$scratch/out" ||
    fail "import $piece does not say what to do next: $(cat "$scratch/out")"
  echo "$piece" >>order
done
grep -q '^title: Colours of the canal$' colours.txt || fail "the SAUCE title is not the title"
grep -q '^author: ochre9$' colours.txt || fail "the SAUCE author is not the author"
grep -q '^title: cursor$' cursor.txt || fail "without SAUCE the file's name is not the title"
ok "import writes KEY.txt with the SAUCE title and author, and says to add it to order"

expect_exit 0 "import approximations again under another key" "$program" import --color=never \
  --key approx2 "$pieces/approximations.ans"
for rule in blink bright-background colour-depth glyph-substitute; do
  grep -q "^$pieces/approximations.ans:[0-9]*:[0-9]*: warning: .*\[$rule\]$" "$scratch/err" ||
    fail "no $rule warning at its place: $(cat "$scratch/err")"
done
rm approx2.txt
ok "what velra cannot show is a warning at the file's line and column"

expect_exit 0 "build the imported art" "$program" build --color=never . "$scratch/pack"
grep -q 'check: 0 errors' "$scratch/err" "$scratch/out" ||
  fail "build's check finds errors: $(cat "$scratch/err")"
ok "imported art builds and checks without errors"

for piece in colours cursor approximations narrow; do
  expect_exit 0 "render --ans $piece" "$program" render --ans "$scratch/pack" "$piece" \
    "$scratch/$piece.ans"
  tail -c 128 "$scratch/$piece.ans" | head -c 7 | grep -q SAUCE00 || fail "$piece.ans has no SAUCE record"
  grep -q $'\r$' "$scratch/$piece.ans" || fail "$piece.ans has no CR LF"
  (cd "$scratch/again" && expect_exit 0 "import $piece.ans" "$program" import "$scratch/$piece.ans")
done
# Art velra shows whole comes back as the same article; the rest as the same screens.
for piece in cursor narrow; do
  cmp -s "$piece.txt" "$scratch/again/$piece.txt" ||
    fail "$piece does not come back the same: $(diff "$piece.txt" "$scratch/again/$piece.txt" | head -5)"
done
grep -q '^title: Colours of the canal$' "$scratch/again/colours.txt" ||
  fail "render --ans does not name the title in its SAUCE record"
ok "render --ans writes ANSI art with a SAUCE record, which imports back to the same article"

if command -v ansilove >/dev/null; then
  expect_exit 0 "render the PNG" "$program" render "$scratch/pack" colours "$scratch/colours.png"
  ansilove -q -b 9 -o "$scratch/ansilove.png" "$scratch/colours.ans" >/dev/null
  size() { od -An -tu1 -j16 -N8 "$1" | tr -s ' ' | sed 's/^ //'; }
  [ "$(size "$scratch/colours.png")" = "$(size "$scratch/ansilove.png")" ] ||
    fail "ansilove's picture is $(size "$scratch/ansilove.png"), render's $(size "$scratch/colours.png")"
  ok "ansilove draws the written file as large as render's picture"
fi

expect_exit 1 "import over an article source" "$program" import "$pieces/cursor.ans"
grep -q 'is there already' "$scratch/err" || fail "no reason given: $(cat "$scratch/err")"
expect_exit 2 "import with a key that is no file name" "$program" import --key '../x' \
  "$pieces/cursor.ans"
expect_exit 2 "import a file that is not there" "$program" import "$scratch/none.ans"
printf '\x1b[31m\x1b[2J' >"$scratch/empty.ans"
expect_exit 1 "import a file that draws nothing" "$program" import "$scratch/empty.ans"
[ ! -e empty.txt ] || fail "an empty piece was written"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$scratch/picture.png"
expect_exit 1 "import a PNG image" "$program" import "$scratch/picture.png"
grep -q 'picture.png is a PNG image, not ANSI art' "$scratch/err" ||
  fail "a PNG is not named as one: $(cat "$scratch/err")"
[ ! -e picture.txt ] || fail "a PNG image was imported"
expect_exit 2 "render --ans with no file" "$program" render --ans "$scratch/pack" cursor
ok "import and render --ans refuse what they cannot do (an image too), writing nothing"

exit $((failures > 0))
