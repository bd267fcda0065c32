test("an emitter made from a table draws through a batch", function()
    local emitter = cc.ParticleSystemQuad:create({
        maxParticles = 4, particleLifespan = 9, duration = -1, startParticleSize = 10, finishParticleSize = -1,
        startColorRed = 1, startColorAlpha = 1, finishColorRed = 1, finishColorAlpha = 1,
        sourcePositionx = 50, sourcePositiony = 60, textureFileName = "red.png",
    })
    emitter:setBlendFunc(1, 0)
    expect(emitter:addParticle())
    local batch = cc.ParticleBatchNode:create("red.png")
    batch:addChild(emitter)
    runningScene():addChild(batch)
    waitFrames(1)
    expectEqual(pixelAt(50, 60).r, 255)
    expectEqual(emitter:getBatchNode(), batch)

    -- Nothing that a script says about ranges reaches outside the atlas.
    batch:insertChild(cc.ParticleFire:create(), -5)
    batch:disableParticle(1e9)
    batch:removeChildAtIndex(7, true)
    emitter:setAtlasIndex(2 ^ 31 - 1)
    emitter:resetSystem()
    waitFrames(1)
    batch:removeChildAtIndex(0, true)
    expectEqual(batch:getChildrenCount(), 0)
end)

test("presets are of their own class, and wrong calls are reported", function()
    local snow = cc.ParticleSnow:createWithTotalParticles(30)
    expectEqual(tolua.type(snow), "cc.ParticleSnow")
    expectEqual({snow:getTotalParticles(), snow:getEmissionRate(), snow:getPosVar()}, {30, 10, {x = 240, y = 0}})
    expectEqual(cc.ParticleSystemQuad:create("missing.plist"), nil)
    expectError("1, was expecting 1", cc.ParticleSystemQuad.create, cc.ParticleSystemQuad, true)
    expectError("'lua_engine_ParticleSnow_createWithTotalParticles'", cc.ParticleSnow.createWithTotalParticles,
                cc.ParticleSnow, {})
end)
