#!/usr/bin/env python3
"""package_depends.py CLIENT DEB: runs the client on a game that opens a window, draws system-font text, decodes a
sound and makes a web request, off-screen and then on an X server with the sound library trying its real outputs, and
fails unless every library that the process loaded, linked or opened by name at run time, belongs to a package that
the .deb's Depends bring in, directly or through their own Depends. Each library that the client names in its own file
must be among those loaded, so that one it opens by name only on some path cannot go unchecked."""

import os
import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

GAME = """
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
scene:addChild(cc.Label:createWithSystemFont("text", "sans", 20))
cc.SimpleAudioEngine:getInstance():preloadEffect("click.wav")
local request = cc.XMLHttpRequest:new()
request:retain()
request:registerScriptHandler(function() director:endToLua() end)
request:open("GET", "http://127.0.0.1:9/")
request:send()
director:runWithScene(scene)
director:getScheduler():scheduleScriptFunc(function() director:endToLua() end, 5, false)
"""


def wave(frames):
    data = b"\0\0" * frames
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, 8000, 16000, 2,
                         16, b"data", len(data))
    return header + data


def loader_paths(text):
    """The files that the dynamic loader mapped, from its LD_DEBUG=files,libs output: those found on a search path
    are named by the "trying file" line before their link map, those opened by path by the link map itself."""
    paths = set()
    tried = None
    for line in text.splitlines():
        if match := re.search(r"trying file=(\S+)", line):
            tried = match.group(1)
        elif match := re.search(r"file=(\S+) \[\d+\];\s+generating link map", line):
            paths.add(match.group(1) if "/" in match.group(1) else tried)
        elif match := re.search(r"calling init: (/\S+)", line):
            paths.add(match.group(1))
    return paths - {None}


def x_server():
    """An X server of its own, and its display name."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                              pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as channel:
        number = channel.readline().strip()
    if not number:
        sys.exit("Xvfb did not start")
    return server, ":" + number


def loaded_libraries(client, root, **settings):
    bundle = root / "game"
    if not bundle.exists():
        (bundle / "src").mkdir(parents=True)
        (bundle / "src/main.lua").write_text(GAME)
        (bundle / "click.wav").write_bytes(wave(800))
    output = root / "loader"
    for log in root.glob("loader.*"):
        log.unlink()
    environment = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "ALSOFT_DRIVERS")}
    # What is asked here is what the loader maps. What the libraries of a desktop keep until the end, such as the
    # message bus's, is no finding of a sanitizer build's leak check, and the locks that the sound server's library
    # takes on threads of its own are none of the thread checker's, which cannot see into it.
    leaks = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    races = ":".join(filter(None, [os.environ.get("TSAN_OPTIONS"), "report_bugs=0"]))
    environment.update(LD_DEBUG="files,libs", LD_DEBUG_OUTPUT=str(output), XDG_DATA_HOME=str(root / "data"),
                       XDG_CACHE_HOME=str(root / "cache"), ASAN_OPTIONS=leaks, TSAN_OPTIONS=races, **settings)
    run = subprocess.run([client, str(bundle)], env=environment, capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        sys.exit(f"the client failed ({run.returncode}) with {settings}: {run.stdout}{run.stderr}")
    paths = loader_paths("".join(log.read_text() for log in root.glob("loader.*")))
    if not paths:
        sys.exit(f"the dynamic loader said nothing of what it loaded, with {settings}")
    return paths


def named_libraries(client):
    """The sonames that the client's file holds: those that it links, and those that it opens by name."""
    data = Path(client).read_bytes()
    return {name.decode() for name in re.findall(rb"(?<![\w.+-])lib[\w.+-]*\.so(?:\.\d+)+(?![\w.])", data)}


def owner(path):
    # Merged /usr: the package database may name a library below /lib or below /usr/lib.
    real = os.path.realpath(path)
    for candidate in (path, real, re.sub(r"^/usr/lib/", "/lib/", real), re.sub(r"^/lib/", "/usr/lib/", path)):
        query = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if query.returncode == 0:
            return query.stdout.split(":")[0].split(",")[0].strip()
    return None


def fields(package):
    query = subprocess.run(["dpkg-query", "-W", "-f=${Depends}, ${Pre-Depends}\n${Provides}", package],
                           capture_output=True, text=True)
    if query.returncode != 0:
        return "", ""
    depends, _, provides = query.stdout.partition("\n")
    return depends, provides


def names(relation):
    """The package names of a relation field, every alternative included, without versions or architectures."""
    return {re.split(r"[\s(:]", alternative.strip())[0]
            for clause in relation.split(",") for alternative in clause.split("|") if alternative.strip()}


def closure(depends):
    """The packages that a Depends field brings in on this machine, and the virtual names that they provide."""
    found = set()
    waiting = list(names(depends))
    while waiting:
        package = waiting.pop()
        if package in found:
            continue
        found.add(package)
        relations, provides = fields(package)
        waiting += names(relations)
        found |= names(provides)
    return found


def main():
    client, deb = sys.argv[1:]
    declared = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], capture_output=True, text=True,
                              check=True).stdout
    brought = closure(declared)
    with tempfile.TemporaryDirectory() as folder:
        # Without a sound device the codecs are not opened, so the first run has one that discards what it plays.
        libraries = loaded_libraries(client, Path(folder), SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        server, display = x_server()
        try:
            libraries |= loaded_libraries(client, Path(folder), SDL_VIDEODRIVER="x11", DISPLAY=display)
        finally:
            server.terminate()
            server.wait()
    libraries = sorted(libraries)
    names = {os.path.basename(library) for library in libraries}
    expected = named_libraries(client) | {"libEGL.so.1", "libX11.so.6"}
    if not_loaded := sorted(expected - names):
        sys.exit(f"the client did not load {' '.join(not_loaded)}; it loaded {' '.join(libraries)}")
    if not any(library.endswith("_dri.so") for library in libraries):
        sys.exit(f"the client loaded no GL driver; it loaded {' '.join(libraries)}")
    missing = []
    for library in libraries:
        package = owner(library)
        if package is None or package not in brought:
            missing.append(f"{library} ({package or 'no package'})")
    if missing:
        sys.exit("the package's Depends do not bring in what the client loads: " + ", ".join(missing))
    print(f"{len(libraries)} libraries loaded, each from a package that the Depends bring in")


if __name__ == "__main__":
    main()
