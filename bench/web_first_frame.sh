#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# How soon the published page shows its first frame and reaches the menu, in Debian's chromium:
# a first visit, a visit with the service worker's copy, and index.html#KEY to an article,
# each against a blank page loaded in the same run. Figures, not a test.
#   bench/web_first_frame.sh [BUILD_DIR] [RUNS]   (BUILD_DIR: a configured tree, build-test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
runs=${2:-5}
npm_folder=$build/tests/e2e_browser
if [ ! -d "$npm_folder/node_modules/puppeteer-core" ]; then
  echo "web_first_frame: run the e2e.browser test once first; it installs puppeteer-core" >&2
  exit 3
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/velra-pack" web --web "${VELRA_WEB:-$root/build-web/web}" "$root/pack" "$scratch/page" >/dev/null
cp "$root/bench/web_first_frame.mjs" "$npm_folder/"
VELRA_CHROMIUM=${VELRA_CHROMIUM:-/usr/bin/chromium} node "$npm_folder/web_first_frame.mjs" "$scratch/page" "$runs"
