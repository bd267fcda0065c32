#pragma once

#include <map>
#include <string>

#include "engine/editor-support/builder/loaders/NodeLoader.h"

namespace builder {

/// The loader of each class name that documents use.
class NodeLoaderLibrary : public engine::Ref {
public:
    /// Starts with the default loaders.
    static NodeLoaderLibrary* getInstance();

    void registerDefaultNodeLoaders();
    /// A name that is taken keeps its loader.
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    NodeLoader* getNodeLoader(const std::string& className) const;
    /// Without `releaseLoaders`, the library's references pass to the caller.
    void purge(bool releaseLoaders);

private:
    std::map<std::string, engine::RefPtr<NodeLoader>> _loaders;
};

}  // namespace builder
