writeFile("ui/dial.json", [[{"nodeTree": {"classname": "Widget", "options": {"classname": "Dial", "tag": 4,
    "customProperty": "{\"z\": 0.1234567, \"a\": [1.0, 1234567, \"x/\\n\"]}"}}}]])

test("the loader's arguments and lifetimes", function()
    expectEqual(cc.CSLoader:createNode("a.txt"), nil)
    expectEqual(select("#", cc.CSLoader:createTimeline({})), 0)
    expectError("invalid arguments in function 'lua_engine_csloader_CSLoader_createNode'", cc.CSLoader.createNode, cc.CSLoader, {})
    expectError("cc.CSLoader:createTimeline has wrong number of arguments: 0, was expecting 1\n ", cc.CSLoader.createTimeline, cc.CSLoader)

    local own, text = cc.CSLoader:new(), [[{"nodeTree": {"classname": "Sprite"}}]]
    expectEqual(own:loadNodeWithContent(text), nil)
    own:init()
    expectEqual(tolua.type(own:loadNodeWithContent(text)), "cc.Sprite")
    expectEqual(own:bindCallback("a", "Click", nil, nil), false)

    local shared = cc.CSLoader:getInstance()
    cc.CSLoader:destroyInstance()
    expect(not pcall(shared.getJsonPath, shared))
end)

test("a script's widget class is created once and gets compact JSON", function()
    local created, received = 0
    local older = ccs.CustomGUIReader:create("Dial", function() error("replaced") end, nil)
    local reader = ccs.CustomGUIReader:create("Dial", function()
        created = created + 1
        cc.CSLoader:destroyInstance()
        return ccui.Slider:create()
    end, function(name, widget, json) received = {name, widget:getTag(), json} end)
    older:release()

    expectEqual(tolua.type(cc.CSLoader:createNode("ui/dial.json")), "ccui.Slider")
    expectEqual(created, 1)
    expectEqual(received, {"Dial", 4, [[{"z":0.123457,"a":[1,1234567,"x/\n"]}]]})
    reader:release()
    expectEqual(cc.CSLoader:createNode("ui/dial.json"), nil)
end)

test("a creator that hands out one widget twice makes no loop of parents", function()
    writeFile("ui/loop.json", [[{"nodeTree": {"classname": "Widget", "options": {"classname": "Dial"}, "children": [
        {"classname": "Node", "children": [{"classname": "Widget", "options": {"classname": "Dial"}}]}]}}]])
    local only = ccui.Layout:create()
    local reader = ccs.CustomGUIReader:create("Dial", function() return only end, nil)
    expect(cc.CSLoader:createNode("ui/loop.json") == only)
    expectEqual(only:getChildrenCount(), 0)
    reader:release()
end)

test("only a widget counts as the creator's answer", function()
    for _, answer in ipairs({cc.Node:create(), io.stdout, 7}) do
        local reader = ccs.CustomGUIReader:create("Dial", function() return answer end, nil)
        expectEqual(cc.CSLoader:createNode("ui/dial.json"), nil)
        reader:release()
    end
    expectError("ccs.CustomGUIReader:create has wrong number of arguments: 2, was expecting 3",
        ccs.CustomGUIReader.create, ccs.CustomGUIReader, "Dial", print)
    ccs.CustomGUIReader:create("Kept", print, print)
end)
