#!/usr/bin/env bash
# tools.sh SOURCE: checks that the tools of the tree in SOURCE refuse what they do not take before doing anything, and
# what tools/bench and tools/install-packages tell a newcomer, in copies of them beside made-up builds and packages.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

fail() {
    echo "$1" >&2
    exit 1
}

# refuses TEXT COMMAND...: the command must fail with status 2 and one line on stderr that holds the text, and print
# nothing else.
refuses() {
    local status=0
    "${@:2}" >"$work/out" 2>"$work/error" || status=$?
    ((status == 2)) || fail "status $status from ${*:2}: $(<"$work/error")"
    [[ ! -s $work/out && $(wc -l <"$work/error") == 1 && $(<"$work/error") == *"$1"* ]] ||
        fail "unclear from ${*:2}: $(<"$work/out") $(<"$work/error")"
}

# Each of these would have built, installed, formatted or fuzzed something with its argument ignored.
cd "$source"
refuses "Usage: tools/bench [NAME...]" tools/bench --help
refuses "Usage: tools/build [--tests] [PRESET [TARGET...]]" tools/build --help
refuses "PRESET is one of: release sanitize thread fuzz" tools/build no-such-preset
refuses "Usage: tools/format [--check]" tools/format --help
refuses "Usage: tools/format [--check]" tools/format --check --check
for arguments in --help "all soon" "all 10 more" --jobs "--jobs 0 all" "--jobs all 10" "all --jobs 2"; do
    refuses "Usage: tools/fuzz [--jobs N] [TARGET] [SECONDS]" tools/fuzz $arguments
done
refuses "Usage: tools/install-packages [--tests]" tools/install-packages --help
refuses "Usage: tools/install-packages [--tests]" tools/install-packages --tests more
refuses "Usage: tools/run [BUNDLE]" tools/run --help
refuses "Usage: tools/run [BUNDLE]" tools/run one two
refuses "Usage: tools/test [PRESET [CTEST OPTION...]]" tools/test --help
refuses "PRESET is one of: release sanitize thread" tools/test fuzz
refuses "Usage: tools/tidy [FILE...]" tools/tidy --help
refuses "Usage: tools/tidy [FILE...]" tools/tidy engine/no-such-file.cpp

# tree NAME TOOL...: a copy of the tools in its own tree.
tree() {
    mkdir -p "$work/$1/tools"
    for tool in "${@:2}"; do cp "$source/tools/$tool" "$work/$1/tools/"; done
    chmod -R a+rX "$work/$1"
    echo "$work/$1"
}

