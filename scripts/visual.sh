#!/usr/bin/env bash
# Screenshots of the host window under a real X server (xvfb-run): every
# example position, every page. Each picture must have the window's size and
# must not be blank. Then the sketch gallery (<output folder>/sketch), each
# picture not blank. Usage: scripts/visual.sh [build dir] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$(mktemp -d /tmp/grum-visual.XXXXXX)}
mkdir -p "$out"
grum="$build/bin/grum"
[ -x "$grum" ] || { echo "not built: $grum" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run missing (scripts/setup.sh installs xvfb)" >&2; exit 2; }
# One X server for all pictures.
if [ -z "${GRUM_VISUAL_INNER:-}" ]; then
  exec env GRUM_VISUAL_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build" "$out"
fi

# A private home with the program's data, so no settings of this machine count.
home=$(mktemp -d /tmp/grum-visual-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/share" "$home/tmp"
cp -r "$build/share/grum/." "$home/share/"

# A PNG with more than one colour; "window": also the window's size.
check_png() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
path, kind = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
w, h, depth, ctype = struct.unpack('>IIBB', data[16:26])
# The window opens 1100 x 720, wider when its widest page needs it.
if kind == 'window' and (w < 1100 or h != 720):
    sys.exit(f'{path}: {w} x {h}, not the window size (1100 or wider) x 720')
# A picture of one colour compresses to a handful of distinct bytes once
# inflated (filter bytes and that colour); a window has many.
pos, idat = 8, b''
while pos < len(data):
    n, tag = struct.unpack('>I4s', data[pos:pos + 8])
    if tag == b'IDAT':
        idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
if len(set(raw)) < 16:
    sys.exit(f'{path}: blank')
PY
}

status=0
pages=6   # the pages of the module's input dialog (pre-text ... results)
for example in examples/*.tkx; do
  name=$(basename "$example" .tkx)
  cp "$example" "$home/$name.tkx"
  # Calculated with its report, so the report page has something to show.
  HOME="$home" GRUM_HOME="$home" "$grum" report "$home/$name.tkx" >/dev/null
  for tab in $(seq 0 $((pages - 1))); do
    png="$out/${name}_tab${tab}.png"
    if ! HOME="$home" GRUM_HOME="$home" QT_QPA_PLATFORM=xcb \
        "$grum" edit "$home/$name.tkx" --tab "$tab" --screenshot "$png" --quit 2>"$out/${name}_tab${tab}.log"; then
      echo "FAIL $png: grum edit failed" >&2
      status=1
      continue
    fi
    if ! check_png "$png" window; then
      status=1
      continue
    fi
    echo "ok   $png"
  done
done

# The sketch gallery: the sketch library's tests draw every family of
# sketches and bodies into <build dir>/sketch_gallery (PNG and SVG); the
# pictures are made afresh, checked and copied to <output folder>/sketch.
sketches="$build/bin/test_sketch"
if [ ! -x "$sketches" ]; then
  echo "FAIL sketch gallery: not built: $sketches" >&2
  status=1
else
  rm -rf "$build/sketch_gallery"
  mkdir -p "$out/sketch"
  if ! "$sketches" >"$out/sketch/test_sketch.log" 2>&1; then
    echo "FAIL sketch gallery: test_sketch failed (see $out/sketch/test_sketch.log)" >&2
    status=1
  fi
  count=0
  for picture in "$build/sketch_gallery"/*.png; do
    [ -e "$picture" ] || continue
    png="$out/sketch/$(basename "$picture")"
    cp "$picture" "$png"
    cp "${picture%.png}.svg" "${png%.png}.svg" 2>/dev/null || true
    count=$((count + 1))
    if ! check_png "$png" any; then
      status=1
      continue
    fi
    echo "ok   $png"
  done
  if [ "$count" -eq 0 ]; then
    echo "FAIL sketch gallery: no picture in $build/sketch_gallery" >&2
    status=1
  fi
fi
exit $status
