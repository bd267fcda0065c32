#!/usr/bin/env bash
# command-line.sh LANTERN: checks the client's options, its refusals and its answer to signals.
set -euo pipefail
lantern=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bundle"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache SDL_VIDEODRIVER=offscreen

fail() {
    echo "$1" >&2
    exit 1
}

# refuses STATUS TEXT COMMAND...: the command must end at once with the status and one line that holds the text.
refuses() {
    local status=0
    timeout 60 "${@:3}" 2>"$work/error" || status=$?
    ((status == $1)) || fail "status $status from ${*:3}"
    [[ $(wc -l <"$work/error") == 1 && $(<"$work/error") == *"$2"* ]] || fail "unclear: $(<"$work/error")"
}

# Until it has become the client, the child is a shell, which catches signals too.
catches_sigterm() {
    [[ /proc/$1/exe -ef $lantern ]] && (((0x$(awk '/^SigCgt/ { print $2 }' "/proc/$1/status") >> 14) & 1))
}

for option in --help -h; do
    [[ $("$lantern" $option) == "Usage: lantern [BUNDLE]"* ]] || fail "no help for $option"
done
[[ $("$lantern" --version) == Lantern* ]] || fail "no version"
refuses 2 "unknown option" "$lantern" --frobnicate
refuses 2 "too many arguments" "$lantern" "$work/bundle" more
refuses 1 "$work/missing" "$lantern" "$work/missing"
# A bundle without its entry script cannot start, and opens no window that would wait for nothing.
refuses 1 "the entry script src/main.lua is not found in the bundle $work/bundle" "$lantern" "$work/bundle"
printf '{"init_cfg": {"entry": "../main.lua"}}' >"$work/bundle/config.json"
refuses 1 "the entry script ../main.lua is not run: its name leads out of the bundle" "$lantern" "$work/bundle"
rm "$work/bundle/config.json"

# A script that fails keeps its window, as a game whose first scene failed to load would.
mkdir "$work/bundle/src"
echo 'error("no scene")' >"$work/bundle/src/main.lua"
refuses 1 "OpenGL ES" env SDL_VIDEODRIVER=dummy "$lantern" "$work/bundle"

for signal in INT TERM; do
    env --default-signal=INT "$lantern" "$work/bundle" >/dev/null &
    until catches_sigterm $!; do
        kill -0 $!
        sleep 0.05
    done
    kill -$signal $!
    wait $! || fail "SIG$signal gave status $?"
done
