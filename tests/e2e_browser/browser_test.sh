#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The page of `velra-pack web` in headless chromium (browser_test.mjs and page_test.mjs do the
# looking).
#   browser_test.sh VELRA_PACK VELRA_SNAPSHOT WEB_FILES NPM_FOLDER PACK_DIR
# Skipped (77) with one line where the browser build or chromium is missing.
set -euo pipefail
velra_pack=$1 snapshot=$2 web=$3 npm_folder=$4 pack=$5
here=$(cd "$(dirname "$0")" && pwd)
for file in index.html velra.js velra.wasm; do
  if [ ! -f "$web/$file" ]; then
    echo "SKIP: no browser build in $web (needs emscripten; scripts/build-web makes it)"
    exit 77
  fi
done
chromium=${VELRA_CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ] || ! command -v npm >/dev/null; then
  echo "SKIP: chromium or npm is missing (scripts/install-deps --tests installs them)"
  exit 77
fi
# puppeteer-core and axe-core from the committed lock file, into the build tree; no browser download.
mkdir -p "$npm_folder"
cp "$here/package.json" "$here/package-lock.json" "$npm_folder/"
if ! cmp -s "$here/package-lock.json" "$npm_folder/node_modules/.velra-lock" 2>/dev/null; then
  (cd "$npm_folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$npm_folder/node_modules/.velra-lock"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$velra_pack" web --web "$web" "$pack" "$scratch/page"
# A second page whose first article rings three bells in its first line.
fixtures="$here/../fixtures"
cp -r "$fixtures/e2e" "$scratch/bell-pack"
sed -i 's/^|08Line 1 of/|08Line 1\x07\x07\x07 of/' "$scratch/bell-pack/velra01.dat"
grep -q $'\x07' "$scratch/bell-pack/velra01.dat" || { echo "FAIL: no bell went into the fixture"; exit 1; }
"$velra_pack" web --web "$web" "$scratch/bell-pack" "$scratch/bell-page" >/dev/null
cp "$here/browser_test.mjs" "$here/page_test.mjs" "$here/page_tools.mjs" "$npm_folder/"
VELRA_CHROMIUM=$chromium node "$npm_folder/browser_test.mjs" "$scratch/page" "$snapshot" "$pack" \
  "$scratch/bell-page"
# The page for every reader: touch, wheel, pixels, text, links, offline, publishing again.
VELRA_CHROMIUM=$chromium node "$npm_folder/page_test.mjs" "$scratch/page" "$snapshot" "$pack" \
  "$velra_pack" "$web"
