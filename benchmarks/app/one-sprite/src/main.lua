-- Draws one sprite, and leaves as soon as that first frame is drawn.
local director = cc.Director:getInstance()
local scene = cc.Scene:create()
scene:addChild(cc.Sprite:create("sprite.png"))
director:runWithScene(scene)
local firstFrameDrawn = cc.EventListenerCustom:create("director_after_draw", function()
    os.exit(0)
end)
director:getEventDispatcher():addEventListenerWithFixedPriority(firstFrameDrawn, 1)
