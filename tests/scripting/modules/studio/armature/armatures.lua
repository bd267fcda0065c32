local RIG = [[{
  "armature_data": [{"name": "rig", "version": 1.2, "bone_data": [
    {"name": "hip", "display_data": [{"name": ""}]}, {"name": "leg", "parent": "hip", "x": 5}]}],
  "animation_data": [{"name": "rig", "mov_data": [{"name": "kick", "dr": 11, "lp": false, "mov_bone_data": [
    {"name": "hip", "frame_data": [{"fi": 0}, {"fi": 4, "x": 40, "evt": "hit"}]}]}]}]}]]

local function manager() return ccs.ArmatureDataManager:getInstance() end

local function showRig()
    writeFile("rig.json", RIG)
    manager():addArmatureFileInfo("rig.json")
    local rig = ccs.Armature:create("rig")
    runningScene():addChild(rig)
    return rig
end

test("events reach their handlers, which go with the armature", function()
    local before = handlerCount()
    local rig, seen = showRig(), {}
    local animation = rig:getAnimation()
    animation:setMovementEventCallFunc(function() error("replaced") end)
    animation:setMovementEventCallFunc(function(sender, kind, name) table.insert(seen, {sender, kind, name}) end)
    animation:setFrameEventCallFunc(function(bone, name, key, reached)
        table.insert(seen, {bone:getName(), name, key, reached})
        animation:setFrameEventCallFunc("nothing")
    end)
    animation:play("kick")
    waitSeconds(0.3)
    expectEqual(seen, {{rig, 0, "kick"}, {"hip", "hit", 4, 4}, {rig, 1, "kick"}})
    expectNear(rig:getBoneDic().leg:getNodeToArmatureTransform()[13], 45)
    expectEqual(tolua.type(rig:getBone("hip"):getDisplayRenderNode()), "ccs.Skin")
    expectEqual(rig:getBone("hip"):getDisplayManager():getDecorativeDisplayList(), {})
    expectEqual(animation.retain, nil)

    rig:removeFromParent()
    waitFrames(2)
    expectEqual(handlerCount(), before)
end)

test("loading in the background reports and lets the handler go", function()
    local before, shares = handlerCount(), {}
    local function report(share) table.insert(shares, share) end
    writeFile("later.json", (RIG:gsub("rig", "later")))
    manager():addArmatureFileInfoAsync("later.json", report)
    manager():addArmatureFileInfoAsync("no.png", "no.plist", "missing.json", report)
    waitUntil(function() return #shares == 2 end)
    manager():addArmatureFileInfoAsync("later.json", report)
    expectEqual(shares, {0.5, 1, 1})
    expectEqual(manager():getAnimationDatas().later:getMovementCount(), 1)
    waitFrames()
    expectEqual(handlerCount(), before)
end)

test("a rig can be put together by hand", function()
    local boneData, track = ccs.BoneData:create(), ccs.MovementBoneData:create()
    local movement, animation, armature = ccs.MovementData:create(), ccs.AnimationData:create(), ccs.ArmatureData:create()
    boneData:addDisplayData(ccs.SpriteDisplayData:create())
    armature:addBoneData(boneData)
    track:addFrameData(ccs.FrameData:create())
    movement:addMovementBoneData(track)
    animation:addMovement(movement)
    manager():addArmatureData("made", armature)
    manager():addAnimationData("made", animation)
    expectEqual({boneData:getDisplayData(1), track:getFrameData(-1)}, {})

    local made = ccs.Armature:create("made", nil)
    made:getAnimation():playWithIndexes({0})
    local bone = made:getBone("")
    expectEqual(bone:getDisplayRenderNodeType(), 0)
    bone:addDisplay(ccs.ArmatureDisplayData:create(), 0)
    expectEqual(bone:getChildArmature():getParentBone(), bone)
    bone:addDisplay(nil, 0)
    expectEqual(bone:getDisplayRenderNodeType(), 3)
end)

test("a playing bone can be initialised again", function()
    local rig = showRig()
    rig:getAnimation():play("kick")
    rig:getBone("hip"):init("hip")
    waitSeconds(0.3)
    expectEqual(rig:getBone("hip"):getNodeToArmatureTransform()[13], 0)
end)

test("wrong calls raise their own texts", function()
    local rig = showRig()
    local hip, animation = rig:getBone("hip"), rig:getAnimation()
    local function count(given, expected) return (" has wrong number of arguments: %d, was expecting %d"):format(given, expected) end
    expectError("ccs.Bone:create" .. count(2, 0), ccs.Bone.create, ccs.Bone, "a", "b")
    expectError("ccs.Armature:init" .. count(2, 2) .. " \n", rig.init, rig, "rig", 3)
    expectError("ccs.Bone:addDisplay" .. count(2, 2) .. " \n", hip.addDisplay, hip, 1, 0)
    expectError("ccs.Bone:removeFromParent" .. count(0, 1) .. " \n", hip.removeFromParent, hip)
    -- Nil is a null bone, which is reported and changes nothing.
    takeLog()
    hip:addChildBone(nil)
    expect(takeLog():find("Invalid Native Object"))
    expectError("'setIgnoreMovementBoneData' function of Bone " .. count(0, 1) .. "\n", hip.setIgnoreMovementBoneData, hip)
    expectError("'setFrameEventCallFunc' function of ArmatureAnimation" .. count(0, 1) .. "\n",
                animation.setFrameEventCallFunc, animation)
    hip:setIgnoreMovementBoneData(0)
    expect(hip:getIgnoreMovementBoneData())
end)

test("no call harms a bare or a working object", function()
    for className, class in pairs(ccs) do
        for name, method in pairs(class) do
            if class.new and type(method) == "function" and name:match("^%a") and name ~= "new" then
                local rig = showRig()
                local hip = rig:getBone("hip")
                rig:getAnimation():play("kick")
                local working = {Armature = rig, Bone = hip, ArmatureAnimation = rig:getAnimation(), Tween = hip:getTween(),
                                 DisplayManager = hip:getDisplayManager(), Skin = hip:getDisplayRenderNode()}
                local track = rig:getAnimation():getAnimationData():getMovement("kick"):getMovementBoneData("hip")
                local values = {-2 ^ 31, 2 ^ 31 - 1, 0 / 0, "hip", {0}, rig, hip, rig:getBone("leg"), ccs.Bone:new(),
                                ccs.Armature:new(), ccs.Skin:new(), ccs.BoneData:new(), ccs.DisplayData:new()}
                for _, object in ipairs({class:new(), working[className]}) do
                    pcall(method, object)
                    pcall(method, object, track, 0, 0, 1, 0)
                    for _, value in ipairs(values) do
                        pcall(method, object, value)
                        for _, second in ipairs({0, true, "leg", hip}) do pcall(method, object, value, second) end
                    end
                end
                waitFrames(2)
                rig:removeFromParent()
            end
        end
    end
end)
