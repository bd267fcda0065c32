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

# refuses TEXT COMMAND...: the command must fail with one line that holds the text.
refuses() {
    ! "${@:2}" 2>"$work/error" || fail "accepted: ${*:2}"
    [[ $(wc -l <"$work/error") == 1 && $(<"$work/error") == *"$1"* ]] || fail "unclear: $(<"$work/error")"
}

# Until it has become the client, the child is a shell, which catches signals too.
catches_sigterm() {
    [[ /proc/$1/exe -ef $lantern ]] && (((0x$(awk '/^SigCgt/ { print $2 }' "/proc/$1/status") >> 14) & 1))
}

[[ $("$lantern" --help) == "Usage: lantern [BUNDLE]"* ]] || fail "no help"
[[ $("$lantern" --version) == Lantern* ]] || fail "no version"
refuses "unknown option" "$lantern" --frobnicate
refuses "$work/missing" "$lantern" "$work/missing"
refuses "OpenGL ES" env SDL_VIDEODRIVER=dummy "$lantern" "$work/bundle"

for signal in INT TERM; do
    env --default-signal=INT "$lantern" "$work/bundle" &
    until catches_sigterm $!; do
        kill -0 $!
        sleep 0.05
    done
    kill -$signal $!
    wait $! || fail "SIG$signal gave status $?"
done
