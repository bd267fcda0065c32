local stage = require("stage")
local page = {title = "Particles and maps"}

local function emitter(preset, count)
    local particles = preset:createWithTotalParticles(count)
    particles:setTexture(cc.Director:getInstance():getTextureCache():addImage("glow.png"))
    particles:setBlendAdditive(true)
    return particles
end

local function firework(scene, place)
    local sparks = stage.place(scene, emitter(cc.ParticleExplosion, 200), place.x, place.y)
    sparks:setStartColor({r = 1, g = 0.7, b = 0.4, a = 1})
    sparks:setLife(1.5)
    sparks:setLifeVar(0.4)
    sparks:setSpeed(130)
    sparks:setStartSize(28)
    sparks:setGravity(stage.point(0, -70))
    sparks:setAutoRemoveOnFinish(true)
end

function page.build(scene)
    stage.place(scene, emitter(cc.ParticleGalaxy, 120), 780, 450)
    stage.place(scene, emitter(cc.ParticleFire, 150), 448, 66):setPosVar(stage.point(18, 4))
    scene:addChild(cc.TMXTiledMap:create("village.tmx"))
    stage.hint(scene, "Tap the sky for fireworks", function(place) firework(scene, place) end)
end

return page
