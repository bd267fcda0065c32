-- The first scene: a button for each module in scenes/. Such a module has a title and fills a scene in `build`.
local stage = require("stage")
local menu = {}

menu.SCENES = {"actions", "transitions", "text", "particles", "widgets", "editor", "skeletons", "physics", "models",
               "sound"}
local COLUMNS, COLUMN_WIDTH, ROW_HEIGHT = 3, 270, 72

-- `build` also gets a function that makes the page's scene anew, and passes its own arguments on to `build`.
function menu.createPage(name, ...)
    local page = require("scenes." .. name)
    local scene = stage.night(page.createScene and page.createScene() or cc.Scene:create())
    scene:setName(name)
    page.build(scene, function(...) return menu.createPage(name, ...) end, ...)
    stage.place(scene, stage.text(page.title, 32, stage.AMBER), stage.WIDTH / 2, 596)
    stage.place(scene, stage.button("Back", 110, function() stage.show(menu.create()) end), 75, 596):setName("back")
    return scene
end

function menu.create()
    local scene = stage.night(cc.Scene:create())
    scene:setName("menu")
    for i, x in ipairs({90, 230, 730, 870}) do
        stage.place(scene, stage.lantern(i % 3 == 1 and 1.2 or 0.85, 2.6 + i / 3), x, stage.HEIGHT)
    end
    stage.place(scene, stage.text("Lantern", 84, stage.AMBER), stage.WIDTH / 2, 510)
    stage.place(scene, stage.text("A game client with Lua inside", 22), stage.WIDTH / 2, 438)

    for i, name in ipairs(menu.SCENES) do
        local column, row = (i - 1) % COLUMNS, math.floor((i - 1) / COLUMNS)
        local inRow = math.min(COLUMNS, #menu.SCENES - row * COLUMNS)
        local button = stage.button(require("scenes." .. name).title, COLUMN_WIDTH - 16,
                                    function() stage.show(menu.createPage(name)) end)
        button:setName(name)
        stage.place(scene, button, stage.WIDTH / 2 + (column - (inRow - 1) / 2) * COLUMN_WIDTH, 330 - row * ROW_HEIGHT)
    end
    return scene
end

return menu
