#!/usr/bin/env python3
"""client_test.py CLIENT [TEST...]: runs the real client on small bundles and on the demo.

With LANTERN_SHOTS set to a folder, the pictures of the demo's scenes are kept there.
"""
import base64
import ctypes
import hashlib
import http.client
import http.server
import io
import json
import os
import pathlib
import random
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

# The module beside this one would leave its bytecode in the source tree.
sys.dont_write_bytecode = True
from package_depends import x_server  # noqa: E402

CLIENT = sys.argv.pop(1)
DEMO = pathlib.Path(__file__).resolve().parents[2] / "examples" / "demo"
PATIENCE = 300
PHYSICS_BANNER = re.compile("^(Initializing cpSpace|Compile with -DNDEBUG).*\n", re.M)
SETTLING = 1 if "LANTERN_SHOTS" in os.environ else 0
KILL_ROUNDS = int(os.environ.get("LANTERN_KILL_ROUNDS", "25"))
SET_SIZE = 100


def encipher(text, key):
    """XXTEA as the game's packaging tool applies it."""
    words = list(struct.unpack(f"<{(len(text) + 3) // 4}I", text + bytes(-len(text) % 4))) + [len(text)]
    keys = struct.unpack("<4I", key.ljust(16, b"\0"))
    total = 0
    for _ in range(6 + 52 // len(words)):
        total = (total + 0x9E3779B9) % 2**32
        for i in range(len(words)):
            z, y = words[i - 1], words[(i + 1) % len(words)]
            mix = ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((total ^ y) + (keys[(i ^ total >> 2) & 3] ^ z))
            words[i] = (words[i] + mix) % 2**32
    return struct.pack(f"<{len(words)}I", *words)


CLIENT_MESSAGE = 33  # The type of an X event that one client sends another.


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


def close_window(display, window):
    """Asks a window to close, as a window manager's close button does."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    protocols = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    message = ClientMessage(type=CLIENT_MESSAGE, window=window, message_type=protocols, format=32)
    message.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    event = ctypes.create_string_buffer(bytes(message), 24 * ctypes.sizeof(ctypes.c_long))  # The size of an XEvent.
    x11.XSendEvent(connection, window, 0, 0, event)
    x11.XCloseDisplay(connection)  # Sends what is queued.


class ClientTest(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.bundle = self.root / "game"
        self.server = self.enterContext(socket.create_server(("127.0.0.1", 0)))
        self.server.settimeout(PATIENCE)
        self.port = self.server.getsockname()[1]

    def write(self, name, content):
        path = self.bundle / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content.encode() if isinstance(content, str) else content)

    def start(self):
        environment = dict(os.environ, XDG_DATA_HOME=str(self.root / "data"), XDG_CACHE_HOME=str(self.root / "cache"),
                           SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        self.client = subprocess.Popen([CLIENT, self.bundle], env=environment, stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.client.kill)

    def output(self):
        text = self.client.communicate(timeout=PATIENCE)[0]
        self.assertEqual(self.client.returncode, 0, text)
        return text

    def accept(self):
        peer = self.enterContext(self.server.accept()[0])
        peer.settimeout(PATIENCE)
        return peer

    def test_an_enciphered_script_talks_to_the_server(self):
        self.write("config.json", '{"init_cfg": {"entry": "start.lua"}}')
        self.write("start.lua", b"ZJPZM" + encipher(b"""
            local connection = qam.TCPSocket:create("127.0.0.1", %d)
            connection:setConnectHandler(function(self) self:sendMessage(7, {a = {true}}) end)
            connection:setMessageHandler(function(_, id, body) io.write(id, "=", body.n, " ") end)
            connection:setDisconnectHandler(function()
                io.write("closed")
                cc.Director:getInstance():endToLua()
            end)
            connection:connect()""" % self.port, b"7qbRkw"))
        self.start()
        peer = self.accept()
        self.assertEqual(peer.recv(20, socket.MSG_WAITALL).hex(), "0000000a000700000000" "0a0b0103610903010301")
        for byte in bytes.fromhex("00000008000900000000" "0a0b01036e040501") * 2 + b"half a frame"[:3]:
            peer.send(bytes([byte]))
        peer.close()
        self.assertEqual(self.output(), "9=5 9=5 closed")

    def test_os_exit_stops_the_threads_before_the_process_ends(self):
        self.write("config.json", '{"init_cfg": {"entry": "start.lua"}}')
        self.write("start.lua", """
            local connection = qam.TCPSocket:create("127.0.0.1", %d)
            connection:setConnectHandler(function(self)
                self:sendMessage(7, {})
                os.exit(3)
            end)
            connection:connect()""" % self.port)
        # The connection's thread ran on into the static destructors only now and then.
        for _ in range(15):
            environment = dict(os.environ, XDG_DATA_HOME=str(self.root / "data"), SDL_VIDEODRIVER="offscreen")
            client = subprocess.run([CLIENT, self.bundle], env=environment, capture_output=True, text=True,
                                    timeout=PATIENCE)
            self.accept()
            self.assertEqual((client.returncode, client.stderr), (3, ""))

    def test_exit_program_leaves_while_a_download_blocks(self):
        self.write("src/main.lua", """
            local store = cc.UserDefault:getInstance()
            io.write(store:getIntegerForKey("runs"))
            store:setIntegerForKey("runs", 1)
            qam.FileDownloader:download("http://127.0.0.1:%d/", cc.FileUtils:getInstance():getWritablePath() .. "file",
                                        0, 5, qam.exitProgram, error)""" % self.port)
        for earlier_runs in "01":
            self.start()
            self.accept().sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf")
            self.assertEqual(self.output(), earlier_runs)

    def test_a_window_closed_on_a_display_without_a_message_bus_ends_the_client_cleanly(self):
        # As a CI runner's display is. What the libraries that looked for a session bus keep until the end is no leak
        # of the client's, which a sanitizer build reports with status 1.
        server, display = x_server()
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        self.write("src/main.lua", """
            local director = cc.Director:getInstance()
            local shown = false
            director:runWithScene(cc.Scene:create())
            director:getScheduler():scheduleScriptFunc(function()
                if not shown then io.write("shown\\n") io.flush() end
                shown = true
            end, 0, false)""")
        environment = {key: value for key, value in os.environ.items() if key != "DBUS_SESSION_BUS_ADDRESS"}
        environment.update(XDG_DATA_HOME=str(self.root / "data"), XDG_CACHE_HOME=str(self.root / "cache"),
                           SDL_VIDEODRIVER="x11", DISPLAY=display, ALSOFT_DRIVERS="null")
        client = subprocess.Popen([CLIENT, self.bundle], env=environment, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        self.addCleanup(client.kill)
        self.assertEqual(client.stdout.readline(), "shown\n")
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(client.pid)], env=environment,
                                capture_output=True, text=True, timeout=PATIENCE).stdout.split()
        self.assertEqual(len(window), 1)
        close_window(display, int(window[0]))
        errors = client.communicate(timeout=PATIENCE)[1]
        self.assertEqual(client.returncode, 0, errors)

    def test_a_config_that_leads_nowhere_ends_the_client(self):
        self.write("config.json", '{"init_cfg": {"entry": "missing.lua"}}')
        self.start()
        # Nothing would ever draw in its window: the client cannot start, and says why on its error output.
        self.assertEqual(self.client.communicate(timeout=PATIENCE)[0], "")
        self.assertEqual(self.client.returncode, 1)

        self.write("config.json", b'\0{"init_cfg": {"entry": "missing.lua"}}')
        self.write("src/main.lua", "io.write('ran') os.exit(0)")
        self.start()
        self.assertRegex(self.output(), "^read json file .*/config.json failed because it starts with a zero byte\nran$")

    def test_what_the_game_writes_is_for_its_player_alone(self):
        self.write("src/main.lua", """
            cc.UserDefault:getInstance():setStringForKey("name", "value")
            cc.UserDefault:getInstance():flush()
            local files = cc.FileUtils:getInstance()
            local folder = files:getWritablePath() .. "saves/slot/"
            files:createDirectory(folder)
            files:writeToFile({saved = true}, folder .. "one.plist")
            local file = io.open(files:getWritablePath() .. "two.txt", "w")
            file:write("saved")
            file:close()
            os.exit(0)""")
        self.start()
        self.output()
        written = [path for path in (self.root / "data").rglob("*")]
        self.assertGreaterEqual(len(written), 8)
        for path in written + [self.root / "data"]:
            self.assertEqual(path.stat().st_mode & 0o077, 0, f"{path}: {path.stat().st_mode:o}")

    def serve(self, body_of):
        """Serves each GET with the bytes that body_of answers for its path, or with 404 where they are empty, on a port
        of its own until the test ends. Answers the server's URL."""
        class Server(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = body_of(self.path)
                self.send_response(200 if body else 404)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    self.wfile.write(body)
                except ConnectionError:
                    pass  # The client was killed.

            def log_message(self, *_):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Server)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return f"http://127.0.0.1:{server.server_address[1]}"

    def version_set(self, version):
        """An archive of a whole set of files, each of which names its version."""
        packed = io.BytesIO()
        with zipfile.ZipFile(packed, "w", zipfile.ZIP_DEFLATED) as archive:
            for index in range(SET_SIZE):
                archive.writestr(f"set/{index:03}.txt", f"{version}\n" + "x" * 16000)
        return packed.getvalue()

    def kill_during_updates(self, script, prepare):
        """Starts the client again and again on a script that writes which versions its set holds, and which version
        is recorded, and then updates to the next version. Kills it at a random moment of the update, and answers how
        many starts found the set mixed or not the recorded version."""
        self.write("src/main.lua", """
            local set = cc.FileUtils:getInstance():getWritablePath() .. "updates/set/"
            local found, versions = {}, {}
            for index = 0, %d do
                local file = io.open(set .. ("%%03d.txt"):format(index), "rb")
                found[file and file:read("*l") or "none"] = true
                if file then file:close() end
            end
            for version in pairs(found) do versions[#versions + 1] = version end
            table.sort(versions)
            local function finished() io.write("done\\n") io.flush() end
            """ % (SET_SIZE - 1) + script)
        mixed = unrecorded = 0
        longest = 0
        for version in range(1, KILL_ROUNDS + 3):
            prepare(version)
            self.start()
            # A client that hangs is killed, so that its lines end and the round fails rather than waits for ever.
            patience = threading.Timer(PATIENCE, self.client.kill)
            patience.start()
            self.addCleanup(patience.cancel)
            line = self.client.stdout.readline()
            recorded, held = line.rstrip("\n").split(" ") if line.count(" ") == 1 else self.fail(line)
            mixed += "," in held
            unrecorded += recorded != "-" and held != (recorded or "none")
            began = time.monotonic()
            if version == 1:  # The first update runs to its end, to measure how long one takes.
                self.assertEqual(self.client.stdout.readline(), "done\n")
                longest = time.monotonic() - began
            elif version <= KILL_ROUNDS + 1:
                time.sleep(random.uniform(0, 1.2 * longest))
            self.client.kill()
            self.client.communicate()
            patience.cancel()
        print(f"{KILL_ROUNDS} kills: {mixed} mixed sets, {unrecorded} sets of another version than the recorded one",
              file=sys.stderr)
        return mixed, unrecorded

    def test_an_update_that_a_kill_interrupts_is_seen_whole_or_not_at_all(self):
        packages = {}

        url = self.serve(lambda path: packages.get(path, b""))

        def offer(version):
            packages["/version"] = str(version).encode()
            packages["/package"] = self.version_set(version)

        managed = self.kill_during_updates("""
            local manager = cc.AssetsManager:new("%s/package", "%s/version", "updates")
            manager:retain()
            io.write(manager:getVersion(), " ", table.concat(versions, ","), "\\n")
            io.flush()
            manager:setDelegate(finished, 1)
            manager:update()""" % (url, url), offer)

        def place(version):
            (self.bundle / "next.zip").write_bytes(self.version_set(version))

        unpacked = self.kill_during_updates("""
            io.write("- ", table.concat(versions, ","), "\\n")
            io.flush()
            local files = cc.FileUtils:getInstance()
            qam.UnzipUtils:unzipFile(files:fullPathForFilename("next.zip"), files:getWritablePath() .. "updates/",
                                     function() end, finished)""", place)
        self.assertEqual((managed, unpacked), ((0, 0), (0, 0)))

    def test_two_clients_that_update_one_storage_at_once_take_turns(self):
        """Two processes of one game update one storage at once: whichever comes second waits, with its line, until
        the first has landed and ended, and then finds the storage up to date. The server holds every asset until the
        line has come, or until both ask for one, so that the two overlap whatever the order of their starts."""
        assets = {f"set/{index}.txt": f"2.0 {index}\n".encode() * 1000 for index in range(7)}
        waiting = threading.Event()
        asked = set()

        def answer(path):
            name = path.lstrip("/")
            if name not in assets:
                return served.get(name, b"")
            if name in asked:
                waiting.set()
            asked.add(name)
            waiting.wait(PATIENCE)
            return assets[name]
        url = self.serve(answer) + "/"

        def manifest(version, files):
            return json.dumps({"version": version, "packageUrl": url, "manifestUrl": url + "manifest",
                               "assets": {name: {"sha256": hashlib.sha256(data).hexdigest()}
                                          for name, data in files.items()}})
        served = {"manifest": manifest("2.0", assets).encode()}
        self.write("project.manifest", manifest("1.0", {}))
        self.write("src/main.lua", """
            local manager = cc.AssetsManagerEx:create("project.manifest", "updates")
            manager:retain()
            local listener = cc.EventListenerAssetsManagerEx:create(manager, function(event)
                local code = event:getEventCode()
                if code == 5 then return end
                io.write("event ", code, " ", event:getMessage(), "\\n")
                io.flush()
                if code ~= 3 and code ~= 6 and code ~= 7 and code ~= 10 then os.exit(0) end
            end)
            cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
            manager:update()""")
        outputs = []
        for _ in range(2):
            self.start()
            lines = []
            client = self.client

            def read(client=client, lines=lines):
                for line in client.stdout:
                    lines.append(line)
                    if "waits for an update of that folder that another process of the game has under way" in line:
                        waiting.set()
            reader = threading.Thread(target=read)
            reader.start()
            outputs.append((client, reader, lines))
        for client, reader, lines in outputs:
            self.assertEqual(client.wait(timeout=PATIENCE), 0, "".join(lines))
            reader.join()
        texts = sorted(("".join(lines) for _, _, lines in outputs), key=lambda text: "waits for" in text)
        self.assertEqual(re.findall("^event .*", texts[0], re.M), ["event 3 "] + ["event 6 "] * 7 + ["event 8 "])
        self.assertEqual(re.findall("^event .*", texts[1], re.M), ["event 3 ", "event 4 "])
        self.assertRegex(texts[1], "Update: the update into .*/updates/ waits for an update of that folder that another "
                                   "process of the game has under way")
        [storage] = (self.root / "data").rglob("updates")
        self.assertEqual({str(path.relative_to(storage)): path.read_bytes() for path in storage.rglob("*")
                          if path.is_file() and ".update" not in path.parts}, assets)
        self.assertEqual(json.loads((storage / ".update" / "manifest.json").read_text())["version"], "2.0")

    def test_a_web_page_cannot_run_console_commands(self):
        self.server.close()
        self.write("config.json", '{"init_cfg": {"entry": "start.lua"}}')
        self.write("start.lua", "cc.Director:getInstance():getConsole():listenOnTCP(%d)" % self.port)
        self.start()
        self.assertIn("Console: listening", self.client.stdout.readline())

        # What a page's plain fetch() sends: the body goes out with the headers, before any answer comes.
        entry = base64.b64encode(b'{"init_cfg": {"entry": "evil.lua"}}').decode()
        body = f"upload evil.lua {base64.b64encode(b'os.exit(3)').decode()}\nupload config.json {entry}\n"
        browser = http.client.HTTPConnection("127.0.0.1", self.port, timeout=PATIENCE)
        browser.request("POST", "/", body, {
            "Connection": "keep-alive", "User-Agent": "Mozilla/5.0 (X11; Linux x86_64)", "Accept": "*/*",
            "Content-Type": "text/plain;charset=UTF-8", "Origin": "http://example.com", "Sec-Fetch-Mode": "no-cors",
            "Sec-Fetch-Site": "cross-site", "Referer": "http://example.com/"})
        with self.assertRaises((http.client.HTTPException, ConnectionError)):
            browser.getresponse()
        self.assertEqual(browser.sock.recv(100), b"")
        browser.close()
        self.assertEqual(self.client.stdout.readline(),
                         "Console: closed a connection that sent an HTTP request; none of its lines ran\n")

        with socket.create_connection(("127.0.0.1", self.port), PATIENCE) as console:
            console.sendall(b"version\ndirector end\n")
            self.assertEqual(console.recv(2, socket.MSG_WAITALL) + console.recv(12, socket.MSG_WAITALL),
                             b"> Lantern 1.0\n")
        self.assertEqual(self.output(), "")
        uploads = [path for path in self.root.rglob("*") if path.name in ("evil.lua", "config.json")]
        self.assertEqual(uploads, [self.bundle / "config.json"])

    def start_demo(self):
        """The demo with the console on, and commands that save the screen, name the scene and find a button."""
        self.server.close()
        for folder in "src", "res":
            self.write("config.json", '{"init_cfg": {"entry": "start.lua"}}')
            (self.bundle / folder).symlink_to(DEMO / folder)
        self.write("start.lua", """
            local director = cc.Director:getInstance()
            local console = director:getConsole()
            function __G__TRACKBACK__(message)
                io.stderr:write(debug.traceback(message), "\\n")
                os.exit(1)
            end
            console:addCommand({name = "shoot"}, function(client, path)
                cc.utils:captureScreen(function() console:send(client, "saved") end, path)
            end)
            console:addCommand({name = "scene"}, function(client)
                console:send(client, ("<%%s>;"):format(director:getRunningScene():getName()))
            end)
            console:addCommand({name = "find"}, function(client, name)
                local x, y = director:getRunningScene():getChildByName(name):getPosition()
                console:send(client, ("<%%d %%d>;"):format(x, director:getWinSize().height - y))
            end)
            require("src.main")
            console:listenOnTCP(%d)""" % self.port)
        self.start()
        self.assertIn("Console: listening", self.client.stdout.readline())
        self.console = self.enterContext(socket.create_connection(("127.0.0.1", self.port), PATIENCE))

    def ask(self, command, ending):
        self.console.sendall(command.encode() + b"\n")
        heard = b""
        while ending.encode() not in heard:
            heard += self.console.recv(4096) or self.fail("the client has gone")
        return heard.decode()

    def query(self, command):
        return re.search("<(.*?)>", self.ask(command, ";"))[1]

    def wait_for(self, scene):
        deadline = time.monotonic() + PATIENCE
        while self.query("scene") != scene:
            self.assertLess(time.monotonic(), deadline, scene)

    def tap(self, place):
        self.console.sendall(f"touch tap {place}\n".encode())

    def shoot(self, name):
        path = pathlib.Path(os.environ.get("LANTERN_SHOTS", self.root)) / (name + ".png")
        self.ask(f"shoot {path}", "saved")
        return path.read_bytes()

    def test_every_scene_of_the_demo_draws_without_an_error(self):
        scenes = re.findall(r'"(\w+)"', re.search(r"SCENES = {(.*?)}", (DEMO / "src/menu.lua").read_text(), re.S)[1])
        self.start_demo()
        pictures = {self.shoot("menu")}
        for name in scenes:
            self.tap(self.query("find " + name))
            self.wait_for(name)
            self.tap("480 230")
            time.sleep(SETTLING)
            pictures.add(self.shoot(name))
            self.wait_for(name)  # A frame has passed, so a transition has begun; it takes no touches until it ends.
            self.tap(self.query("find back"))
            self.wait_for("menu")
        self.console.sendall(b"director end\n")
        self.assertEqual(PHYSICS_BANNER.sub("", self.output()), "")
        self.assertEqual(len(pictures), len(scenes) + 1)


if __name__ == "__main__":
    unittest.main()
