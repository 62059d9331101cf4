#!/usr/bin/env bash
# Makes the bundled sample project: pictures drawn with ImageMagick, a short tune
# and a short movie synthesised by ffmpeg, and the project file that names them with two text
# messages and a footer. Every file here comes from this script; run it again to
# remake them (the build must have made tests/tools/make_sample_project).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
maker="$root/${GLOWMERE_BUILD_DIR:-build}/tests/tools/make_sample_project"
[ -x "$maker" ] || { echo "make-sample: build $maker first" >&2; exit 1; }
cd "$here"

# A movie: four seconds of slowly turning colour bands, small enough to keep here.
ffmpeg -loglevel error -y -f lavfi \
    -i "gradients=size=320x180:rate=20:speed=0.03:c0=#102040:c1=#f0a030:c2=#4db6ac:nb_colors=3:seed=3" \
    -t 4 -c:v mpeg4 -b:v 100k -an aurora.avi

# Pictures: a dawn gradient, a plasma cloud, a moon over water (GIF) and a PNG of
# circles that the build turns into a JPEG; the background behind them.
convert -size 800x600 gradient:'#102040-#f0a030' -quality 85 dawn.jpg
convert -seed 7 -size 640x480 plasma:fractal -blur 0x2 -quality 85 plasma.jpg
convert -size 400x300 xc:'#0b1d3a' -fill '#ffd34d' -draw 'circle 200,150 200,60' \
    -fill '#2a7fff' -draw 'rectangle 0,230 400,300' moon.gif
convert -size 480x360 xc:'#1b3b2f' \
    -fill '#e8c547' -draw 'circle 150,180 150,80' \
    -fill '#4db6ac' -draw 'circle 320,150 320,90' \
    -fill '#f06292' -draw 'circle 300,270 300,230' -depth 8 circles.png
convert -size 64x64 gradient:'#000010-#102030' -depth 8 background.png

# Music: eight seconds of a small tune, notes with a soft decay.
notes="261.63 329.63 392.00 523.25 392.00 329.63 293.66 261.63"
expr=""
i=0
for f in $notes; do
    expr+="${expr:+ + }between(t,$i,$((i + 1)))*sin(2*PI*$f*t)*exp(-3*(t-$i))*0.5"
    i=$((i + 1))
done
ffmpeg -loglevel error -y -f lavfi -i "aevalsrc='$expr':s=22050:d=8" -ac 1 -b:a 48k tune.mp3

"$maker" "$here/Glowmere Sample.lvx" --name "Glowmere Sample" --author "The Glowmere project" \
    --description "The sample project that comes with Glowmere" --footer '##DATE $$TIME' \
    --text "Welcome to Glowmere" --text 'A sample show\nmade by the project' \
    --background "$here/background.png" --music "$here/tune.mp3" --movie "$here/aurora.avi" --delay 3 \
    --transition 2 \
    "$here/dawn.jpg" "$here/plasma.jpg" "$here/moon.gif" "$here/circles.png"
