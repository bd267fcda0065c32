local Animal = zoo.Animal
local WRONG = " has wrong number of arguments: "

test("each kind of function has its own count text", function()
    local dog = zoo.Dog:new()
    expectError("zoo.Animal:getLegs" .. WRONG .. "1, was expecting 0 \n", dog.countLegs, dog, nil)
    expectError("zoo.Dog:Dog" .. WRONG .. "1, was expecting 0 \n", zoo.Dog.new, zoo.Dog, 1)
    expectError("zoo.Animal:text" .. WRONG .. "-1, was expecting 1\n ", Animal.text)
    expectError("zoo.Animal:either" .. WRONG .. "1, was expecting 5", Animal.either, Animal, true)
    expectError("zoo.Animal:divide" .. WRONG .. "0, was expecting 2\n", Animal.divide, Animal)
    expectError("'quiet' got 0, not 1", Animal.quiet, Animal)
end)

test("an argument that does not fit changes nothing", function()
    local dog = zoo.Dog:new()
    expectError("invalid arguments in function 'lua_zoo_Animal_setLegs'", dog.setLegs, dog, "many")
    expectEqual(dog:countLegs(), 4)
    expectError("invalid arguments in function 'lua_zoo_Tool_constructor'", zoo.Tool.new, zoo.Tool, {})
    expectError("invalid arguments in function 'lua_zoo_Animal_divide'", Animal.divide, Animal, 1, true)
    expectEqual(select("#", Animal:quiet({})) + select("#", Animal:silent()), 0)
    expectEqual({Animal:divide(47, nil)}, {4, 7})
end)

test("defaults fill in, and overloads are tried in order", function()
    expectEqual({Animal:text("a"), Animal:text(5, {y = 9}), Animal:text(nil, {}, zoo.Dog:new())}, {"a2", "59", "0+"})
    expectEqual({Animal:text("a", {}, nil), Animal:either("12"), Animal:either("b")}, {"a0", 12, "b4"})
end)

test("type errors name the first bad argument", function()
    local dog = zoo.Dog:new()
    local function expectReport(report, ...)
        expectError("error in function 'strict'.\n     argument " .. report .. " expected.\n", Animal.strict, ...)
    end
    dog:strict(1, print)
    expectReport("#1 is 'number'; 'zoo.Animal'", 5, 1, print)
    expectReport("#2 is 'table'; 'number'", dog, {}, print)
    expectReport("#3 is '[no object]'; '[not function]'", dog, 1)
    expectReport("#4 is 'boolean'; '[no object]'", dog, 1, print, true)
end)

test("exceptions become Lua errors", function()
    expectError("no such leg", Animal.throws, Animal)
    expectError("ASSERT FAILED ON LUA EXECUTE: sane", Animal.asserts, Animal)
end)

test("a callback outlives the coroutine that gave it, and goes when it is replaced", function()
    local dog, before, got = zoo.Dog:new(), handlerCount(), nil
    coroutine.wrap(function() dog:onFed(function(...) got = {...} return true end) end)()
    collectgarbage()
    expectEqual({dog:feed(3), got, handlerCount()}, {4, {dog, 3}, before + 1})
    dog:onFed(function() dog:onFed("no function") collectgarbage() return true end)
    expectEqual({dog:feed(1), dog:feed(1), handlerCount()}, {4, 0, before})
end)

test("self is held while a callback drops its last owner", function()
    local pet = Animal:pet()
    pet:onFed(function() Animal:losePet() return true end)
    expectEqual({pet:feed(1), tolua.isnull(pet)}, {4, true})
end)
