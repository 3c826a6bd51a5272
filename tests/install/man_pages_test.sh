#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every manual page in the source formats without a single warning under both groff and
# mandoc's linter, as man -l would show it.
set -euo pipefail
pages_dir=$1
status=0
count=0
for page in "$pages_dir"/*.1.in; do
  count=$((count + 1))
  name=$(basename "$page" .in)
  groff_out=$(groff -ww -z -man "$page" 2>&1) || true
  mandoc_out=$(mandoc -T lint -W warning "$page" 2>&1) || true
  if [ -n "$groff_out$mandoc_out" ]; then
    echo "FAIL $name:" >&2
    printf '%s\n' "$groff_out" "$mandoc_out" | sed '/^$/d' >&2
    status=1
  else
    echo "ok   $name: no warnings"
  fi
  # The page must render to something a reader can use: its name and its sections.
  rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
    grep -qx "$section" <<<"$rendered" || {
      echo "FAIL $name: no $section section" >&2
      status=1
    }
  done
done
[ "$count" -gt 0 ] || { echo "FAIL no manual pages in $pages_dir" >&2; exit 1; }
exit $status
