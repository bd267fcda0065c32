/*
 * Exposes the engine's file access and its stored user settings to Lua, as two classes in the
 * module that the caller passes in. Most entries are the engine's own member functions, bound by
 * address under the name that scripts use. Two file readers go through small wrappers instead,
 * which check or limit what a script passes before the engine sees it. The options beside an entry
 * fill in trailing arguments or change the name under which its errors are reported.
 */
#include "engine/scripting/modules/foundation/StorageBindings.h"

#include <algorithm>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/UserDefault.h"

namespace engine::lua {
namespace {

// Takes the raw arguments, so it does the checking itself: exactly one, readable as a string. The
// dereference in the last line relies on failCount not returning.
std::string getStringFromFile(FileUtils& files, Arguments& args) {
    const auto name = args.find<std::string>(1);
    // A single argument of the wrong type is also reported through failCount, as a wrong count.
    if (args.count() != 1 || !name) args.failCount(1);
    return files.getStringFromFile(*name);
}

// The script gives the length apart from the bytes, so it is held to what the string has. For 10
// bytes, a length of 50 reads 10 and one of -3 reads none.
ValueMap getValueMapFromData(FileUtils& files, const std::string& bytes, int length) {
    // The size becomes an int first, because std::clamp compares values of one type.
    return files.getValueMapFromData(bytes.data(), std::clamp(length, 0, numberCast<int>(bytes.size())));
}

void bindFiles(const Module& cc) {
    // `function` entries are called without an object. `method` entries need one, which a free
    // function such as getStringFromFile receives as its first parameter.
    Class<FileUtils>(cc, "FileUtils")
        .function("getInstance", &FileUtils::getInstance)
        .function("destroyInstance", &FileUtils::destroyInstance)
        .method("fullPathForFilename", &FileUtils::fullPathForFilename)
        .method("fullPathFromRelativeFile", &FileUtils::fullPathFromRelativeFile)
        .method("isAbsolutePath", &FileUtils::isAbsolutePath)
        .method("getSearchPaths", &FileUtils::getSearchPaths)
        .method("setSearchPaths", &FileUtils::setSearchPaths)
        .method("getSearchResolutionsOrder", &FileUtils::getSearchResolutionsOrder)
        .method("setSearchResolutionsOrder", &FileUtils::setSearchResolutionsOrder)
        .method("addSearchPath", &FileUtils::addSearchPath, defaults(false))
        .method("addSearchResolutionsOrder", &FileUtils::addSearchResolutionsOrder, defaults(false))
        .method("loadFilenameLookup", &FileUtils::loadFilenameLookupDictionaryFromFile,
                reportedAs("loadFilenameLookupDictionaryFromFile"))
        .method("setSearchRootPath", &FileUtils::setSearchRootPath)
        .method("setFilenameLookupDictionary", &FileUtils::setFilenameLookupDictionary)
        .method("purgeCachedEntries", &FileUtils::purgeCachedEntries)
        .method("getStringFromFile", &getStringFromFile)
        .method("getValueMapFromData", &getValueMapFromData)
        .method("getValueMapFromFile", &FileUtils::getValueMapFromFile)
        .method("getValueVectorFromFile", &FileUtils::getValueVectorFromFile)
        .method("writeToFile", &FileUtils::writeToFile)
        .method("isFileExist", &FileUtils::isFileExist)
        .method("isDirectoryExist", &FileUtils::isDirectoryExist)
        .method("getFileSize", &FileUtils::getFileSize)
        .method("createDirectory", &FileUtils::createDirectory)
        .method("removeDirectory", &FileUtils::removeDirectory)
        .method("removeFile", &FileUtils::removeFile)
        .method("renameFile", &FileUtils::renameFile)
        .method("getWritablePath", &FileUtils::getWritablePath)
        .method("setWritablePath", &FileUtils::setWritablePath)
        .method("isPopupNotify", &FileUtils::isPopupNotify)
        .method("setPopupNotify", &FileUtils::setPopupNotify);
}

// Each getter's last argument may be left out: getIntegerForKey with a key alone asks with a
// fallback of 0, getStringForKey with an empty string.
void bindUserDefaults(const Module& cc) {
    Class<UserDefault>(cc, "UserDefault")
        .function("getInstance", &UserDefault::getInstance, countText(kPlainCountText))
        .function("destroyInstance", &UserDefault::destroyInstance)
        .function("getXMLFilePath", &UserDefault::getXMLFilePath)
        .function("isXMLFileExist", &UserDefault::isXMLFileExist)
        .overloads("getBoolForKey", formOf(&UserDefault::getBoolForKey, defaults(false)))
        .overloads("getIntegerForKey", formOf(&UserDefault::getIntegerForKey, defaults(0)))
        .overloads("getFloatForKey", formOf(&UserDefault::getFloatForKey, defaults(0)))
        .overloads("getDoubleForKey", formOf(&UserDefault::getDoubleForKey, defaults(0)))
        .overloads("getStringForKey", formOf(&UserDefault::getStringForKey, defaults("")))
        .method("setBoolForKey", &UserDefault::setBoolForKey)
        .method("setIntegerForKey", &UserDefault::setIntegerForKey)
        .method("setFloatForKey", &UserDefault::setFloatForKey)
        .method("setDoubleForKey", &UserDefault::setDoubleForKey)
        .method("setStringForKey", &UserDefault::setStringForKey)
        .method("flush", &UserDefault::flush);
}

}  // namespace

void bindStorage(const Module& cc) {
    bindFiles(cc);
    bindUserDefaults(cc);
}

}  // namespace engine::lua
