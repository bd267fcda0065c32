#pragma once

#include <optional>
#include <string>

#include "engine/foundation/Value.h"

namespace engine {

/// The persistent store of small settings: one file, replaced atomically. A value may be read with any getter, whatever
/// setter stored it. Keys still found in the XML file of earlier releases move into the store as they are used.
class UserDefault {
public:
    static UserDefault* getInstance();
    /// Saves and unloads the store. The object itself stays, since scripts may still hold it.
    static void destroyInstance();

    static std::string getXMLFilePath();
    static bool isXMLFileExist();

    /// Saves what is unsaved when the process exits.
    ~UserDefault();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});

    void setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
    void setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
    void setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }
    void setDoubleForKey(const std::string& key, double value) { set(key, Value(value)); }
    void setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

    /// Writes the store if it has changed; the application also calls this on going to the background.
    void flush();

private:
    struct Store {
        std::string path;
        std::string xmlPath;
        ValueMap values;
        bool changed = false;
    };

    Store& store();
    /// Reads the file into the new store, recovering what it can of a damaged one.
    void load();
    /// The stored value, or a null one. `fromXml` types the text of a key that is still in the XML file.
    const Value& find(const std::string& key, Value (*fromXml)(const char*));
    void set(const std::string& key, Value value);
    bool save();

    std::optional<Store> _store;  ///< Loaded on first use.
};

}  // namespace engine
