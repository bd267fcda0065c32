#pragma once

#include <string>
#include <unordered_map>

#include "engine/foundation/Ref.h"

/// Strings that scripts and native code leave for each other, for the life of the process.
class GameContext : public engine::Ref {
public:
    static GameContext* get() {
        static auto* const context = new GameContext;
        return context;
    }

    virtual bool init() { return true; }

    /// "" for a key that was never set.
    std::string getValue(const std::string& key) const {
        const auto found = _values.find(key);
        return found == _values.end() ? "" : found->second;
    }
    void setValue(const std::string& key, const std::string& value) { _values[key] = value; }

private:
    std::unordered_map<std::string, std::string> _values;
};
