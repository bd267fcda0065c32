local RED, BLACK = {r = 255, g = 0, b = 0, a = 255}, {r = 0, g = 0, b = 0, a = 255}
writeFile("atlas.xml", [[<TextureAtlas name="rig" imagePath="red.png">
<SubTexture name="glove" x="0" y="0" width="20" height="10"/></TextureAtlas>]])
local RIG = [[<dragonBones name="rig" frameRate="10"><armature name="hero">
<bone name="hand" parent="body"><transform x="40" y="-30"/></bone>
<bone name="body"><transform x="10"/></bone>
<skin><slot name="hand" parent="hand" z="1">
    <display name="glove" type="image"><transform skX="90" skY="90" pX="0" pY="5"/></display></slot>
  <slot name="itself" parent="body"><display name="hero" type="armature"/></slot></skin>
<animation name="walk" duration="10" loop="2"><frame duration="5"/><frame duration="5" event="half"/>
  <timeline name="body"><frame duration="8"><transform x="10"/></frame>
    <frame duration="2" event="step" tweenEasing="NaN"><transform x="90"/></frame></timeline>
  <timeline name="hand"><frame duration="8"><transform x="40" y="-30"/></frame>
    <frame duration="2"><transform x="120" y="-30"/></frame></timeline></animation>
<animation name="jump" duration="10" loop="0" fadeInTime="0.5">
  <timeline name="body"><frame duration="10"><transform x="10" y="-80"/></frame></timeline></animation>
</armature></dragonBones>]]
local factory = db.DBCCFactory:getInstance()
expect(factory:loadDragonBonesData(writeFile("rig.xml", RIG)) and factory:loadTextureAtlas("atlas.xml"))

local function show()
    runningScene():removeAllChildren()
    local node = factory:buildArmatureNode("hero")
    node:setPosition(100, 100)
    runningScene():addChild(node)
    waitFrames()
    return node
end

test("images are drawn on their bones", function()
    local node = show()
    expectEqual({pixelAt(140, 113), pixelAt(140, 135), pixelAt(150, 128)}, {RED, BLACK, BLACK})
    expectNear(node:getInnerBoundingBox(), {x = 35, y = 10, width = 10, height = 20})
    node:getAnimation():gotoAndStop("walk", 0.4)
    waitFrames(2)
    expectEqual({pixelAt(180, 113), pixelAt(140, 113)}, {RED, BLACK})
end)

test("states fade, and higher layers come first", function()
    local node = show()
    local animation, hand = node:getAnimation(), node:getCCSlot("hand")
    expectEqual(animation:gotoAndPlay("missing"), nil)
    animation:gotoAndPlay("walk")
    node:advanceTime(0.4)
    animation:gotoAndPlay("jump")
    node:advanceTime(0.25)
    expectNear(hand:getGlobalPosition(), {x = 60, y = 70})
    node:advanceTime(0.25)
    expectEqual(animation:getState("walk"), nil)
    animation:gotoAndPlay("walk", 0, -1, -1, 1):setWeight(0.25):stop()
    node:advanceTime(0.1)
    expectNear(hand:getGlobalPosition(), {x = 40, y = 90})
end)

test("the fade-out mode chooses the states that a new one displaces", function()
    local animation = show():getAnimation()
    for mode, left in pairs({[0] = {true, true}, [2] = {false, true}, [3] = {false, true}, [4] = {false, false}}) do
        animation:clear()
        for layer = 0, 1 do animation:gotoAndPlay("walk", 0, -1, -1, layer) end
        animation:gotoAndPlay("jump", 0, -1, -1, 0, "legs", mode)
        expectEqual({animation:getState("walk", 0) ~= nil, animation:getState("walk", 1) ~= nil}, left)
    end
end)

test("events arrive in order, through the clock alone", function()
    local clock, heard = db.WorldClock:new(0, 2), {}
    local node = db.DBCCArmatureNode:createWithWorldClock(factory:buildArmature("hero", "rig"), clock)
    runningScene():addChild(node)
    local function hear(event)
        expect(event.armatureNode == node and event.isLastAnimation and event.animationName == "walk")
        table.insert(heard, event.type .. event.frameLabel .. (event.boneName or ""))
    end
    node:registerFrameEventHandler(error)
    node:registerFrameEventHandler(hear)
    node:registerAnimationEventHandler(hear)
    node:getAnimation():gotoAndPlay("walk")
    waitFrames(2, 1)
    expectEqual(heard, {})
    clock:advanceTime(1.5)
    expectEqual(heard, {"1half", "2stepbody", "8", "1half", "2stepbody", "7"})
end)

