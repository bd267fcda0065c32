-- The first scene: a button for each module in scenes/. Such a module has a title and fills a scene in `build`.
local stage = require("stage")
local menu = {}

local SCENES = {"actions", "text"}
local COLUMNS, COLUMN_WIDTH, ROW_HEIGHT = 3, 270, 72

local function open(name, page)
    local director = cc.Director:getInstance()
    local scene = stage.night(page.createScene and page.createScene() or cc.Scene:create())
    scene:setName(name)
    page.build(scene)
    stage.place(scene, stage.text(page.title, 32, stage.AMBER), stage.WIDTH / 2, 596)
    stage.place(scene, stage.button("Back", 110, function() director:replaceScene(menu.create()) end), 75, 596)
    director:replaceScene(scene)
end

function menu.create()
    local scene = stage.night(cc.Scene:create())
    scene:setName("menu")
    for i, x in ipairs({90, 230, 730, 870}) do
        stage.place(scene, stage.lantern(i % 3 == 1 and 1.2 or 0.85, 2.6 + i / 3), x, stage.HEIGHT)
    end
    stage.place(scene, stage.text("Lantern", 84, stage.AMBER), stage.WIDTH / 2, 510)
    stage.place(scene, stage.text("A game client with Lua inside", 22), stage.WIDTH / 2, 438)

    for i, name in ipairs(SCENES) do
        local page = require("scenes." .. name)
        local column, row = (i - 1) % COLUMNS, math.floor((i - 1) / COLUMNS)
        stage.place(scene, stage.button(page.title, COLUMN_WIDTH - 16, function() open(name, page) end),
                    stage.WIDTH / 2 + (column - 1) * COLUMN_WIDTH, 330 - row * ROW_HEIGHT)
    end
    return scene
end

return menu
