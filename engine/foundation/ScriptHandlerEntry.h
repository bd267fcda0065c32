#pragma once

#include "engine/foundation/Ref.h"
#include "engine/foundation/ScriptEngine.h"

namespace engine {

/// Keeps a script function under an entry id, by which the script can cancel it. Ids start at 1 and never repeat.
class ScriptHandlerEntry : public Ref {
public:
    explicit ScriptHandlerEntry(int handler) : _handler(handler), _entryId(++_lastEntryId) {}

    int getHandler() const { return _handler.id(); }
    int getEntryId() const { return _entryId; }

private:
    static inline int _lastEntryId = 0;

    ScriptHandler _handler;
    int _entryId;
};

}  // namespace engine
