#!/usr/bin/env bash
# install.sh BUILD: installs the client built in BUILD into a temporary prefix, runs bundles from there, and packages it:
# a lintian-clean .deb whose Depends cover what the client loads, and an archive that names the packages it needs.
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
for file in bin/lantern share/games/lantern/demo/config.json share/doc/lantern/README.md share/doc/lantern/copyright \
    share/doc/lantern/changelog.gz share/man/man1/lantern.1.gz; do
    [[ -f $work/prefix/$file ]] || fail "not installed: $file"
done
# The README's links lead to the documents installed beside it.
for link in $(grep -oE '\]\([^):#]+\)' "$work/prefix/share/doc/lantern/README.md" | sed 's/^](//; s/)$//'); do
    [[ -f $work/prefix/share/doc/lantern/$link ]] || fail "the installed README links to $link, which is not there"
done

# The manual names the README where the install put it, and every setting of the environment that the README has.
# seeAlso: the file that the compressed manual page on the input names under SEE ALSO, as it shows.
seeAlso() {
    gzip -dc | sed -n '/^\.SH SEE ALSO/{n;s/^\.I //p}' | sed 's/\\-/-/g; s/\\e/\\/g'
}
[[ $(seeAlso <"$work/prefix/share/man/man1/lantern.1.gz") == "$work/prefix/share/doc/lantern/README.md" ]] ||
    fail "the manual does not name the README installed: $(seeAlso <"$work/prefix/share/man/man1/lantern.1.gz")"
environment=$(gzip -dc "$work/prefix/share/man/man1/lantern.1.gz" | sed -n '/^\.SH ENVIRONMENT/,/^\.SH/p')
for setting in $(sed -n 's/^| \(.*\) | environment | .*/\1/p' "$work/prefix/share/doc/lantern/README.md" |
    grep -oE '`[A-Z_]+' | tr -d '`'); do
    [[ $environment == *"$setting"* ]] || fail "the manual leaves out $setting, which the README has"
done

# From the path, anywhere, and from a prefix that has moved since, with its own demo as the default.
mv "$work/prefix" "$work/moved"
game "$work/hello" "hello"
[[ $(cd / && PATH=$work/moved/bin:$PATH timeout 300 lantern "$work/hello") == hello ]] || fail "the bundle did not run"
game "$work/moved/share/games/lantern/demo" "installed demo"
[[ $(cd / && PATH=$work/moved/bin:$PATH timeout 300 lantern) == "installed demo" ]] || fail "not the installed demo"
# Installed where the writable folders are, as with the prefix ~/.local, no bundle holds a game's saves.
cmake --install "$build" --prefix "$work/data" >/dev/null
game "$work/data/share/games/lantern/demo" "saved"
[[ $(cd / && timeout 300 "$work/data/bin/lantern") == saved ]] || fail "the demo did not run from the data home"
[[ -z $(find "$work/data/share/games" -name documents) ]] || fail "a save folder inside an installed bundle"

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null
[[ $(tar -tzf "$work"/packages/lantern-*.tar.gz) == *"/bin/lantern"* ]] || fail "no client in the archive"
depends=$(dpkg-deb -f "$work"/packages/lantern_*.deb Depends)
for package in libsdl2-2.0-0 libcurl4 libavcodec libpango-1.0-0 lua-cjson; do
    [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
[[ $(dpkg-deb -c "$work"/packages/lantern_*.deb) == *" ./usr/bin/lantern"* ]] || fail "no client in the package"
[[ $(dpkg-deb -f "$work"/packages/lantern_*.deb Recommends) == *fonts-wqy-microhei* ]] || fail "no CJK font recommended"
# The package's manual names the README where the package puts it; the archive's, where it lies in the tree.
deb=$(echo "$work"/packages/lantern_*.deb)
named=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man1/lantern.1.gz | seeAlso)
[[ $named == /usr/share/doc/lantern/README.md && $(dpkg-deb -c "$deb") == *" .$named"* ]] ||
    fail "the package's manual names $named"
archive=$(echo "$work"/packages/lantern-*.tar.gz)
named=$(tar -xOzf "$archive" --wildcards '*/share/man/man1/lantern.1.gz' | seeAlso)
[[ $named == share/doc/lantern/README.md && $(tar -tzf "$archive") == *"/$named"* ]] ||
    fail "the archive's manual names $named"

# One version: the package's, the archive's and the client's own.
version=$(dpkg-deb -f "$work"/packages/lantern_*.deb Version)
[[ $("$build/lantern" --version) == "Lantern $version" ]] || fail "the client is not version $version"
[[ -f $work/packages/lantern-$version-$(uname -m).tar.gz ]] || fail "no archive of version $version"

# The archive names the packages that it needs, the libraries that the client links among them, in a line for root that
# installs what the .deb depends on and recommends.
readme=$(tar -xOzf "$work"/packages/lantern-*.tar.gz --wildcards '*/README')
for package in libsdl2-2.0-0 libegl1 libgl1 libgl1-mesa-dri lua-cjson fonts-wqy-microhei; do
    [[ $readme == *" $package"* ]] || fail "the archive's README does not name $package: $readme"
done
[[ $readme == *"as root"* && $readme != *sudo\ apt* ]] || fail "the archive's README does not install as root: $readme"
listed=$(sed -n 's/^  apt install //p' <<<"$readme" | tr ' ' '\n' | sort)
fields=$(dpkg-deb -f "$work"/packages/lantern_*.deb Depends Recommends | sed 's/^[A-Za-z]*: //')
packaged=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$fields" | sort -u)
[[ $listed == "$packaged" ]] || fail "the archive's README installs $listed, the .deb needs $packaged"

"$(dirname "$0")/package_depends.py" "$build/lantern" "$work"/packages/lantern_*.deb >/dev/null
# The address sanitizer's build links without PIE on purpose.
allowed=()
! grep -q '^LANTERN_SANITIZERS:STRING=.*address' "$build/CMakeCache.txt" || allowed=(--suppress-tags hardening-no-pie)
lint=$(lintian --fail-on error,warning "${allowed[@]}" "$work"/packages/lantern_*.deb 2>&1) || fail "lintian: $lint"