# A wrong name or a missing bundle is refused before anything is installed, configured or built: in a tree whose
# tools/install-packages and cmake only say that they ran.
names=$(tree names build test run fuzz presets)
cp "$source/CMakePresets.json" "$names/"
mkdir -p "$names/fuzz" "$work/names-bin"
cp "$source"/fuzz/*Targets.cpp "$names/fuzz/"
(cd "$source" && find . \( -path ./build -o -path ./.git \) -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) \
    -exec cp --parents {} "$names/" \;)
for stub in "$names/tools/install-packages" "$work/names-bin/cmake"; do
    printf '#!/bin/sh\necho "$0 $*" >>"%s/ran"\n' "$work" >"$stub"
    chmod +x "$stub"
done
stubbed=(env PATH="$work/names-bin:$PATH")
refuses "PRESET is one of: release sanitize thread fuzz" "${stubbed[@]}" "$names/tools/build" --tests no-such-preset
refuses "PRESET is one of: release sanitize thread" "${stubbed[@]}" "$names/tools/test" fuzz
refuses "there is no target no-such-target;" "${stubbed[@]}" "$names/tools/build" release -l 15 lantern no-such-target
# A target of another preset, or of the tests without --tests, would not be there once configured either.
refuses "tools/build: fuzzer is built by the fuzz preset" "${stubbed[@]}" "$names/tools/build" --tests release fuzzer
refuses "tools/build: app_tests is built with --tests: tools/build --tests release app_tests" "${stubbed[@]}" \
    "$names/tools/build" release app_tests
refuses "TARGET is all or one of: amf3 archive armature" "${stubbed[@]}" "$names/tools/fuzz" no-such-target 5
refuses "tools/run: there is no bundle folder at $work/none" "${stubbed[@]}" "$names/tools/run" "$work/none"
[[ ! -e $work/ran ]] || fail "before refusing a name, the tools ran: $(<"$work/ran")"
# What the CMake files declare passes, whatever ninja's options stand between the names.
"${stubbed[@]}" "$names/tools/build" --tests release -l 15 lantern -j 4 app_tests fuzz_seeds all tests/app/app_tests \
    >/dev/null
[[ $(tail -1 "$work/ran") == *" -- -l 15 lantern -j 4 app_tests fuzz_seeds all tests/app/app_tests" ]] ||
    fail "tools/build did not build the targets named: $(<"$work/ran")"
"${stubbed[@]}" "$names/tools/build" --tests fuzz fuzzer >/dev/null
[[ $(tail -1 "$work/ran") == *"cmake --build --preset fuzz "*" -- fuzzer" ]] || fail "tools/build did not build fuzzer"

# tools/test lists each skipped test with the words of its skip, after ctest's own closing lines, which stay whole, and
# ends as ctest did. The stub of ctest writes the report it is asked for, as ctest does for two skips and a pass.
skips=$(tree skips test presets)
cp "$source/CMakePresets.json" "$skips/"
printf '#!/bin/sh\n' >"$skips/tools/build"
mkdir -p "$work/skips-bin"
cat >"$work/skips-bin/ctest" <<'STUB'
#!/usr/bin/env bash
while (($#)) && [[ $1 != --output-junit ]]; do shift; done
mkdir -p "$(dirname "$2")"
cat >"$2" <<'REPORT'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite tests="3" failures="0" skipped="2">
	<testcase name="NginxTest.Serves" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>[ RUN      ] NginxTest.Serves
tests/a/NginxTest.cpp:9: Skipped
nginx: [emerg] unknown directive &quot;gzip_static&quot; in /tmp/n/nginx.conf:21
and a second line
Google Test trace:
tests/a/NginxTest.cpp:7: https
[  SKIPPED ] NginxTest.Serves (9 ms)
</system-out>
	</testcase>
	<testcase name="ATest.Passes" status="run"><system-out>[  PASSED  ] 1 test.</system-out></testcase>
	<testcase name="ATest.SaysNothing" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>tests/a/ATest.cpp:3: Skipped

[  SKIPPED ] ATest.SaysNothing (0 ms)
</system-out>
	</testcase>
</testsuite>
REPORT
printf '100%% tests passed, 0 tests failed out of 3\n\nThe following tests did not run:\n'
printf '\t  1 - NginxTest.Serves (Skipped)\n\t  3 - ATest.SaysNothing (Skipped)\n'
exit 8
STUB
chmod -R a+rx "$skips" "$work/skips-bin"
status=0
PATH="$work/skips-bin:$PATH" "$skips/tools/test" release >"$work/out" 2>"$work/error" || status=$?
expected=$'100% tests passed, 0 tests failed out of 3\n\nThe following tests did not run:\n'
expected+=$'\t  1 - NginxTest.Serves (Skipped)\n\t  3 - ATest.SaysNothing (Skipped)\n\nSkipped, and why:\n'
expected+=$'\tNginxTest.Serves: nginx: [emerg] unknown directive "gzip_static" in /tmp/n/nginx.conf:21\n'
expected+=$'\t    and a second line\n\tATest.SaysNothing: no reason given'
((status == 8)) && [[ $(<"$work/out") == "$expected" && ! -s $work/error ]] ||
    fail "two skipped tests, and tools/test gave status $status and said: $(<"$work/out") $(<"$work/error")"

# tools/fuzz runs every target, as many at a time as it is told and one at a time otherwise, and a target that fails
# fails the run and shows the end of its log, where the report is. The stub fuzzer waits, for each target, until as
# many have started as are to run at once, and reports a fault in the target "two".
fuzz=$(tree fuzz fuzz)
mkdir -p "$fuzz/fuzz" "$fuzz/build/fuzz/fuzz"
echo '{"one", readOne}, {"two", readTwo}, {"three", readThree},' >"$fuzz/fuzz/ReadTargets.cpp"
printf '#!/bin/sh\n' >"$fuzz/tools/build"
cat >"$fuzz/build/fuzz/fuzz/fuzzer" <<'STUB'
#!/usr/bin/env bash
[[ $# != 0 ]] || { printf 'one\ntwo\nthree\n' && exit; }
target=${1#--target=}
mkdir -p "$STARTED/all" "$STARTED/now" && touch "$STARTED/all/$target" "$STARTED/now/$target"
(($(ls "$STARTED/now" | wc -l) <= AT_ONCE)) || { echo "more than $AT_ONCE at once" && exit 1; }
for ((i = 0; i < 3000; ++i)); do
    (($(ls "$STARTED/all" | wc -l) >= AT_ONCE)) && break
    sleep 0.1
done
rm "$STARTED/now/$target"
[[ $target == two ]] && { echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow" && exit 1; }
echo "Done 7 runs in 1 second(s)"
STUB
chmod -R a+rx "$fuzz"
AT_ONCE=1 STARTED=$work/started-alone "$fuzz/tools/fuzz" one 1 >"$work/out" ||
    fail "one target alone failed: $(<"$work/out")"
[[ $(<"$work/out") == "one: Done 7 runs in 1 second(s)" ]] || fail "one target alone: $(<"$work/out")"
status=0
AT_ONCE=2 STARTED=$work/started "$fuzz/tools/fuzz" --jobs 2 all 1 >"$work/out" || status=$?
((status == 1)) && grep -qxF "one: Done 7 runs in 1 second(s)" "$work/out" &&
    grep -qxF "three: Done 7 runs in 1 second(s)" "$work/out" && grep -qx "two: FAILED, see .*" "$work/out" &&
    grep -qxF "    ==1==ERROR: AddressSanitizer: heap-buffer-overflow" "$work/out" ||
    fail "three targets two at a time, one failing, gave status $status and said: $(<"$work/out")"

# tools/bench names the benchmarks that are built when asked for another, and says to build them when there are none.
bench=$(tree bench bench)
mkdir -p "$bench/build/release/bench"
status=0
"$bench/tools/bench" sprites 2>"$work/error" || status=$?
((status == 1)) && [[ $(<"$work/error") == *"build them first: tools/build --tests release"* ]] ||
    fail "no benchmarks built, and tools/bench said: $(<"$work/error")"
for name in sprites text; do
    printf '#!/bin/sh\necho "met %s"\n' "$name" >"$bench/build/release/bench/${name}_benchmark"
    chmod +x "$bench/build/release/bench/${name}_benchmark"
done
status=0
"$bench/tools/bench" sprite 2>"$work/error" || status=$?
((status == 1)) && [[ $(<"$work/error") == "tools/bench: no benchmark sprite; the benchmarks built are sprites text" ]] ||
    fail "a wrong name, and tools/bench said: $(<"$work/error")"
[[ $("$bench/tools/bench" text) == *$'Summary\nmet text' ]] || fail "tools/bench did not run the benchmark named"
# A missed target is only printed, while a program that fails or crashes fails the run once the others have run. The
# libraries' own words of their debug builds are kept, each with whose it is.
printf '#!/bin/sh\necho "MISSED missed"\n' >"$bench/build/release/bench/missed_benchmark"
printf '#!/bin/sh\necho "met exits"\nexit 3\n' >"$bench/build/release/bench/exits_benchmark"
printf '#!/bin/sh\nkill -SEGV $$\n' >"$bench/build/release/bench/crashes_benchmark"
printf '#!/bin/sh\nexit 255\n' >"$bench/build/release/bench/aborts_benchmark"
cat >"$bench/build/release/bench/debug_benchmark" <<'STUB'
#!/bin/sh
echo "***WARNING*** Library was built as DEBUG. Timings may be affected." >&2
echo "Initializing cpSpace - Chipmunk v7.0.3 (Debug Enabled)"
echo "Compile with -DNDEBUG defined to disable debug mode and runtime assertion checks"
STUB
chmod +x "$bench"/build/release/bench/*_benchmark
"$bench/tools/bench" missed text >"$work/out" || fail "a missed target failed tools/bench: $(<"$work/out")"
[[ $(<"$work/out") == *$'Summary\nMISSED missed\nmet text' ]] || fail "a missed target, and tools/bench said: $(<"$work/out")"
status=0
"$bench/tools/bench" >"$work/out" 2>"$work/error" || status=$?
summary=$'Summary\nmet exits\nMISSED missed\nmet sprites\nmet text\n'
summary+=$'FAILED aborts: exit status 255\nFAILED crashes: killed by SIGSEGV\nFAILED exits: exit status 3'
((status == 1)) && [[ $(<"$work/out") == *"$summary" ]] ||
    fail "a program that exits 3 and one that crashes gave status $status and: $(<"$work/out") $(<"$work/error")"
# The crash is told by the summary alone, without the shell's own line of it.
[[ ! -s $work/error ]] || fail "beside its summary, tools/bench said: $(<"$work/error")"
while read -r line; do
    grep -qxF "$line" "$work/out" || fail "the libraries' debug lines, as tools/bench showed them: $(<"$work/out")"
done <<'LINES'
***WARNING*** Library was built as DEBUG. Timings may be affected. [Debian's Google Benchmark, not the benchmarks]
Initializing cpSpace - Chipmunk v7.0.3 (Debug Enabled) [Debian's Chipmunk, on both sides of its ratio]
Compile with -DNDEBUG defined to disable debug mode and runtime assertion checks [Debian's Chipmunk's]
LINES

# tools/tidy shows only the diagnostics of what clang-tidy prints, without its colours, each once, and fails where there
# are any or where clang-tidy failed. The stub of run-clang-tidy prints $SAID and ends with $STATUS.
tidy=$(tree tidy tidy)
printf '#!/bin/sh\n' >"$tidy/tools/build"
mkdir -p "$tidy/build/release/CMakeFiles/standard_headers.dir" "$work/tidy-bin"
touch "$tidy/build/release/CMakeFiles/standard_headers.dir/cmake_pch.hxx"
echo '[]' >"$tidy/build/release/compile_commands.json"
printf '#!/bin/sh\nprintf "%%b" "$SAID"\nexit "$STATUS"\n' >"$work/tidy-bin/run-clang-tidy"
chmod -R a+rx "$tidy" "$work/tidy-bin"
# tidy_says STATUS OUTPUT SAID [RUN_STATUS]: what tools/tidy says and its status when run-clang-tidy says SAID.
tidy_says() {
    local status=0
    SAID=$3 STATUS=${4:-0} PATH="$work/tidy-bin:$PATH" "$tidy/tools/tidy" >"$work/out" 2>&1 || status=$?
    [[ $status == "$1" && $(<"$work/out") == "$2" ]] ||
        fail "when run-clang-tidy said $3, tools/tidy gave status $status and said: $(<"$work/out")"
}
command="clang-tidy-14 --use-color -p=/tmp/x -quiet /src/engine/A.cpp\n"
counted="\033[0m696 warnings generated.\nSuppressed 695 warnings (695 in non-user code).\n"
tidy_says 0 "" "$command$counted"
# A warning in a header that two files read, in colour, and the command of the second file as another version names it.
warning="\033[1m/src/engine/A.h:3:5: \033[0m\033[0;1;35mwarning: \033[0mcopied [performance-x]\033[0m\n"
warning+="    A a = b;\n    ^\n/src/engine/A.h:2:1: note: declared here\n"
shown=$'/src/engine/A.h:3:5: warning: copied [performance-x]\n    A a = b;\n    ^\n'
shown+="/src/engine/A.h:2:1: note: declared here"
tidy_says 1 "$shown" "$command$warning${counted}clang-tidy -p=/tmp/x /src/engine/B.cpp\n$warning$counted"
error="/src/engine/A.cpp:1:1: error: unknown type name 'x' [clang-diagnostic-error]"
stopped="Error while processing /src/engine/A.cpp."
tidy_says 1 "$error"$'\n'"$stopped" "$command$error\n1 error generated.\n$stopped\n" 1
tidy_says 1 "Unable to run clang-tidy." "Unable to run clang-tidy.\n" 1

# tools/install-packages, for a user who is not root, on a system where one package is missing. The stubs of dpkg and
# apt log what they are asked to do; sudo, where it is there, runs what it is given.
packages=$(tree packages install-packages)
printf 'g++\nfile\n' >"$packages/tools/packages.txt"
stubs=$work/stubs
mkdir -p "$stubs/with-sudo" "$stubs/without-sudo" "$stubs/refusing-sudo" "$stubs/password-less-sudo"
for bin in "$stubs/with-sudo" "$stubs/without-sudo" "$stubs/refusing-sudo" "$stubs/password-less-sudo"; do
    for command in bash dirname grep env cmp mkdir cp true; do ln -s "$(type -P $command)" "$bin/$command"; done
    printf '#!/bin/sh\n[ "$3" = file ] && echo not-installed || echo installed\n' >"$bin/dpkg-query"
    printf '#!/bin/sh\necho "apt-get $*" >>"%s/log"\n' "$work" >"$bin/apt-get"
done
# As sudo is for a user who gives the password when sudo -v asks it.
printf '#!/bin/sh\n[ "$1" = -n ] && exit 1\n[ "$1" = -v ] && exit\necho "sudo $1" >>"%s/log"\nexec "$@"\n' "$work" \
    >"$stubs/with-sudo/sudo"
printf '#!/bin/sh\necho "Sorry, user may not run sudo." >&2\nexit 1\n' >"$stubs/refusing-sudo/sudo"
# As sudo is for a user of the group sudo with a password-less rule of its own: -v still wants the password, which
# no terminal gives, while every command runs without one.
cat >"$stubs/password-less-sudo/sudo" <<STUB
#!/bin/sh
[ "\$1" = -v ] && echo "sudo: a terminal is required to read the password" >&2 && exit 1
[ "\$1" = -n ] && shift
echo "sudo \$1" >>"$work/log"
exec "\$@"
STUB
chmod -R a+rx "$stubs"
touch "$work/log" && chmod a+w "$work/log"
as_user=()
((EUID != 0)) || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

status=0
"${as_user[@]}" env -i PATH="$stubs/without-sudo" "$packages/tools/install-packages" 2>"$work/error" || status=$?
((status == 1)) && [[ $(wc -l <"$work/error") == 1 && $(<"$work/error") == "Missing Debian packages: file. "* ]] ||
    fail "without sudo, tools/install-packages gave status $status and said: $(<"$work/error")"
[[ $(<"$work/error") == *"su -c '$packages/tools/install-packages'"* ]] || fail "no way to install: $(<"$work/error")"
[[ ! -s $work/log ]] || fail "without sudo, tools/install-packages ran $(<"$work/log")"

# The command of that line runs the same tool in a tree whose path has a space, its argument kept.
spaced=$(tree "a tree" install-packages)
cp "$packages/tools/packages.txt" "$spaced/tools/"
touch "$spaced/tools/test-packages.txt" "$spaced/tools/npm-packages.txt"
"${as_user[@]}" env -i PATH="$stubs/without-sudo" "$spaced/tools/install-packages" --tests 2>"$work/error" || true
eval "advised=$(sed -n "s/.* su -c \('.*'\), or with sudo .*/\1/p" "$work/error")"
"${as_user[@]}" env -i PATH="$stubs/without-sudo" bash -c "$advised" 2>"$work/again" || true
[[ $(<"$work/again") == "$(<"$work/error")" && $advised == *" --tests" ]] ||
    fail "tools/install-packages advised su -c ${advised@Q}, which said: $(<"$work/again")"

