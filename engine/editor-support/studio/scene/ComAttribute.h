#pragma once

#include <string>

#include "engine/foundation/Json.h"
#include "engine/foundation/Value.h"
#include "engine/scene/Component.h"

namespace studio {

/// A node's game data by key. A value that has been set hides the one in the attribute file.
class ComAttribute : public engine::Component {
public:
    static ComAttribute* create() { return engine::makeInitialized<ComAttribute>(); }
    static engine::Ref* createInstance() { return create(); }
    ComAttribute() { _name = "CCComAttribute"; }

    /// Takes a `SerData`.
    bool readSettings(void* record) override;
    /// Replaces the attribute file; false when it is no JSON.
    bool parse(const std::string& file);

    void setInt(const std::string& key, int value) { _values[key] = engine::Value(value); }
    void setFloat(const std::string& key, float value) { _values[key] = engine::Value(value); }
    void setBool(const std::string& key, bool value) { _values[key] = engine::Value(value); }
    void setString(const std::string& key, const std::string& value) { _values[key] = engine::Value(value); }

    /// The fallback is for a key that is nowhere; a member of another type gives zero, false or "".
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;

private:
    template <class T, class Convert>
    T get(const std::string& key, T fallback, Convert convert) const;

    engine::ValueMap _values;
    engine::JsonDocument _file;
};

}  // namespace studio
