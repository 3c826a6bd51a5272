#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real velra-pack as a writer runs it on the shipped pack: unpack into a source folder,
# build it back to the same bytes, render an article to a PNG, and the exit codes of the
# failures a writer meets. Arguments: the program and the shipped pack's folder.
set -euo pipefail
program=$(realpath "$1")
shipped=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/cli_checks.sh"

expect_exit 0 "unpack the shipped pack" "$program" unpack "$shipped" "$scratch/src"
[ -f "$scratch/src/order" ] && [ -f "$scratch/src/story.txt" ] || fail "no order or story.txt"
grep -q '^title: the night caller' "$scratch/src/story.txt" || fail "story.txt has no title line"
expect_exit 0 "build it again" "$program" build "$scratch/src" "$scratch/built"
for file in velra01.ndx velra01.dat; do
  cmp -s "$scratch/built/$file" "$shipped/$file" || fail "$file does not come back byte for byte"
done
tail -n 1 "$scratch/err" | grep -q '^check: 0 errors' || fail "build's check: $(tail -n 1 "$scratch/err")"
ok "unpack then build gives the shipped pack byte for byte, checked"

expect_exit 1 "unpack into a folder that is not empty" "$program" unpack "$shipped" "$scratch/src"
grep -q 'not empty' "$scratch/err" || fail "no reason given: $(cat "$scratch/err")"
ok "unpack never writes over a folder"

printf 'title: price: 5 €\n' >"$scratch/src/welcome.txt"
expect_exit 1 "a character code page 437 lacks" "$program" build "$scratch/src" "$scratch/bad"
grep -q "^$scratch/src/welcome.txt:1:" "$scratch/err" || fail "no place: $(cat "$scratch/err")"
[ ! -e "$scratch/bad" ] || fail "a failed build wrote files"
ok "a bad character is an error at its place and nothing is written"

expect_exit 0 "render a picture" "$program" render "$shipped" rows21 "$scratch/rows21.png"
[ "$(head -c 8 "$scratch/rows21.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "rows21.png is not a PNG"
expect_exit 2 "render a key the pack lacks" "$program" render "$shipped" nosuch "$scratch/x.png"
expect_exit 1 "render where nothing can be written" "$program" render "$shipped" rows21 \
  "$scratch/no/such/folder/x.png"
ok "render writes a PNG, and says why when it cannot"

[ "$failures" -eq 0 ] || exit 1
