#!/usr/bin/env bash
# Packs the portable zip: $build/TQAnalysis-win64.zip with TQAnalysis/tqan.exe, Data/ with the
# samples and an empty Results/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

step "Packing $build/TQAnalysis-win64.zip"
stage=$build/package/TQAnalysis
rm -rf "$build/package" "$build/TQAnalysis-win64.zip"
mkdir -p "$stage/Results"
$triplet-strip -o "$stage/tqan.exe" "$build/bin/tqan.exe"
cp -r "$root/samples" "$stage/Data"
(cd "$build/package" && zip -qr "$build/TQAnalysis-win64.zip" TQAnalysis)
echo "Windows build: $build/TQAnalysis-win64.zip"
