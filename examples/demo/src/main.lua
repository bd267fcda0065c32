local FIT = 2

cc.FileUtils:getInstance():addSearchPath("src")
cc.FileUtils:getInstance():addSearchPath("res")

local stage = require("stage")
local director = cc.Director:getInstance()
director:getOpenGLView():setDesignResolutionSize(stage.WIDTH, stage.HEIGHT, FIT)
director:runWithScene(require("menu").create())
