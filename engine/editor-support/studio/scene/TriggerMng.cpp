/*
 * Takes the triggers of each scene that is read and sends them one of two ways. With a script
 * engine, TriggerText turns them into JSON text for the scripts and nothing is kept here; without
 * one, build makes TriggerObj instances that register their listeners through this manager. The
 * manager is created on first use and goes at the director's shutdown or on destroyInstance. Its
 * destructor ends the triggers while it is still the shared instance, because they call
 * getInstance to remove their listeners.
 */
#include "engine/editor-support/studio/scene/TriggerMng.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/NumberText.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/main-loop/Director.h"

using namespace engine;

namespace studio {
namespace {

// Child of a binary scene's root that holds the trigger list.
constexpr std::size_t kTriggersPosition = 13;
constexpr int kTriggerConfigType = 1;

TriggerMng* sharedManager = nullptr;

/// Writes a scene's triggers as the compact JSON that scripts read.
class TriggerText {
public:
    // JSON triggers are written out again with all their members, while the binary form below
    // keeps only the members it knows.
    explicit TriggerText(JsonValue triggers) { triggers.raw()->Accept(_writer); }
    explicit TriggerText(const DocNode& triggers) { writeObjects(triggers, &TriggerText::writeTriggerMember); }

    std::string text() const { return _buffer.GetString(); }

private:
    using MemberWriter = void (TriggerText::*)(const DocNode&);

    // A string counts even when it is empty; a value of another type needs some text.
    static bool isValued(const DocNode& node, std::string_view name) {
        return node.getName() == name && (node.getType() == DocNode::Type::String || !node.getValue().empty());
    }

    // Writes one array of objects. The member writer changes with the depth: triggers, then their
    // conditions and actions, then the data items of those.
    void writeObjects(const DocNode& list, MemberWriter writeMember) {
        _writer.StartArray();
        for (const DocNode& element : list.getChildren()) {
            _writer.StartObject();
            for (const DocNode& member : element.getChildren()) {
                (this->*writeMember)(member);
            }
            _writer.EndObject();
        }
        _writer.EndArray();
    }

    // Members with other names are left out of the text.
    void writeTriggerMember(const DocNode& member) {
        const std::string_view name = member.getName();
        if (isValued(member, "id")) {
            writeId(member);
        } else if (name == "events") {
            writeEvents(member);
        } else if (name == "actions" || name == "conditions") {
            _writer.Key(name.data());
            writeObjects(member, &TriggerText::writeElementMember);
        }
    }

    void writeEvents(const DocNode& events) {
        _writer.Key("events");
        _writer.StartArray();
        for (const DocNode& event : events.getChildren()) {
            const DocNode& id = event[std::size_t{0}];
            // Skips the event before an object is opened, so the array holds no empty entries.
            if (!isValued(id, "id")) continue;
            _writer.StartObject();
            writeId(id);
            _writer.EndObject();
        }
        _writer.EndArray();
    }

    void writeElementMember(const DocNode& member) {
        if (isValued(member, "classname")) {
            writeText("classname", member);
        } else if (member.getName() == "dataitems") {
            _writer.Key("dataitems");
            writeObjects(member, &TriggerText::writeDataItemMember);
        }
    }

    // Whatever is not the key is written as "value", whatever its own name. A number stays an
    // integer unless it has a fraction: "3" is written as 3, while "2.5" differs from its integer
    // reading by far more than 1e-7 and is written as a double.
    void writeDataItemMember(const DocNode& member) {
        if (member.getName() == "key") {
            if (isValued(member, "key")) writeText("key", member);
        } else if (member.getType() == DocNode::Type::String) {
            writeText("value", member);
        } else {
            _writer.Key("value");
            const double number = utils::atof(member.getValue().data());
            // The writer refuses NaN and infinity, which would leave the key without a value, so
            // those take the integer path.
            const bool isFraction = std::isfinite(number) && std::abs(number - member.asInt()) >= 1e-7;
            isFraction ? _writer.Double(number) : _writer.Int(member.asInt());
        }
    }

