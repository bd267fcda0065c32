#!/usr/bin/env python3
"""package_depends.py CLIENT DEB: runs the client on a game that opens a window, draws system-font text, decodes a
sound and makes a web request, and fails unless every library that the process loaded, linked or opened by name at
run time, belongs to a package that the .deb's Depends bring in, directly or through their own Depends."""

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


def loaded_libraries(client, root):
    bundle = root / "game"
    (bundle / "src").mkdir(parents=True)
    (bundle / "src/main.lua").write_text(GAME)
    (bundle / "click.wav").write_bytes(wave(800))
    environment = dict(os.environ, LD_DEBUG="files", LD_DEBUG_OUTPUT=str(root / "loader"),
                       XDG_DATA_HOME=str(root / "data"), XDG_CACHE_HOME=str(root / "cache"),
                       SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    run = subprocess.run([client, str(bundle)], env=environment, capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        sys.exit(f"the client failed ({run.returncode}): {run.stdout}{run.stderr}")
    text = "".join(log.read_text() for log in root.glob("loader.*"))
    return sorted(set(re.findall(r"calling init: (/\S+)", text)))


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
        libraries = loaded_libraries(client, Path(folder))
    for expected in ("libEGL", "libpango-1.0", "libavcodec", "libcurl", "_dri.so"):
        if not any(expected in library for library in libraries):
            sys.exit(f"the client did not load {expected}; it loaded {' '.join(libraries)}")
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
