local MAP = [[
<map orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8">
  <tileset firstgid="1" tilewidth="8" tileheight="8">
    <image source="red.png"/>
    <tile id="1"><properties><property name="kind" value="wall"/></properties></tile>
  </tileset>
  <layer name="ground" width="2" height="1"><data><tile gid="2147483650"/></data></layer>
</map>]]
local FIRST, SECOND = {x = 0, y = 0}, {x = 1, y = 0}
local FLIPPED = -2147483648

for name, module in pairs({cc = cc, ccexp = ccexp}) do
    test(name .. " maps answer and change their cells", function()
        local map = module.TMXTiledMap:createWithXML(MAP, "")
        local layer = map:getLayer("ground")
        expectEqual(tolua.type(layer), name .. ".TMXLayer")
        expectEqual(map:getPropertiesForGID(2), {kind = "wall"})
        expectEqual({layer:getTileGIDAt(FIRST)}, {2, 0})
        layer:setTileGID(1, SECOND, FLIPPED)
        expectEqual({layer:getTileGIDAt(SECOND, 0)}, {1, FLIPPED})
        expectEqual(select("#", layer:getTileGIDAt(FIRST, nil)), 0)
        expectError(name .. ".TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n",
                    layer.getTileGIDAt, layer)
        expectError("no such cell", layer.getTileGIDAt, layer, {x = 2, y = 0})
        expectError("2, was expecting 2 \n", layer.setTileGID, layer, {}, FIRST)
    end)

    test(name .. " layers survive without a description", function()
        expectEqual(module.TMXLayer:create(nil, nil, nil), nil)
        local layer = module.TMXLayer:new()
        layer:setLayerSize({width = 3, height = 3})
        layer:setupTiles()
        layer:setTileGID(1, FIRST)
        expectEqual(layer:getTileAt(FIRST), nil)
        runningScene():addChild(layer)
        waitFrames(1)
    end)
end

test("a layer is built from records and given other tiles", function()
    local info = cc.TMXMapInfo:createWithXML(MAP, "")
    expectEqual(info.retain, nil)
    expectEqual(info:getTileProperties(), {["2"] = {kind = "wall"}})
    local layer = cc.TMXLayer:create(info:getTilesets()[1], info:getLayers()[1], info)
    expectError("Table's len equal 0", layer.setTiles, layer, {})
    expectError("fewer tiles than the layer", layer.setTiles, layer, {1})
    layer:setTiles({0, 2})
    layer:setupTiles()
    runningScene():addChild(layer)
    waitFrames(1)
    expectEqual({pixelAt(4, 4).r, pixelAt(12, 4).r}, {0, 255})
end)
