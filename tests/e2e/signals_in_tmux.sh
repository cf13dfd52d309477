#!/bin/sh
# A signal from outside must leave the terminal as it found it: each ending
# signal is sent to a program holding its tmux pane raw with the cursor
# hidden, and the same pane then shows its settings back and the cursor.
# Usage: signals_in_tmux.sh RAW_MODE_HOLDER
set -u
command -v tmux >/dev/null 2>&1 || exit 77
holder=$1
dir=$(mktemp -d)
failures=0
trap 'for s in "$dir"/tmux-*.sock; do tmux -S "$s" kill-server 2>/dev/null; done; rm -rf "$dir"' EXIT

tmux_() { tmux -S "$socket" -f /dev/null "$@"; }
fail() { echo "FAIL ($name): $*"; failures=$((failures + 1)); }
wait_for_file() {
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.05; done
  return 1
}
has_flag() { grep -Eq "(^| )$1( |;|\$)" "$2"; }

for case in TERM:143 HUP:129 INT:130 QUIT:131; do
  name=${case%%:*}
  expected=${case#*:}
  # A server of its own per case: a server whose last session has just been
  # killed is still exiting and refuses the next one.
  socket="$dir/tmux-$name.sock"
  rm -f "$dir/pid" "$dir/status" "$dir/stty"
  tmux_ new-session -d -s "$name" -x 80 -y 25 \
    "ulimit -c 0; '$holder' '$dir/pid'; echo \$? > '$dir/status.tmp'; stty -a > '$dir/stty'; mv '$dir/status.tmp' '$dir/status'; sleep 30"
  if ! wait_for_file "$dir/pid"; then
    fail "the holder did not start"
    continue
  fi
  tty=$(tmux_ display -p -t "$name" '#{pane_tty}')
  stty -a -F "$tty" > "$dir/stty_raw"
  has_flag -icanon "$dir/stty_raw" && has_flag -echo "$dir/stty_raw" || fail "terminal not raw"
  [ "$(tmux_ display -p -t "$name" '#{cursor_flag}')" = 0 ] || fail "cursor not hidden"

  kill -s "$name" "$(cat "$dir/pid")"
  if ! wait_for_file "$dir/status"; then
    fail "the holder did not end"
    continue
  fi
  [ "$(cat "$dir/status")" = "$expected" ] || fail "exit status $(cat "$dir/status"), not $expected"
  has_flag icanon "$dir/stty" || fail "icanon not restored"
  has_flag echo "$dir/stty" || fail "echo not restored"
  has_flag isig "$dir/stty" || fail "isig not restored"
  [ "$(tmux_ display -p -t "$name" '#{cursor_flag}')" = 1 ] || fail "cursor still hidden"
  tmux_ kill-server 2>/dev/null
done

[ "$failures" -eq 0 ]
