#!/usr/bin/env bash
# The terminal display in a real terminal: a small program draws coloured
# texts through it in tmux and ends; the pane is read back to see that each
# text stands at its cells in its colours, that nothing outside the terminal
# was drawn, and that the program left the cursor visible, the attributes
# reset and the terminal's settings as they were.
# usage: display_in_tmux.sh DISPLAY_DEMO
set -euo pipefail

demo=$1
if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

socket=vortano-display-$$
work=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
tmux_() { tmux -L "$socket" -f /dev/null -u "$@"; }

failures=0
fail() {
  echo "FAIL [$case]: $1"
  failures=$((failures + 1))
}
# The row of the captured pane shows needle (bytes, escape sequences included).
expect_row() {
  local row=$1 needle=$2 line
  line=$(sed -n "${row}p" <<<"$screen")
  [[ "$line" == *"$needle"* ]] || fail "row $row: wanted $(printf %q "$needle") in $(printf %q "$line")"
}

# Polls until the pane shows the text the shell prints once the demo is over.
wait_for_end() {
  for _ in $(seq 200); do
    tmux_ capture-pane -p -t "$case" | grep -q "FINE" && return 0
    sleep 0.05
  done
  fail "the demo never ended"
  return 1
}

# case width height COLORTERM: runs the demo in a new pane of that size, after
# the shell printed three lines, and captures the pane with its attributes.
run_case() {
  case=$1
  local width=$2 height=$3 colorterm=$4
  local script
  script="printf 'uno\ndue\ntre\n'; COLORTERM=$colorterm $(printf %q "$demo");"
  script+=" printf 'dopo'; stty -a > $(printf %q "$work/$case.stty"); printf ' FINE'; exec sleep 600"
  tmux_ new-session -d -s "$case" -x "$width" -y "$height" "$script"
  wait_for_end || return 0
  screen=$(tmux_ capture-pane -p -e -t "$case")
  plain=$(tmux_ capture-pane -p -t "$case")

  # The demo placed the cursor on row 6 at the end: the shell's text follows
  # there in the terminal's own colours, the cursor shown.
  local after
  after=$(sed -n 6p <<<"$screen" | sed 's/\x1b\[\(0\|39\|49\)m//g')
  [[ "$after" == "dopo FINE"* ]] || fail "text after the end: $(printf %q "$after")"
  [[ $(tmux_ display -p -t "$case" '#{cursor_flag}') == 1 ]] || fail "cursor hidden after the end"
  grep -q -- ' icanon' "$work/$case.stty" || fail "not canonical after the end"
  grep -q -- ' echo ' "$work/$case.stty" || fail "no echo after the end"
  expect_row 1 "VORTANO"
  expect_row 3 "Capacit$(printf '\u00e0')"
  expect_row 2 "$(printf '\u2591\u2592\u2593')"
}

# 80 x 25 is used as it is: the screen is not cleared, and the start position
# comes from the terminal's cursor report.
run_case standard_80x25 80 25 ""
expect_row 1 $'\e[36m\e[40mVORTANO'
expect_row 2 "due"
expect_row 2 $'\e[93m\e[44m'
expect_row 3 $'\e[5m\e[91m'
expect_row 4 "start 4,1"
expect_row 24 $'\e[32m'
expect_row 24 "riga 24"
expect_row 25 $'\e[30m\e[47mriga 25'

# Any other size is cleared to the 80 x 25 model, drawn at the top-left.
run_case truecolour_100x30 100 30 truecolor
expect_row 1 $'\e[38;2;0;170;170m\e[48;2;0;0;0mVORTANO'
expect_row 2 $'\e[38;2;255;255;85m\e[48;2;0;0;170m'
expect_row 3 $'\e[5m\e[38;2;255;85;85m'
expect_row 4 "start 1,1"
expect_row 25 "riga 25"
[[ $(sed -n 2p <<<"$plain") != due* ]] || fail "not cleared"
[[ $(awk 'length > 80' <<<"$plain") == "" ]] || fail "drawn beyond column 80"

# On 24 rows the function-key line is off-screen, and nothing scrolls.
run_case small_80x24 80 24 ""
expect_row 1 $'\e[36m\e[40mVORTANO'
expect_row 24 $'\e[32m'
expect_row 24 "riga 24"
[[ "$plain" != *"riga 25"* ]] || fail "row 25 drawn on a 24-row terminal"

if [ "$failures" -ne 0 ]; then
  echo "display in tmux: $failures failed"
  exit 1
fi
echo "display in tmux: all cases passed"
