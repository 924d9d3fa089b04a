#!/usr/bin/env bash
# Prints the browser build's download: each file as stored and gzipped.
set -euo pipefail
dir=${1:-build-web}
total=0
for f in index.html berm.js berm.wasm berm.data; do
  [ -f "$dir/$f" ] || continue
  raw=$(stat -c %s "$dir/$f")
  gz=$(gzip -9 -c "$dir/$f" | wc -c)
  total=$((total + gz))
  printf 'web: %-10s %10d bytes, %10d gzipped\n' "$f" "$raw" "$gz"
done
awk -v t="$total" 'BEGIN { printf "web: download   %10d bytes gzipped (%.2f MB)\n", t, t / 1048576 }'
