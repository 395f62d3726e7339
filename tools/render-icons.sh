#!/bin/sh
# Renders the icon's PNG sizes from its one SVG design into data/icons/, and
# the Windows program's icon from them into ui/win32/kalvorin.ico, where they
# are kept in the repository (so that a build needs no renderer).
# Run it again after changing the SVG. The design sits on a 16-unit grid, so
# every size is a whole multiple of 16 and stays sharp.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh icons
svg=data/icons/io.github.kalvorin.Kalvorin.svg
for size in 16 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "data/icons/$size.png" "$svg"
done
# The sizes Windows asks for; the largest kept as PNG, as Windows reads it.
icotool --create --output ui/win32/kalvorin.ico data/icons/16.png data/icons/32.png data/icons/48.png \
    --raw=data/icons/256.png
echo "rendered: data/icons/{16,32,48,64,128,256}.png, ui/win32/kalvorin.ico"
