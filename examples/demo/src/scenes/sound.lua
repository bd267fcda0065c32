local stage = require("stage")
local page = {title = "Sound"}

local CHIME = "chime.wav"
-- A pentatonic scale, in semitones from the recording's own note.
local NOTES = {-5, -3, 0, 2, 4, 7, 9}
local SPACING = stage.WIDTH / #NOTES

local function ring(lantern, index)
    local pan = (index - 1) / (#NOTES - 1) * 2 - 1
    cc.SimpleAudioEngine:getInstance():playEffect(CHIME, false, 2 ^ (NOTES[index] / 12), pan, 1)
    local flash = stage.place(lantern, stage.glow(4, stage.AMBER), 48, 78)
    flash:runAction(cc.Sequence:create(cc.ScaleTo:create(0.8, 0), cc.RemoveSelf:create()))
end

function page.build(scene)
    cc.SimpleAudioEngine:getInstance():preloadEffect(CHIME)
    local lanterns = {}
    for i = 1, #NOTES do
        lanterns[i] = stage.place(scene, stage.lantern(1.25 - i / 12, 2 + i / 5), (i - 0.5) * SPACING, 330 + i * 22)
    end
    stage.hint(scene, "Tap the lanterns to play them", function(place)
        local index = math.ceil(place.x / SPACING)
        if lanterns[index] then ring(lanterns[index], index) end
    end)
end

return page
