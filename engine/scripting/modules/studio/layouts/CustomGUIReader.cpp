#include "engine/scripting/modules/studio/layouts/CustomGUIReader.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/widget-readers/ReaderProtocols.h"
#include "engine/foundation/ObjectFactory.h"

namespace studio {

using namespace engine;

namespace {

/// The reader that holds each class name. Never destroyed, since readers may outlive static objects.
std::map<std::string, const CustomGUIReader*>& holders() {
    static auto* const readers = new std::map<std::string, const CustomGUIReader*>();
    return *readers;
}

/// Writes fractions with six significant digits, as scripts have always received them.
struct ShortNumberWriter : rapidjson::Writer<rapidjson::StringBuffer> {
    using Writer::Writer;

    bool Double(double number) {
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%g", number);
        return RawValue(text, static_cast<std::size_t>(length), rapidjson::kNumberType);
    }
};

std::string compactJson(JsonValue value) {
    if (!value.raw()) return "null";
    rapidjson::StringBuffer buffer;
    ShortNumberWriter writer(buffer);
    value.raw()->Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace

CustomGUIReader::CustomGUIReader(std::string className, lua::LuaHandler create, lua::LuaHandler setProperties)
    : _className(std::move(className)), _create(std::move(create)), _setProperties(std::move(setProperties)) {
    holders()[_className] = this;
    ObjectFactory::getInstance()->replaceType({_className, [this] { return createInstance(); }});
    GUIReader::getInstance()->setCustomReader(_className, std::bind_front(&CustomGUIReader::setCustomProps, this));
}

CustomGUIReader::~CustomGUIReader() {
    const auto holder = holders().find(_className);
    if (holder == holders().end() || holder->second != this) return;
    holders().erase(holder);
    GUIReader::forgetCustomReader(_className);
    ObjectFactory::getInstance()->unregisterType(_className);
    registerReaders();  // The name may have been that of a built-in class.
}

Ref* CustomGUIReader::createInstance() const {
    ui::Widget* widget = _create.call<ui::Widget*>().value_or(nullptr);
    if (widget) {
        // It may be an older widget, which the script could free while the layout is still being read.
        widget->retain();
        widget->autorelease();
    }
    return widget;
}

void CustomGUIReader::setCustomProps(const std::string& className, ui::Widget* widget, JsonValue options) const {
    if (_setProperties) _setProperties(className, widget, compactJson(options));
}

}  // namespace studio
