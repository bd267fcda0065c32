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

test("a function of one form reads every argument, also after a nil object that it refuses", function()
    local read = {}
    local offset = setmetatable({}, {__index = function(_, key) table.insert(read, key) return 1 end})
    expectEqual(Animal:follow(zoo.Dog:new(), offset), 5)
    expectError("invalid arguments in function 'lua_zoo_Animal_follow'", Animal.follow, Animal, nil, offset)
    expectError("invalid arguments in function 'lua_zoo_Animal_follow'", Animal.follow, Animal, 5, offset)
    expectEqual(read, {"x", "y", "x", "y", "x", "y"})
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
    expectReport("#1 is 'zoo.Tool'; 'zoo.Animal'", zoo.Tool:new(1), 1, print)
    expectReport("#2 is 'table'; 'number'", dog, {}, print)
    expectReport("#3 is '[no object]'; '[not function]'", dog, 1)
    expectReport("#4 is 'boolean'; '[no object]'", dog, 1, print, true)
end)

test("exceptions become Lua errors", function()
    expectError("no such leg", Animal.throws, Animal)
    expectError("ASSERT FAILED ON LUA EXECUTE: sane", Animal.asserts, Animal)
end)

test("a call with numbers or strings alone answers as any other", function()
    local dog = zoo.Dog:new()
    dog:setLegs("6")
    expectEqual(dog:countLegs(), 6)
    dog:setLegs(0)
    expectEqual(dog:countLegs(), 0)
    expectError("zoo.Animal:setLegs" .. WRONG .. "2, was expecting 1 \n", dog.setLegs, dog, 1, 2)
    expectError("invalid arguments in function 'lua_zoo_Animal_setLegs'", dog.setLegs, dog, nil)
    expectError("invalid 'self' in function 'lua_zoo_Animal_setLegs'", dog.setLegs, nil, 1)
    expectError("invalid 'self' in function 'lua_zoo_Animal_setLegs'", dog.setLegs, zoo.Tool:new(1), 1)
    expectError("no such leg", dog.limp, dog, 1)

    local tool = zoo.Tool:new(1)
    local labels = {}
    for _, label in ipairs({5, "a\0b", 0.5}) do
        dog:setLabel(label)
        tool:setLabel(label)
        labels[#labels + 1] = dog:getLabel() .. "|" .. tool:labelLength()
    end
    dog:setLabel(nil)
    expectEqual({labels, dog:getLabel()}, {{"5|1", "a|3", "0.5|3"}, ""})
    expectError("invalid arguments in function 'lua_zoo_Dog_setLabel'", dog.setLabel, dog, {})
    expectError("invalid 'self' in function 'lua_zoo_Tool_setLabel'", tool.setLabel, dog, "x")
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

test("a method picks its form by the count, then by the values", function()
    local dog = zoo.Dog:new()
    expectEqual({dog:stride(3), dog:stride(1.9), dog:stride("7"), dog:stride("x"), dog:stride(true, 2), dog:stride(nil, 2)},
                {30, 10, 70, "text x", 2, -2})
    expectError("has wrong number of arguments: 3, was expecting 1 \n", dog.stride, dog, 1, 2, 3)
    expectError("has wrong number of arguments: 1, was expecting 1 \n", dog.stride, dog, {})
    expectError("invalid 'self' in function 'lua_zoo_Animal_stride'", dog.stride, zoo.Tool:new(1), 3)
    expectError("invalid 'self' in function 'lua_zoo_Animal_getLegs'", dog.countLegs, Animal)
end)