# A sudo that refuses this user leaves the same way to install them, and apt untried.
status=0
"${as_user[@]}" env -i PATH="$stubs/refusing-sudo" "$packages/tools/install-packages" 2>"$work/error" || status=$?
advice="*Missing Debian packages: file. *su -c '$packages/tools/install-packages'*"
((status == 1)) && [[ $(<"$work/error") == $advice ]] ||
    fail "with a sudo that refuses, tools/install-packages gave status $status and said: $(<"$work/error")"
[[ ! -s $work/log ]] || fail "with a sudo that refuses, tools/install-packages ran $(<"$work/log")"

for sudo in with-sudo password-less-sudo; do
    : >"$work/log"
    "${as_user[@]}" setsid -w env -i PATH="$stubs/$sudo" "$packages/tools/install-packages" </dev/null >/dev/null ||
        fail "$sudo, tools/install-packages failed"
    [[ $(<"$work/log") == *"sudo apt-get"*"apt-get install -y -qq --no-install-recommends file" ]] ||
        fail "$sudo, tools/install-packages ran $(<"$work/log")"
done

# Root, installing the packages for another user's tree, leaves its build folder to that user.
if ((EUID == 0)); then
    printf 'git\n' >"$packages/tools/test-packages.txt"
    printf 'ws@8.23.0\n' >"$packages/tools/npm-packages.txt"
    printf '#!/bin/sh\necho "npm $*" >>"%s/log"\n' "$work" >"$stubs/without-sudo/npm"
    chmod a+rx "$stubs/without-sudo/npm"
    chown -R nobody "$packages"
    : >"$work/log"
    env -i PATH="$stubs/without-sudo" "$packages/tools/install-packages" --tests >/dev/null
    [[ ! -e $packages/build && $(<"$work/log") == "apt-get update -qq"$'\n'"apt-get install"*" file" ]] ||
        fail "root, for another user's tree, ran $(<"$work/log") and left $(ls "$packages")"
fi
