require("src.main")
local menu, stage = require("menu"), require("stage")

-- Enough for the caches to fill, and for the tables that track objects to reach their size.
local WARM_UP_ROUNDS = 3
-- Those tables are rehashed now and then, which moves the heap either way.
local HEAP_SLACK_KB = 32

local function playRound(round)
    for _, name in ipairs(menu.SCENES) do
        -- The number makes the page of transitions show a different one each round.
        stage.show(menu.createPage(name, round))
        waitFrames(1)
        tap(480, 410)
        waitFrames(2, 0.5)
        waitUntil(function() return runningScene():getName() == name end)
    end
    tap(75, 596)
    waitFrames(2)
    expectEqual(runningScene():getName(), "menu")
end

local function census()
    collectgarbage()
    collectgarbage()
    return {objects = objectCount(), handlers = handlerCount(), glObjects = glObjectCount()}, collectgarbage("count")
end

waitFrames(1)
for round = 1, WARM_UP_ROUNDS do playRound(round) end
local countsBefore, heapBefore = census()
for round = 1, ROUNDS do playRound(WARM_UP_ROUNDS + round) end
local countsAfter, heapAfter = census()

expectEqual(countsAfter, countsBefore)
expect(heapAfter < heapBefore + HEAP_SLACK_KB, ("the heap grew from %d to %d KB"):format(heapBefore, heapAfter))
expectEqual(takeLog(), "")
