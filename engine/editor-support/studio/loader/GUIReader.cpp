/*
 * Reads the editor's UI files into widget trees and keeps what belongs to them: the current
 * folder, the design size by file name and the callbacks for custom properties. Both file readers
 * record the design size before they build a tree, so widgets can ask for it, and register
 * animations last, since these need the finished root. JSON files older than version 250 go to the
 * legacy builder; binary files that old are refused. Each tree is built from the parent down, and
 * a widget that cannot be made takes its branch with it.
 */
#include "engine/editor-support/studio/loader/GUIReader.h"

#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/editor-support/studio/loader/Assembly.h"
#include "engine/editor-support/studio/ui-animation/ActionManagerEx.h"
#include "engine/editor-support/studio/widget-readers/ReaderProtocols.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/NumberText.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/ui/layouts/Layout.h"

namespace studio {

using namespace engine;
using ui::Widget;

namespace {

/// Files from this version on name their readers through the registry.
constexpr int kFirstModernVersion = 250;

GUIReader* sharedReader = nullptr;

Widget* createWidgetTree(JsonValue object) {
    Widget* widget = createWidgetFromJson(object.getStringValue("classname"), object["options"]);
    if (!widget) return nullptr;
    for (JsonValue child : object["children"].elements()) {
        attachChild(*widget, createWidgetTree(child), ChildOrigin::ParentAnchor);
    }
    return widget;
}

const DocNode& lastChild(const DocNode& node, std::string_view name) {
    // The plain lookup supplies the result when no child has the name. Otherwise the loop moves on
    // to the last match, so of two "options" entries the second counts.
    const DocNode* found = &node[name];
    for (const DocNode& child : node.getChildren()) {
        if (child.getName() == name) found = &child;
    }
    return *found;
}

Widget* createWidgetTree(const DocNode& node) {
    // Anything but an object, such as a missing entry, ends the branch here.
    if (!node.isObject()) return nullptr;
    const std::string className(lastChild(node, "classname").getValue());
    Widget* widget = createWidgetByClassName(className);
    if (!widget) return nullptr;

    const DocNode& options = lastChild(node, "options");
    if (const WidgetReaderProtocol* reader = findWidgetReader(className)) {
        reader->readPropertiesFromBinary(*widget, options);
    } else if (const WidgetReaderProtocol* baseReader = findWidgetReader(*widget)) {
        // No reader is registered under the class name, so the one found for the widget itself
        // fills in the standard properties. The custom callback follows and sees a widget that
        // already has them.
        baseReader->readPropertiesFromBinary(*widget, options);
        GUIReader::getInstance()->applyCustomProperties(className, *widget, options["customProperty"].getValue());
    }
    if (const DocNode& children = lastChild(node, "children"); children.isArray()) {
        for (const DocNode& child : children.getChildren()) {
            attachChild(*widget, createWidgetTree(child), ChildOrigin::ParentAnchor);
        }
    }
    return widget;
}

Size orWindowSize(const Size& design) {
    // Both sides must be positive: 960 by 0 counts as no design size and gives the window's size.
    return design.width > 0 && design.height > 0 ? design : Director::getInstance()->getWinSize();
}

void sizeEmptyRoot(Widget* root, const Size& design) {
    // Changes only a Layout whose size is still zero. The size passed in is the file's own, not
    // the window's, so a file without a design size leaves the root at zero.
    auto* layout = dynamic_cast<ui::Layout*>(root);
    if (layout && layout->getContentSize().equals(Size())) layout->setContentSize(design);
}

}  // namespace

GUIReader* GUIReader::getInstance() {
    if (!sharedReader) sharedReader = new GUIReader();
    return sharedReader;
}

void GUIReader::destroyInstance() {
    // Gives up the reference that getInstance made.
    if (GUIReader* reader = std::exchange(sharedReader, nullptr)) reader->release();
}

GUIReader::GUIReader() {
    registerReaders();
}

int GUIReader::getVersionInteger(const std::string& version) const {
    if (version.size() < 7) return 0;
    double number = 0;
    std::size_t start = 0;
    for (const double weight : {1000, 100, 10, 1}) {
        number += weight * utils::atoi(version.c_str() + start);
        const std::size_t dot = version.find('.', start);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return numberCast<int>(number);
}

Widget* GUIReader::widgetFromJsonFile(const std::string& fileName) {
    const OpenLayout open(fileName);
    if (open.includesItself()) return nullptr;
    // The local copy keeps this file's folder even if _filePath changes while the widgets are
    // made.
    const std::string folder = _filePath = folderOf(fileName);
    const JsonDocument document(FileUtils::getInstance()->getStringFromFile(fileName));
    const JsonValue json = document.root();
    for (JsonValue sheet : json["textures"].elements()) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder + sheet.asString());
    }
    const Size design(json.getFloatValue("designWidth"), json.getFloatValue("designHeight"));
    // Must stay before the build. Nothing after the build uses a member of this reader.
    recordDesignSize(fileName, orWindowSize(design));

