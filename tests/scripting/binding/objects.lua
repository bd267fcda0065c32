local Animal, Dog, Tool = zoo.Animal, zoo.Dog, zoo.Tool

local function deadAnimal()
    local pet = Animal:pet()
    Animal:losePet()
    return pet
end

test("self and object arguments are checked", function()
    local dog = Dog:new()
    local strangers = {5, "text", {}, Animal, io.stdout, newproxy(), Tool:new(1), deadAnimal()}
    -- Once a call has taken a subclass, others still check what they are given.
    expectEqual(Animal.countLegs(dog), 4)
    for i = 0, #strangers do
        expectError("invalid 'self' in function 'lua_zoo_Animal_getLegs'", Animal.countLegs, strangers[i])
        expectError("invalid arguments in function 'lua_zoo_Animal_needs'", Animal.needs, Animal, strangers[i], nil)
        if i > 0 then expectError("'lua_zoo_Animal_needs'", Animal.needs, Animal, dog, strangers[i]) end
    end
    expectError("invalid 'self' in function 'lua_zoo_Dog_getLabel'", Dog.getLabel, Animal:new())
    -- A dead object of the class that the method took last.
    expectEqual(Animal.countLegs(Animal:new()), 4)
    expectError("invalid 'self' in function 'lua_zoo_Animal_getLegs'", Animal.countLegs, deadAnimal())
    expect(Animal:needs(dog, nil))
end)

test("objects with two bases are cast through their real class", function()
    local dog = Dog:new()
    expectEqual({dog:getLabel(), dog:countLegs(), zoo.Labelled.getLabel(dog)}, {"label", 4, "label"})
    expectError("'lua_zoo_Labelled_getLabel'", zoo.Labelled.getLabel, Animal:new())
    expectEqual(Tool:new(12):getId(), 12)
end)

test("an undeclared class shows as the declared one, until a cast says more", function()
    local stray, dog = Animal:stray(), Dog:new()
    expectEqual({tolua.type(stray), Animal:undeclared()}, {"zoo.Animal"})
    expectEqual(Animal:pack({stray, 5, dog, Tool:new(1), deadAnimal(), dog}), {dog, dog})
    expect(rawequal(tolua.cast(stray, "zoo.Dog"), stray) and rawequal(tolua.cast(stray, "cc.Ref"), stray))
    expectEqual({tolua.type(stray), stray:getLabel()}, {"zoo.Dog", "label"})
    expectEqual({tolua.cast(Animal:new(), "zoo.Dog"), tolua.cast(dog, "Nothing"), (tolua.cast(io.stdout, "cc.Ref"))}, {})
end)

test("scripts extend objects and classes", function()
    local dog = Dog:new()
    function Animal:limp() self.legs = self.legs - 1 end
    function Dog:bark() return "woof" end
    dog:limp()
    dog.name = "Rex"
    expectEqual({dog:countLegs(), dog:bark(), Dog.limp, Dog.MOST_LEGS, Animal.bark}, {3, "woof", Animal.limp, 750})
    expectEqual(tolua.getpeer(dog), {name = "Rex"})
    tolua.setpeer(dog, setmetatable({}, {__index = {bark = function() return "yap" end}}))
    expectEqual({dog:bark(), dog.name}, {"yap"})

    local stand = {}
    tolua.inherit(stand, dog)
    expectEqual(Animal.countLegs(stand), 3)
end)

test("a plain object is cut loose when it dies, and its successor gets a new userdata", function()
    local first = Tool:makeNative(1)
    first.note = "old"
    local second = Tool:makeNative(2)
    expectEqual({tolua.isnull(first), second:getId(), second.note}, {true, 2})
    expectError("invalid 'self' in function 'lua_zoo_Handle_getId'", first.getId, first)
    expectError("'lua_zoo_Animal_needs'", Animal.needs, Animal, second, nil)
    expectError("'lua_zoo_Tool_shares'", Tool.shares, Tool, second)
end)

