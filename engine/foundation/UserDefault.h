#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/foundation/Value.h"

namespace engine {

/// The persistent store of small settings: one file, replaced atomically. A value may be read with any getter, whatever
/// setter stored it. Keys still found in the XML file of earlier releases move into the store as they are used. Only
/// the engine thread uses the store; another may write a `Snapshot` of it to the disk.
class UserDefault {
    struct Saves;

public:
    /// The settings as they were when it was taken, which any thread may write to the disk while the engine thread goes
    /// on with the store. A copy never replaces a newer one on the disk, and copies that wait to be written together
    /// are written once, the newest.
    class Snapshot {
    public:
        /// Whether the disk holds these settings, or newer ones, when it returns.
        bool save() const;

    private:
        friend class UserDefault;
        struct Copy {
            std::filesystem::path path;
            ValueMap values;
            std::uint64_t generation;
        };
        Snapshot(std::shared_ptr<Saves> saves, std::shared_ptr<const Copy> copy)
            : _saves(std::move(saves)), _copy(std::move(copy)) {}

        std::shared_ptr<Saves> _saves;
        std::shared_ptr<const Copy> _copy;
    };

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
    Snapshot snapshot();

private:
    struct Store {
        std::string path;
        std::string xmlPath;
        ValueMap values;
    };
    /// What the threads that write the store share. One writes at a time, and only what is newer than the disk holds.
    struct Saves {
        std::mutex writing;
        std::atomic<std::uint64_t> written = 0;  ///< The generation on the disk; it changes only under `writing`.
        std::mutex waiting;
        std::shared_ptr<const Snapshot::Copy> newest;  ///< Of the copies waiting for `writing`; under `waiting`.
    };

    Store& store();
    /// Reads the file into the new store, recovering what it can of a damaged one.
    void load();
    /// The stored value, or a null one. `fromXml` types the text of a key that is still in the XML file.
    const Value& find(const std::string& key, Value (*fromXml)(const char*));
    void set(const std::string& key, Value value);
    /// The values have changed.
    void touch() { ++_generation; }
    bool save();

    std::optional<Store> _store;  ///< Loaded on first use.
    /// Counts the changes, across unloads too, so that the disk can be compared with the store.
    std::uint64_t _generation = 0;
    const std::shared_ptr<Saves> _saves = std::make_shared<Saves>();
};

}  // namespace engine
