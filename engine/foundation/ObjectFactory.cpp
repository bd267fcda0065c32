#include "engine/foundation/ObjectFactory.h"

namespace engine {

ObjectFactory* ObjectFactory::getInstance() {
    static auto* const instance = new ObjectFactory;  // Never destroyed: creators may hold script handlers.
    return instance;
}

void ObjectFactory::registerType(const TypeInfo& type) {
    _creators.try_emplace(type.className, type.create);
}

void ObjectFactory::replaceType(const TypeInfo& type) {
    _creators.insert_or_assign(type.className, type.create);
}

void ObjectFactory::unregisterType(const std::string& className) {
    _creators.erase(className);
}

Ref* ObjectFactory::createObject(const std::string& className) const {
    const auto found = _creators.find(className);
    if (found == _creators.end() || !found->second) return nullptr;
    const InstanceFunc create = found->second;  // A script's creator may replace its own record while it runs.
    return create();
}

}  // namespace engine
