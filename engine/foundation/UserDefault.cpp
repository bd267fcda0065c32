#include "engine/foundation/UserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/foundation/Log.h"
#include "engine/foundation/NumberText.h"
#include "engine/foundation/Refusal.h"
#include "engine/foundation/Xml.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/PropertyList.h"

namespace engine {
namespace {

bool moveAside(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::remove_all(to, error);
    return renameDurably(from, to);
}

/// What stands at `path`, through its links, where that is no regular file.
const char* nameOfOtherThanFile(const std::filesystem::path& path) {
    std::error_code error;
    switch (std::filesystem::status(path, error).type()) {
        case std::filesystem::file_type::regular:
        case std::filesystem::file_type::not_found: return nullptr;
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::fifo: return "a device or a named pipe";
        case std::filesystem::file_type::directory: return "a folder, which saves are not written over";
        case std::filesystem::file_type::socket: return "a socket, which saves are not written over";
        default: return "no regular file, and saves are not written over it";
    }
}

/// Where the store's damaged copies are kept, the latest first.
std::filesystem::path damagedCopy(const std::filesystem::path& store, int age) {
    return store.string() + ".damaged" + (age ? "." + std::to_string(age) : "");
}

/// Moves the copies of earlier damage one place older, dropping the oldest, and answers where the latest goes.
std::filesystem::path keepRoomForDamaged(const std::filesystem::path& store) {
    constexpr int kKeptCopies = 8;
    std::error_code ignored;
    std::filesystem::remove_all(damagedCopy(store, kKeptCopies - 1), ignored);
    for (int age = kKeptCopies - 1; age > 0; --age) {
        std::filesystem::rename(damagedCopy(store, age - 1), damagedCopy(store, age), ignored);
    }
    return damagedCopy(store, 0);
}

/// A key's element in the XML file of earlier releases, if there is such a file and it has one.
class XmlEntry {
public:
    XmlEntry(const std::string& path, const std::string& key) : _path(path) {
        if (access(path.c_str(), R_OK) != 0) return;
        const Data content = readFile(path).value_or(Data());
        if (content.isNull()) {
            log("can not read xml file");
            return;
        }
        if (const auto outgrown = firstOutgrown(asText(content))) {
            logRefusal("User defaults", path, ListBound{}.describe(*outgrown), {});
            return;
        }
        _document.emplace().Parse(asText(content).data(), content.getSize());
        tinyxml2::XMLElement* root = _document->RootElement();
        if (!root) {
            log("read root node error");
        } else if (!root->FirstChildElement()) {
            std::remove(path.c_str());
        } else {
            _element = root->FirstChildElement(key.c_str());
        }
    }

    bool exists() const { return _element; }
    /// Null when the element is missing or empty.
    const char* text() const { return _element ? _element->GetText() : nullptr; }

