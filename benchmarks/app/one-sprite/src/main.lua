-- Draws one sprite, and leaves as the second frame begins.
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
scene:addChild(cc.Sprite:create("sprite.png"))
director:runWithScene(scene)
director:setAnimationInterval(0.001)
director:getScheduler():scheduleScriptFunc(function()
    if director:getTotalFrames() > 0 then os.exit(0) end
end, 0, false)
