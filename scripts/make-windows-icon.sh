#!/usr/bin/env bash
# Draws the Windows program icon (src/window/win32/corvalen.ico) from the window's own picture
# in src/window/icon_pixels.cpp, so that the program file and the window show one drawing.
# Run it after changing that picture; needs ImageMagick and Python 3.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - src/window/icon_pixels.cpp "$work/icon.xpm" <<'PY'
import re, sys
source = open(sys.argv[1]).read()
body = re.search(r'kIconPixels\[\] = \{(.*?)\};', source, re.S).group(1)
rows = re.findall(r'"([^"]*)"', body)
with open(sys.argv[2], 'w') as out:
    out.write('/* XPM */\nstatic char *icon[] = {\n')
    out.write(',\n'.join('"%s"' % row for row in rows))
    out.write('\n};\n')
PY
# Whole multiples keep every pixel sharp; the small sizes are what the system shows in lists.
convert "$work/icon.xpm" -filter point -define icon:auto-resize=64,48,32,16 \
  src/window/win32/corvalen.ico
echo "wrote src/window/win32/corvalen.ico"
