test("the preloaded modules", function()
    expectEqual(require("cjson").decode('{"a": [1]}'), {a = {1}})
    local packed = require("zlib").deflate()("text", "finish")
    expectEqual((require("zlib").inflate()(packed)), "text")
    expectEqual(require("lfs").attributes(writeFile("bytes", "a\0b"), "size"), 3)
    expectEqual({HelperFunc.getFileData("bytes"), cc.HelperFunc:getFileData("absent")}, {"a\0b"})
    local files = cc.FileUtils:getInstance()
    expect(files:isDirectoryExist(files:getSupportPath()) and files:getDocumentPath():sub(-1) == "/")
end)

test("pack", function()
    require("pack")
    local cases = {
        {">hH<i", "\255\254\1\2\1\0\0\0", -2, 258, 1},
        {"cb2", "\255\255\1", -1, 255, 1},
        {">fd", "\63\128\0\0\192\0\0\0\0\0\0\0", 1, -2},
        {">L<l", "\128\0\0\0\0\0\0\0\255\255\255\255\255\255\255\255", 2 ^ 63, -1},
        {">zpPa", "a\0\1b\0\1c\0\0\0\0\0\0\0\0", "a", "b", "c", ""},
    }
    for _, case in ipairs(cases) do
        expectEqual(string.pack(case[1], unpack(case, 3)), case[2])
        expectEqual({string.unpack(case[2], case[1])}, {#case[2] + 1, unpack(case, 3)})
    end
    expectEqual({string.unpack("xabc\9", "A3p", 2)}, {5, "abc"})
    expectEqual({string.unpack("a", "b", 99)}, {99})
    expect(not pcall(string.pack, "p", string.rep("x", 256)) and not pcall(string.pack, "?", 1))
end)

test("sqlite", function()
    local sqlite = require("lsqlite3")
    local db = sqlite.open_memory()
    expectEqual(db:exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name); INSERT INTO t VALUES (1, 'one');"), sqlite.OK)
    local insert = db:prepare("INSERT INTO t VALUES (?, :name)")
    insert:bind_names({2, name = "t\0'wo"})
    expectEqual({insert:step(), db:changes(), db:last_insert_rowid()}, {sqlite.DONE, 1, 2})
    insert:reset()
    insert:bind_values(1, nil)
    expectEqual({insert:step(), db:errcode()}, {sqlite.CONSTRAINT, sqlite.CONSTRAINT})

    local rows = {}
    for row in db:rows("SELECT * FROM t WHERE id = 1") do table.insert(rows, row) end
    for row in db:nrows("SELECT name FROM t WHERE id = 2") do table.insert(rows, row) end
    for id, name in db:urows("SELECT id, NULL FROM t") do table.insert(rows, name or id) end
    expectEqual(rows, {{1, "one"}, {name = "t\0'wo"}, 1, 2})

    expectEqual(db:exec("SELECT id FROM t", function(_, _, values) return tonumber(values[1]) end), sqlite.ABORT)
    expectError("from the callback", db.exec, db, "SELECT 1", function() error("from the callback") end)
    expectEqual({db:prepare("nonsense")}, {nil, sqlite.ERROR})
    expect(db:errmsg():find("syntax error"))
    expectEqual(select(2, sqlite.open("/no/such/folder/db")), sqlite.CANTOPEN)

    db:close()
    insert:step()
    insert:finalize()
    expect(not pcall(db.exec, db, "") and not pcall(insert.step, insert))
end)

test("the vector node shows its last shape", function()
    local node = cc.NVGDrawNode:create()
    runningScene():addChild(node)
    node:drawSolidPolygon({{}, {x = 40}, {y = 40}}, 3, {r = 1, a = 1})
    node:setPoints({{x = 100}, {x = 140}, {x = 100, y = 40}}, 99)
    waitFrames()
    expectEqual({pixelAt(5, 5).r, pixelAt(105, 5).r}, {0, 255})
end)