    void writeId(const DocNode& id) {
        _writer.Key("id");
        _writer.Int(id.asInt());
    }

    void writeText(const char* key, const DocNode& node) {
        _writer.Key(key);
        _writer.String(node.getValue().data());
    }

    // Must stay declared before the writer, which is initialised with its address and used in the
    // constructors.
    rapidjson::StringBuffer _buffer;
    rapidjson::Writer<rapidjson::StringBuffer> _writer{_buffer};
};

/// False when there is no script engine.
template <class Record>
bool handToScripts(const Record& triggers) {
    ScriptEngineProtocol* scripts = ScriptEngineManager::getInstance()->getScriptEngine();
    // The text is built only when there is an engine to take it.
    if (scripts) scripts->parseConfig(kTriggerConfigType, TriggerText(triggers).text());
    return scripts != nullptr;
}

}  // namespace

TriggerMng* TriggerMng::getInstance() {
    if (!sharedManager) {
        sharedManager = new TriggerMng;
        // Registered under the manager's own pointer, which destroyInstance uses to take the hook
        // back.
        Director::getInstance()->addHook(Director::Hook::Shutdown, sharedManager, &destroyInstance);
    }
    return sharedManager;
}

void TriggerMng::destroyInstance() {
    // The manager stays the instance while it goes, since its triggers leave through it.
    if (!sharedManager || std::exchange(sharedManager->_leaving, true)) return;
    // Asks for an existing director, so that the teardown does not create one. The hook has to go
    // before the manager it is registered for.
    if (Director* director = Director::getExistingInstance()) director->removeHooks(sharedManager);
    delete sharedManager;
    // Cleared only after the destructor has run; with a null pointer, getInstance would make a
    // second manager in the middle of the teardown. A nested destroyInstance call has already been
    // stopped by _leaving.
    sharedManager = nullptr;
}

// Holds on to the dispatcher, so listeners are removed from the same one they were added to, even
// if the director has changed its own.
TriggerMng::TriggerMng() : _eventDispatcher(Director::getInstance()->getEventDispatcher()) {}

TriggerMng::~TriggerMng() {
    removeAll();
    removeAllArmatureMovementCallBack();
}

template <class Records>
void TriggerMng::build(const Records& triggers) {
    for (const auto& record : triggers) {
        const RefPtr<TriggerObj> trigger = TriggerObj::create();
        // Comes before the insertion because it reads the id. Of two triggers with id 7, the first
        // goes into the map and the second into _sharingIds, and both are listening by then.
        trigger->serialize(record);
        // The first trigger of an id is the one kept under it.
        if (!_triggers.try_emplace(trigger->getId(), trigger).second) _sharingIds.push_back(trigger);
    }
}

void TriggerMng::parse(JsonValue scene) {
    const JsonValue triggers = scene["Triggers"];
    // An empty list is neither handed to the scripts nor built.
    if (triggers.size() > 0 && !handToScripts(triggers)) build(triggers.elements());
}

void TriggerMng::parse(const DocNode& scene) {
    const DocNode& triggers = scene[kTriggersPosition];
    if (triggers.getChildCount() > 0 && !handToScripts(triggers)) build(triggers.getChildren());
}

void TriggerMng::removeAll() {
    // The map is emptied before the first trigger is told, so a call that comes back here does not
    // change the container being walked.
    for (const auto& [id, trigger] : std::exchange(_triggers, {})) {
        trigger->removeAll();
    }
    for (const RefPtr<TriggerObj>& trigger : std::exchange(_sharingIds, {})) {
        trigger->removeAll();
    }
}

void TriggerMng::removeAllArmatureMovementCallBack() {
    _movementDispatches.clear();
}

void TriggerMng::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    _eventDispatcher->addEventListenerWithFixedPriority(listener, priority);
}

void TriggerMng::removeEventListener(EventListener* listener) {
    _eventDispatcher->removeEventListener(listener);
}

}  // namespace studio