test("an object that is being destroyed shows as gone to the scripts that it calls", function()
    local seen = {}
    local function mourn(animal)
        seen[#seen + 1] = {tolua.isnull(animal), tolua.type(animal), (pcall(animal.countLegs, animal))}
        return true
    end
    local known = Animal:mourner(mourn)
    expectEqual(known:countLegs(), 4)
    Animal:bury()
    Animal:mournUnseen(mourn)
    expectEqual(seen, {{true, "zoo.Animal", false}, {true, "zoo.Animal", false}})
    expect(tolua.isnull(known))
end)

test("what Lua owns goes with its last reference", function()
    collectgarbage()
    local before, tool = Tool:alive(), Tool:new(1)
    Tool.__gc(tool)
    collectgarbage()
    expectEqual({Tool:alive(), Tool:shares(tool)}, {before + 1, 2})
    tool = nil
    collectgarbage()
    expectEqual(Tool:alive(), before)

    local adopted = Animal:adopt()
    waitFrames(1)
    expect(not tolua.isnull(adopted))
    adopted:release()
    expect(tolua.isnull(adopted))
    Animal:adopt() -- Never released: closing the state gives it back.
end)

test("the machinery survives any arguments", function()
    local values = {5, "cc.Ref", {}, io.stdout, newproxy(), Dog:new(), Tool:new(1), deadAnimal()}
    for _, functions in ipairs({tolua, Tool, getmetatable(cc.Ref)}) do
        for _, fn in pairs(functions) do
            pcall(fn)
            for i = 0, #values do
                pcall(fn, values[i])
                for j = 0, #values do pcall(fn, values[i], values[j], values[j]) end
            end
        end
    end
    -- Class tables cannot be tied into a ring; through the debug library one ends in an error, not a hang.
    expectError("cannot change a protected metatable", setmetatable, Animal, Dog)
    local base = debug.getmetatable(Animal)
    debug.setmetatable(Animal, Dog)
    expect(not pcall(function() return Dog:new().missing end))
    debug.setmetatable(Animal, base)
    expectEqual(Dog:new().missing, nil)
end)

test("methods that scripts add to or replace in a class reach the objects that exist, with a peer or without", function()
    local plain, peered, animal = Dog:new(), Dog:new(), Animal:new()
    peered.name = "Rex"
    function Animal:greet() return "hi " .. self:countLegs() end
    function Dog:wag() return "wag" end
    expectEqual({plain:greet(), peered:greet(), plain:wag(), peered:wag(), animal:greet()}, {"hi 4", "hi 4", "wag", "wag", "hi 4"})

    local countLegs = Animal.countLegs
    Animal.countLegs = function() return 99 end
    expectEqual({plain:countLegs(), peered:countLegs(), animal:countLegs()}, {99, 99, 99})
    function Dog:countLegs() return 3 end
    expectEqual({plain:countLegs(), peered:countLegs(), animal:countLegs()}, {3, 3, 99})
    Dog.countLegs, Animal.countLegs = nil, countLegs
    expectEqual({plain:countLegs(), peered:countLegs(), animal:countLegs()}, {4, 4, 4})
    Animal.greet, Dog.wag = nil, nil
    expectEqual({plain.greet, peered.wag}, {})
end)

test("a peer shadows its class until it goes, and the class shows the same either way", function()
    local dog = Dog:new()
    local function looks()
        return {tolua.type(dog), rawequal(getmetatable(dog), Dog), dog:getLabel(), dog:countLegs()}
    end
    expectEqual(looks(), {"zoo.Dog", true, "label", 4})
    dog.countLegs = function() return 1 end
    expectEqual(looks(), {"zoo.Dog", true, "label", 1})
    tolua.setpeer(dog, nil)
    expectEqual({tolua.getpeer(dog), dog.countLegs == Animal.countLegs}, {nil, true})
    expectEqual(looks(), {"zoo.Dog", true, "label", 4})
    tolua.setpeer(dog, {getLabel = function() return "peer" end})
    expectEqual(looks(), {"zoo.Dog", true, "peer", 4})
    tolua.setpeer(dog)
    expectEqual(looks(), {"zoo.Dog", true, "label", 4})

    expect(rawequal(getmetatable(Dog), Animal) and rawequal(getmetatable(Animal), cc.Ref))
    expectEqual({tolua.type(Tool:new(1)), tolua.type(Dog), tolua.type(tolua.cast(dog, "zoo.Animal"))},
                {"zoo.Tool", "class zoo.Dog", "zoo.Dog"})
end)

test("metamethods and properties work on objects without a peer", function()
    local dog, peered = Dog:new(), Dog:new()
    peered.name = "Rex"
    Dog.__tostring = function(self) return "dog with " .. self:countLegs() .. " legs" end
    expectEqual({tostring(dog), tostring(peered)}, {"dog with 4 legs", "dog with 4 legs"})
    Dog.__tostring = function() return "changed" end
    expectEqual({tostring(dog), tostring(Dog:new()), rawequal(getmetatable(dog), Dog)}, {"changed", "changed", true})
    Dog.__tostring = nil
    expectEqual({tostring(dog):match("^userdata"), tostring(Dog:new()):match("^userdata")}, {"userdata", "userdata"})
    expectEqual({dog:countLegs(), tolua.type(dog), tolua.cast(dog, "zoo.Animal") == dog}, {4, "zoo.Dog", true})
    Animal.__concat = function(left, right) return "joined" end
    expectEqual({Dog .. "", Dog:new():countLegs(), rawequal(getmetatable(Dog), Animal)}, {"joined", 4, true})
    Animal.__concat = nil

    local tool = Tool:new(5)
    expectEqual({tool.number, tool.missing}, {5})
    tool.number = 6
    expectEqual({tool:getId(), tool.number, tolua.getpeer(tool)}, {6, 6})
    tool.note = "kept"
    expectEqual({tool.number, tool.note, tool:getId()}, {6, "kept", 6})
end)

test("every object sees the operators that its class table holds now, however a script wrote them", function()
    local Cat = zoo.Cat
    local plain, peered, other = Cat:new(), Cat:new(), Cat:new()
    peered.name = "Rex"
    -- Fields that the class table already holds, replaced by assignment.
    Cat.__call = function(self, x) return "called " .. x end
    Cat.__eq = function() return true end
    Cat.__lt = function(left) return rawequal(left, plain) end
    Cat.__add = function(left, right) return "sum" end
    expectEqual({plain(5), peered(5), plain == other, plain == peered, plain < peered, peered < plain},
                {"called 5", "called 5", true, true, true, false})
    -- Without an __le, a <= b is not b < a.
    Cat.__le = nil
    expectEqual({plain + 1, 1 + peered, plain <= peered, peered <= plain}, {"sum", "sum", true, false})
    -- rawset, and then an assignment of the key that rawset wrote.
    rawset(Cat, "__len", function() return 7 end)
    expectEqual({#plain, #peered}, {7, 7})
    Cat.__len = function() return 8 end
    expectEqual({#plain, #peered, #Cat:new()}, {8, 8, 8})
    rawset(Cat, "__unm", function() return "negated" end)
    expectEqual({-plain, -peered}, {"negated", "negated"})
    -- A class table's own calls go through its base's.
    Animal.__call = function(class, x) return "made " .. x end
    expectEqual(Cat(3), "made 3")

    -- Without them, what Lua does without any; its messages may also name the variable.
    local function failsWith(text, action, ...)
        local ok, message = pcall(action, ...)
        return not ok and message:find(text, 1, true) ~= nil
    end
    for _, key in ipairs({"__call", "__eq", "__lt", "__add", "__len", "__unm"}) do rawset(Cat, key, nil) end
    expect(failsWith("attempt to call", plain, 5))
    expect(failsWith("attempt to perform arithmetic", function() return 1 + peered end))
    expect(failsWith("attempt to get length", function() return #plain end))
    expect(failsWith("attempt to compare two userdata values", function() return plain < peered end))
    expect(failsWith("attempt to compare userdata with number", function() return plain <= 1 end))
    expectEqual({plain == other, plain == plain, rawequal(getmetatable(plain), Cat)}, {false, true, true})
    Animal.__call = nil
    expect(failsWith("attempt to call", Cat, 3))
    expectEqual({plain:countLegs(), peered.name, tolua.type(peered)}, {4, "Rex", "zoo.Cat"})
end)

test("a field that Lua does not read from a metatable leaves objects comparing as their class tables say", function()
    local cat, dog = zoo.Cat:new(), Dog:new()
    local same = function() return true end
    local dogEquals = rawget(Dog, "__eq")
    zoo.Cat.__eq, Dog.__eq = same, same
    zoo.Cat.__cname = "Cat"
    expectEqual({cat == dog, dog == cat, cat.__cname, getmetatable(cat).__cname}, {true, true, "Cat", "Cat"})
    Dog.__eq = function() return true end
    expectEqual({cat == dog, dog == cat}, {false, false})
    zoo.Cat.__eq, Dog.__eq = nil, dogEquals
end)