    // A file without a usable version yields 0 and so takes the legacy path.
    const bool isModern = getVersionInteger(json.getStringValue("version")) >= kFirstModernVersion;
    Widget* root = isModern ? createWidgetTree(json["widgetTree"]) : createLegacyWidgetTree(json["widgetTree"], folder);
    sizeEmptyRoot(root, design);
    if (root) ActionManagerEx::getInstance()->initWithDictionary(fileName, json["animation"], root);
    return root;
}

Widget* GUIReader::widgetFromBinaryFile(const std::string& fileName) {
    // Keeps this reader alive until the function ends, because the loop below may still write to
    // it after widgets have been made.
    const RefPtr<GUIReader> self(this);
    const OpenLayout open(fileName);
    if (open.includesItself()) return nullptr;
    _filePath = folderOf(fileName);
    const Data bytes = FileUtils::getInstance()->getDataFromFile(fileName);
    DocLoader loader;
    if (!loader.loadBuffer(bytes)) return nullptr;
    const DocNode& document = loader.getRootNode();
    if (!document.isObject() && !document.isArray()) return nullptr;
    // The legacy builder takes only JSON, so there is no older path to fall back on here.
    if (getVersionInteger(std::string(document["version"].getValue())) < kFirstModernVersion) return nullptr;

    Widget* root = nullptr;
    Size design;
    // Entries are handled in the order of the file. Sheets and design sizes take effect only if
    // they stand before "widgetTree"; a tree that comes first is recorded with the window's size.
    for (const DocNode& child : document.getChildren()) {
        const std::string_view name = child.getName();
        if (name == "textures") {
            // Unlike those of a JSON file, these names are complete.
            for (const DocNode& sheet : child.getChildren()) {
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet.getValue()));
            }
        } else if (name == "designWidth") {
            design.width = child.asFloat();
        } else if (name == "designHeight") {
            design.height = child.asFloat();
        } else if (name == "widgetTree") {
            recordDesignSize(fileName, orWindowSize(design));
            root = createWidgetTree(child);
            sizeEmptyRoot(root, design);
        }
    }
    // Looked up apart from the loop, so the animation may stand anywhere in the document.
    if (const DocNode& animation = document["animation"]; root && animation.exists()) {
        ActionManagerEx::getInstance()->initWithBinary(fileName, root, animation);
    }
    return root;
}

Size GUIReader::getDesignSize(const std::string& fileName) const {
    const auto found = _designSizes.find(fileName);
    return found == _designSizes.end() ? Size() : found->second;
}

void GUIReader::setCustomReader(const std::string& className, CustomCallback callback) {
    // An empty callback is stored like any other and replaces the former one;
    // applyCustomProperties then passes over it.
    _customReaders[className] = std::move(callback);
}

void GUIReader::forgetCustomReader(const std::string& className) {
    if (sharedReader) sharedReader->_customReaders.erase(className);
}

void GUIReader::applyCustomProperties(const std::string& className, Widget& widget, std::string_view json) const {
    const auto found = _customReaders.find(className);
    if (found == _customReaders.end() || !found->second) return;
    const CustomCallback callback = found->second;  // It may withdraw itself.
    const JsonDocument document(json);
    const KeptFolders folders;
    callback(className, &widget, document.root());
}

}  // namespace studio
