#!/usr/bin/env bash
# Installs the npm packages that DIR/package-lock.json pins into DIR/node_modules (npm ci), unless
# an install newer than package.json and package-lock.json is there already. Used by the editors'
# tests (ctest editors.npm) and by `scripts/dev.sh vsix`. Install scripts are not run: nothing
# the extension, its packaging or its tests use needs one.
set -euo pipefail
dir=$1
stamp=$dir/node_modules/.package-lock.json
if [ -f "$stamp" ] && [ "$stamp" -nt "$dir/package-lock.json" ] && [ "$stamp" -nt "$dir/package.json" ]; then
    echo "npm packages of $dir are installed"
    exit 0
fi
cd "$dir"
npm ci --ignore-scripts --no-audit --no-fund
