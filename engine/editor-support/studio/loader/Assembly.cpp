/*
 * Builds widgets from class names and JSON options, puts them under their parents and connects
 * their callbacks. Creating a widget may run code that loads another file, so two scope guards
 * protect the shared state: KeptFolders puts the readers' folders back, and OpenLayout keeps a
 * stack of the files being loaded. Nested guards must be destroyed in the reverse order of their
 * creation.
 */
#include "engine/editor-support/studio/loader/Assembly.h"

#include <filesystem>

#include "engine/editor-support/studio/loader/CSLoader.h"
#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/loader/WidgetCallBackHandlerProtocol.h"
#include "engine/editor-support/studio/widget-readers/ReaderProtocols.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/ObjectFactory.h"
#include "engine/ui/scrolling/ListView.h"
#include "engine/ui/scrolling/PageView.h"

namespace studio {

using namespace engine;
using ui::Widget;

namespace {

std::vector<std::filesystem::path> openLayouts;

// Turns a position measured from the parent's anchor into one measured from its corner: with the
// anchor 100 points in, an x of 10 becomes 110. A percent position is also shifted, by the anchor
// as a fraction.
void shiftByAnchor(Widget& child, const Widget& parent) {
    if (child.getPositionType() == Widget::PositionType::Percent) {
        child.setPositionPercent(child.getPositionPercent() + parent.getAnchorPoint());
    }
    child.setPosition(child.getPosition() + parent.getAnchorPointInPoints());
}

}  // namespace

// Without a slash rfind gives npos, which plus 1 is 0, so the folder of "menu.json" is empty.
std::string folderOf(const std::string& fileName) {
    return fileName.substr(0, fileName.rfind('/') + 1);
}

void attachChild(Node& parent, Node* child, ChildOrigin origin) {
    if (!child || child == &parent) return;
    if (auto* pages = dynamic_cast<ui::PageView*>(&parent)) {
        if (auto* page = dynamic_cast<ui::Layout*>(child)) pages->addPage(page);
    } else if (auto* list = dynamic_cast<ui::ListView*>(&parent)) {
        if (auto* item = dynamic_cast<Widget*>(child)) list->pushBackCustomItem(item);
    } else {
        if (origin == ChildOrigin::ParentAnchor && !dynamic_cast<ui::Layout*>(&parent)) {
            auto* holder = dynamic_cast<Widget*>(&parent);
            auto* widget = dynamic_cast<Widget*>(child);
            if (holder && widget) shiftByAnchor(*widget, *holder);
        }
        parent.addChild(child);
    }
}

Widget* createWidgetByClassName(const std::string& className) {
    const KeptFolders folders;
    return dynamic_cast<Widget*>(ObjectFactory::getInstance()->createObject(mapGUIClassName(className)));
}

// A reader for the class name itself comes first. Failing that, the type of the created widget
// picks the reader, and customProperty is applied after it. With neither reader the widget is
// returned with its options unread.
Widget* createWidgetFromJson(const std::string& className, JsonValue options) {
    Widget* widget = createWidgetByClassName(className);
    if (!widget) return nullptr;
    if (const WidgetReaderProtocol* reader = findWidgetReader(className)) {
        reader->readPropertiesFromJson(*widget, options);
    } else if (const WidgetReaderProtocol* baseReader = findWidgetReader(*widget)) {
        baseReader->readPropertiesFromJson(*widget, options);
        GUIReader::getInstance()->applyCustomProperties(className, *widget, options.getStringValue("customProperty"));
    }
    return widget;
}

bool bindWidgetCallback(const std::string& name, const std::string& type, Widget& sender, Node* handler) {
    // A null handler, or one without the protocol, casts to null and so gives false.
    auto* source = type.empty() ? nullptr : dynamic_cast<WidgetCallBackHandlerProtocol*>(handler);
    if (!source) return false;
    // Only a click needs the handler to know the name; the others install what they are given, nothing included.
    if (type == "Click") {
        const Widget::ClickCallback callback = source->findClickCallback(name);
        if (callback) sender.addClickEventListener(callback);
        return static_cast<bool>(callback);
    }
    if (type == "Touch") {
        sender.addTouchEventListener(source->findTouchCallback(name));
        return true;
    }
    if (type != "Event") return false;
    sender.addCCSEventListener(source->findEventCallback(name));
    return true;
}

KeptFolders::KeptFolders()
    : _jsonPath(CSLoader::getInstance()->getJsonPath()), _filePath(GUIReader::getInstance()->getFilePath()) {}

KeptFolders::~KeptFolders() {
    CSLoader::getInstance()->setJsonPath(_jsonPath);
    GUIReader::getInstance()->setFilePath(_filePath);
}

OpenLayout::OpenLayout(const std::string& fileName) {
    // Normalised, so that ui/../ui/a.json and ui/a.json count as one file.
    const auto path = std::filesystem::path(FileUtils::getInstance()->fullPathForFilename(fileName)).lexically_normal();
    // Searched before the push, or each file would find itself. The path is pushed even when it
    // was found, so that the destructor's pop has its match.
    _includesItself = std::ranges::find(openLayouts, path) != openLayouts.end();
    openLayouts.push_back(path);
}

OpenLayout::~OpenLayout() {
    openLayouts.pop_back();
}

}  // namespace studio
