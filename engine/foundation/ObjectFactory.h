#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Ref;

/// Turns the class names found in editor documents into objects.
class ObjectFactory {
public:
    /// Answers an object that the caller does not own: an autoreleased one or a singleton.
    using InstanceFunc = std::function<Ref*()>;

    struct TypeInfo {
        std::string className;
        InstanceFunc create;
    };

    static ObjectFactory* getInstance();

    /// For built-in classes: a record already stored under the name stays.
    void registerType(const TypeInfo& type);
    /// For classes that scripts supply: takes the place of any record under the name.
    void replaceType(const TypeInfo& type);
    void unregisterType(const std::string& className);
    bool isRegistered(const std::string& className) const { return _creators.contains(className); }

    /// Null for an unknown name.
    Ref* createObject(const std::string& className) const;

private:
    std::unordered_map<std::string, InstanceFunc> _creators;
};

}  // namespace engine
