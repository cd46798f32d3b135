#!/bin/sh
# run.sh BIN OUT: the game's flow played by scripts on the fixed step, one trace each in
# OUT (a new player's first launch, the greedy bot's journey through three days, a bonus
# day won and lost, a picture day, a lost day, the last day of the game). Two builds that
# behave alike write byte-identical traces: compare with cmp OUT1/X.trace OUT2/X.trace.
BIN=$1; OUT=$2; HERE=$(dirname "$0")
mkdir -p "$OUT"
run() { # name frames extra...
  name=$1; frames=$2; shift 2
  rm -rf "$OUT/$name.user"
  "$BIN" --headless --uncapped --fixed-step 16 --seed 1 --frames "$frames" --trace "$OUT/$name.trace" \
    --input "$HERE/$name.txt" --user-dir "$OUT/$name.user" "$@" > "$OUT/$name.out" 2>&1
  echo "$name exit $? lines $(wc -l < "$OUT/$name.trace") $(tail -1 "$OUT/$name.trace")"
}
run first-launch 3000 &
run journey 14500 --bot greedy
wait
run bonus 5000 --bot greedy --level 1,4 &
run picture 3000 --bot greedy --level 1,8
wait
run lost 7500 --bot idle --level 1,2 &
run last 3000 --bot greedy --level 8,8 &
run bonus-lost 6000 --bot idle --level 1,4
wait
