#pragma once

#include <string>
#include <unordered_map>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {

struct BuiltinProgram;

/// Shader programs by key. A built-in program is compiled when it is first asked for, which keeps start-up short.
class GLProgramCache : public Ref {
public:
    /// The shared cache, with the built-in programs loaded.
    static GLProgramCache* getInstance();
    static void destroyInstance();

    /// Enters the built-in programs under those of their keys that are free.
    void loadDefaultGLPrograms();
    /// Rebuilds the built-in programs in place, so that pointers to them stay valid. For use after a lost context.
    void reloadDefaultGLPrograms();

    GLProgram* getGLProgram(const std::string& key);
    /// Replaces what the key holds; null leaves it empty.
    void addGLProgram(GLProgram* program, const std::string& key);

private:
    struct Entry {
        RefPtr<GLProgram> program;
        const BuiltinProgram* pending = nullptr;  ///< Set until a built-in program has been compiled.
    };

    std::unordered_map<std::string, Entry> _programs;
};

}  // namespace engine
