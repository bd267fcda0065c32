#!/usr/bin/env bash
# install.sh BUILD: installs the client built in BUILD into a temporary prefix, runs bundles from there, and packages it.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

fail() {
    echo "$1" >&2
    exit 1
}

# game FOLDER TEXT: a bundle that writes the text and ends.
game() {
    mkdir -p "$1/src"
    printf 'io.write("%s")\ncc.Director:getInstance():endToLua()\n' "$2" >"$1/src/main.lua"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/lantern share/lantern/demo/config.json share/doc/lantern/README.md share/doc/lantern/scripting.md; do
    [[ -f $work/prefix/$file ]] || fail "not installed: $file"
done

# From the path, anywhere, and from a prefix that has moved since, with its own demo as the default.
mv "$work/prefix" "$work/moved"
game "$work/hello" "hello"
[[ $(cd / && PATH=$work/moved/bin:$PATH timeout 60 lantern "$work/hello") == hello ]] || fail "the bundle did not run"
game "$work/moved/share/lantern/demo" "installed demo"
[[ $(cd / && PATH=$work/moved/bin:$PATH timeout 60 lantern) == "installed demo" ]] || fail "not the installed demo"

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null
[[ $(tar -tzf "$work"/packages/lantern-*.tar.gz) == *"/bin/lantern"* ]] || fail "no client in the archive"
depends=$(dpkg-deb -f "$work"/packages/lantern_*.deb Depends)
for package in libsdl2-2.0-0 libcurl4 libavcodec libpango-1.0-0 lua-cjson; do
    [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
[[ $(dpkg-deb -c "$work"/packages/lantern_*.deb) == *" ./usr/bin/lantern"* ]] || fail "no client in the package"