test("a handler may remove its node, whose armature dies with it", function()
    local node = show()
    local armature, before = node:getArmature(), handlerCount()
    node:registerFrameEventHandler(function(event)
        node:getAnimation():gotoAndPlay("jump")
        node:removeFromParent()
        node:unregisterFrameEventHandler()
    end)
    node:registerAnimationEventHandler(print)
    node:getAnimation():gotoAndPlay("walk")
    waitFrames(3, 0.6)
    expect(tolua.isnull(node) and not pcall(armature.getAnimation, armature))
    expectEqual(handlerCount(), before)
end)

test("bad files and bad calls", function()
    for _, text in ipairs({"", RIG:sub(1, 200), (RIG:gsub('name="body">', 'name="body" parent="hand">'))}) do
        expectEqual(factory:loadDragonBonesData(writeFile("bad.xml", text)), nil)
    end
    expectEqual({factory:loadTextureAtlas("missing.xml"), factory:buildArmatureNode("missing")}, {})
    local bare, slot = db.DBCCArmatureNode:new(), nil
    expectError("has no armature", bare.getAnimation, bare)
    expect(bare:initWithDBCCArmature(db.DBCCArmature:new(nil, nil, nil, nil), nil))
    local node = show()
    slot = node:getCCSlot("hand")
    slot:setChildArmature(node:getArmature())
    slot:setDisplayImage(node)
    expect(slot:getChildArmature() == nil and slot:getCCDisplay() ~= node)
    expectError("'lua_dragonbones_Slot_setDisplay'", slot.setDisplay, slot, node)
    expectError("arguments: 1, was expecting 5 \n", factory.buildArmature, factory, {})
    expectEqual(node:getArmature():removeSlot("hand"), slot)
    collectgarbage()
end)

test("keys switch, hide and tint displays, and child armatures play along", function()
    factory:loadDragonBonesData(writeFile("cart.xml", [[<dragonBones name="cart" frameRate="10">
      <armature name="wheel"><bone name="rim"/><skin><slot name="rim" parent="rim"><display name="glove"/></slot></skin>
        <animation name="roll" duration="10"><timeline name="rim"><frame duration="10"><transform/></frame>
          <frame duration="0"><transform x="50"/></frame></timeline></animation></armature>
      <armature name="cart"><bone name="axle"/><bone name="board"/><skin><slot name="axle" parent="axle">
          <display name="wheel" type="armature"/><display name="glove"/></slot>
        <slot name="board" parent="board"><display name="glove"/></slot></skin>
        <animation name="roll" duration="10"><timeline name="axle"><frame duration="10"/></timeline></animation>
        <animation name="break" duration="10"><timeline name="axle">
          <frame duration="5" displayIndex="1" z="5"><colorTransform aM="0"/></frame><frame duration="5" hide="1"/>
        </timeline></animation></armature></dragonBones>]]))
    local node = factory:buildArmatureNode("cart")
    local axle = node:getCCSlot("axle")
    node:getAnimation():gotoAndPlay("break")
    node:advanceTime(0.1)
    expectEqual({axle:getDisplayIndex(), axle:getCCDisplay():getOpacity(), axle:getZOrder()}, {1, 0, 5})
    node:advanceTime(0.5)
    expect(not axle:isShowDisplay())
    node:getAnimation():gotoAndPlay("roll")
    node:advanceTime(0.5)
    expectEqual({axle:getDisplayIndex(), axle:getZOrder()}, {0, 0})
    expectEqual(axle:getCCDisplay():getLocalZOrder(), 0)  -- As before the key; slots of equal z keep their order.
    expectNear(axle:getCCChildArmature():getCCSlot("rim"):getGlobalPosition(), {x = 25, y = 0})
    expect(factory:getTextureDisplay("glove", "rig", nil))
end)

test("a display's exit handler may dispose of the armature that is dropping it", function()
    local node, old = show(), cc.Node:create()
    local slot = node:getCCSlot("hand")
    slot:setDisplayImage(old)
    old:registerScriptHandler(function(event)
        if event == "exit" then node:getArmature():dispose() end
    end)
    slot:setDisplayImage(cc.Node:create())
    expectEqual(node:getArmature(), nil)
end)

test("armatures that share an animation do not start each other without end", function()
    local outer, inner, spare = factory:buildArmature("hero"), factory:buildArmature("hero"), factory:buildArmature("hero")
    local twin, slot = db.DBCCArmature:new(nil, inner:getAnimation(), nil, nil), spare:removeSlot("hand")
    outer:getSlot("hand"):setChildArmature(inner)
    twin:addBone(spare:getBone("hand"))
    twin:addSlot(slot, "hand")
    slot:setChildArmature(outer)
    outer:getAnimation():gotoAndPlay("walk")
    expect(inner:getAnimation():getIsPlaying())
end)
