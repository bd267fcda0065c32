local stage = require("stage")
local page = {title = "Editor files"}

local LAYOUT, DOCUMENT = "invitation.csd", "ribbon.ccbi"

-- A card laid out in the studio's editor, with the motion of its timeline.
local function loadCard()
    local card = cc.CSLoader:getInstance():createNodeWithFlatBuffersForSimulator(LAYOUT)
    card:getChildByName("place"):setString("By the river, at dusk")
    local timeline = ccs.ActionTimelineCache:getInstance():createActionWithFlatBuffersForSimulator(LAYOUT)
    card:runAction(timeline)
    timeline:gotoFrameAndPlay(0, true)
    return card
end

-- A row of lanterns from the builder; its sequence plays by itself, and again when it ends.
local function loadRibbon()
    local proxy = cc.CCBProxy:create()
    return proxy:readCCBFromFile(DOCUMENT, proxy:createCCBReader(), false)
end

function page.build(scene)
    local card = stage.place(scene, loadCard(), stage.WIDTH / 2, 380)
    card:setScale(0.8)
    stage.place(scene, loadRibbon(), stage.WIDTH / 2, 178)
    stage.hint(scene, "The card comes from " .. LAYOUT .. ", the lanterns from " .. DOCUMENT)
end

return page