    void remove() {
        if (!_element) return;
        // Twins go too, or the next read would take one of them over a newer value.
        const std::string key = _element->Name();
        for (; _element; _element = _document->RootElement()->FirstChildElement(key.c_str())) {
            _document->DeleteNode(_element);
        }
        tinyxml2::XMLPrinter printer;
        _document->Print(&printer);
        replaceFile(_path, asBytes(printer.CStr()));
    }

private:
    const std::string& _path;
    std::optional<tinyxml2::XMLDocument> _document;
    tinyxml2::XMLElement* _element = nullptr;
};

bool isText(const Value& value) {
    return value.getType() == Value::Type::STRING;
}

double toDouble(const Value& value) {
    return isText(value) ? utils::parseDouble(value.asString().c_str()) : value.asDouble();
}

/// A text is true when it reads as "yes", "true" or a whole number other than 0.
bool toBool(const Value& value) {
    if (!isText(value)) return value.asBool();
    const std::string text = value.asString();
    return text.find_first_of("YyTt") == 0 || value.asInt() != 0;
}

template <class Number>
std::string shortestText(Number number) {
    std::array<char, 32> text;
    return {text.data(), std::to_chars(text.begin(), text.end(), number).ptr};
}

std::string toText(const Value& value) {
    switch (value.getType()) {
        case Value::Type::BOOLEAN: return shortestText(value.asInt());
        case Value::Type::FLOAT: return shortestText(value.asFloat());
        case Value::Type::DOUBLE: return shortestText(value.asDouble());
        default: return value.asString();
    }
}

/// Writes `values` as the store at `path`.
bool writeStore(const std::filesystem::path& path, const ValueMap& values) {
    // A first save makes the folder, whose name must reach the disk for the store's to count.
    makeFoldersDurably(path.parent_path());
    const std::string text = serializePropertyList(values);
    if (text.empty()) log("can not save the user defaults to %s", path.c_str());
    // A failed write says what failed itself.
    return !text.empty() && replaceFile(path, asBytes(text), AtomicFileWriter::kOwnerOnly);
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

void UserDefault::destroyInstance() {
    getInstance()->flush();
    getInstance()->_store.reset();
}

std::string UserDefault::getXMLFilePath() {
    return AppFolders::current().caches / "UserDefault.xml";
}

bool UserDefault::isXMLFileExist() {
    return access(getXMLFilePath().c_str(), R_OK) == 0;
}

UserDefault::~UserDefault() {
    flush();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value& value = find(key, [](const char* text) { return Value(std::strcmp(text, "true") == 0); });
    return value.isNull() ? defaultValue : toBool(value);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value& value = find(key, [](const char* text) { return Value(utils::atoi(text)); });
    return value.isNull() ? defaultValue : value.asInt();
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const Value& value =
        find(key, [](const char* text) { return Value(static_cast<float>(utils::parseDouble(text))); });
    return value.isNull() ? defaultValue : static_cast<float>(toDouble(value));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    const Value& value = find(key, [](const char* text) { return Value(utils::parseDouble(text)); });
    return value.isNull() ? defaultValue : toDouble(value);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value& value = find(key, [](const char* text) { return Value(text); });
    return value.isNull() ? defaultValue : toText(value);
}

void UserDefault::flush() {
    if (_store && _generation != _saves->written) save();
}

UserDefault::Store& UserDefault::store() {
    if (!_store) {
        _store = Store{.path = AppFolders::current().preferences / "UserDefault.plist", .xmlPath = getXMLFilePath()};
        load();
    }
    return *_store;
}

void UserDefault::load() {
    const std::filesystem::path path = _store->path;
    if (access(path.c_str(), F_OK) != 0) return;
    const std::optional<Data> content = readFile(path);
    Value values = parsePropertyList(content.value_or(Data()), path.native());
    if (values.getType() == Value::Type::MAP) {
        _store->values = std::move(values.asValueMap());
        return;
    }
    // Another user's file that this process may not read is not damage either, and is not this process's to move.
    struct stat found;
    if (!content && stat(path.c_str(), &found) == 0 && S_ISREG(found.st_mode) && found.st_uid != geteuid() &&
        faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
        log("the user defaults in %s are not read: it is another user's file that this process may not read (%s)",
            path.c_str(), std::generic_category().message(errno).c_str());
        return;
    }
    // What is not a regular file is not damage and stays where it is. A device or a pipe, as a link to /dev/null is,
    // holds no settings, and the saves are written to it; a folder or a socket refuses them.
    if (const char* what = content ? nullptr : nameOfOtherThanFile(path)) {
        log("the user defaults in %s are not read: it is %s", path.c_str(), what);
        return;
    }
    // The damaged file stays beside the store for a closer look, and the store keeps what can still be read of it.
    const std::filesystem::path damaged = keepRoomForDamaged(path);
    // One that cannot even be read is moved aside whole, rather than replaced by what little the store now holds.
    const bool kept = content ? replaceFile(damaged, *content, AtomicFileWriter::kOwnerOnly) : moveAside(path, damaged);
    _store->values = content ? salvagePropertyList(*content) : ValueMap();
    touch();
    log("the user defaults in %s are damaged: %zu settings could be read, and the damaged file %s", path.c_str(),
        _store->values.size(), kept ? ("is kept as " + damaged.string()).c_str() : "could not be kept");
    save();
}

const Value& UserDefault::find(const std::string& key, Value (*fromXml)(const char*)) {
    XmlEntry entry(store().xmlPath, key);
    if (entry.text()) {
        store().values[key] = fromXml(entry.text());
        touch();
    }
    // The element goes only once its value is safely in the store.
    if (!entry.text() || save()) entry.remove();
    return valueAt(store().values, key);
}

void UserDefault::set(const std::string& key, Value value) {
    XmlEntry entry(store().xmlPath, key);
    Value& stored = store().values[key];
    if (stored != value) {
        stored = std::move(value);
        touch();
    }
    // The older file keeps the key until the new value is safely in the store, so that a kill in between loses nothing.
    if (entry.exists() && save()) entry.remove();
}

bool UserDefault::save() {
    return snapshot().save();
}

UserDefault::Snapshot UserDefault::snapshot() {
    return {_saves, std::make_shared<const Snapshot::Copy>(Snapshot::Copy{store().path, store().values, _generation})};
}

bool UserDefault::Snapshot::save() const {
    Saves& saves = *_saves;
    {
        const std::lock_guard lock(saves.waiting);
        if (!saves.newest || saves.newest->generation < _copy->generation) saves.newest = _copy;
    }
    const std::lock_guard lock(saves.writing);
    if (saves.written >= _copy->generation) return true;
    std::shared_ptr<const Copy> copy;
    {
        const std::lock_guard lock(saves.waiting);
        copy = std::exchange(saves.newest, nullptr);
    }
    // The newest may have failed already, with the thread that left it.
    if (!copy || copy->generation < _copy->generation) copy = _copy;
    if (writeStore(copy->path, copy->values)) saves.written = copy->generation;
    return saves.written >= _copy->generation;
}

}  // namespace engine
