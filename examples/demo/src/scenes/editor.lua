local stage = require("stage")
local page = {title = "Editor files"}

local DOCUMENT = "invitation.csd"

function page.build(scene)
    local card = cc.CSLoader:getInstance():createNodeWithFlatBuffersForSimulator(DOCUMENT)
    stage.place(scene, card, stage.WIDTH / 2, 320)
    card:getChildByName("place"):setString("By the river, at dusk")

    local timeline = ccs.ActionTimelineCache:getInstance():createActionWithFlatBuffersForSimulator(DOCUMENT)
    card:runAction(timeline)
    timeline:gotoFrameAndPlay(0, true)
    stage.hint(scene, "The layout and its motion come from " .. DOCUMENT)
end

return page
