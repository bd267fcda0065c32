local Audio = ccexp.AudioEngine

test("the simple engine has short names, and outlives destroyInstance", function()
    local simple = cc.SimpleAudioEngine:getInstance()
    expect(simple:playEffect("short.wav") > 0)
    simple:playMusic("short.wav", true)
    simple:setMusicVolume(0.5)
    expect(simple:isMusicPlaying())
    cc.SimpleAudioEngine:destroyInstance()
    expectEqual({simple:isMusicPlaying(), simple:getMusicVolume()}, {false, 1})
    expectError("cc.SimpleAudioEngine:stopBackgroundMusic has wrong number of arguments: 2, was expecting 0 \n",
                simple.stopMusic, simple, true, true)
    expectError("'lua_engine_simpleaudio_SimpleAudioEngine_playBackgroundMusic'", simple.playMusic, simple, {})
end)

test("profiles are copied, and limit by their name", function()
    local profile = ccexp.AudioProfile:new()
    profile.maxInstances = -1
    profile.name = {}
    expectEqual({profile.name, profile.maxInstances, profile.minDelay}, {"", 0, 0})
    profile.name, profile.maxInstances = "steps", 1.7
    local id = Audio:play2d("short.wav", true, 3, profile)
    expectEqual({Audio:getState(id), Audio:getVolume(id), Audio:getDuration(id)}, {0, 1, -1})
    expectEqual(Audio:play2d("short.wav", true, 1, profile), -1)
    expect(Audio:getProfile(tostring(id)) == Audio:getProfile("steps") and Audio:getProfile(id) ~= profile)
    expectEqual(Audio:getProfile("other"), nil)
    profile.maxInstances, profile.minDelay = 0, 1000
    expectEqual(Audio:play2d("short.wav", true, 1, profile), -1)

    expectEqual({Audio:setMaxAudioInstance(33), Audio:setMaxAudioInstance(1)}, {false, true})
    expectEqual(Audio:play2d("short.wav"), -1)
    Audio:setMaxAudioInstance(32)

    local kept = Audio:getDefaultProfile()
    Audio["end"](Audio)
    kept.name = "stale"
    expectEqual(Audio:getDefaultProfile().name, "")
    expectError("ccexp.AudioEngine:getProfile has wrong number of arguments: 1, was expecting 1",
                Audio.getProfile, Audio, {})
end)

test("a finish callback runs once, never for a stopped sound, and is let go", function()
    local before, calls = handlerCount(), {}
    local id, stopped = Audio:play2d("short.wav"), Audio:play2d("short.wav")
    for _, other in ipairs({id, stopped, 12345}) do Audio:setFinishCallback(other, error) end
    Audio:setFinishCallback(id, function(...)
        table.insert(calls, {...})
        Audio["end"](Audio)
    end)
    Audio:stop(stopped)
    waitUntil(function() return calls[1] end)
    waitFrames(2)
    expectEqual(calls, {{id, "short.wav"}})
    expectEqual(handlerCount(), before)
end)
