#pragma once

#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/Value.h"

namespace engine {

/// What the GL implementation reports about itself; the renderer fills it in.
struct GPUInfo {
    std::string vendor{};
    std::string renderer{};
    std::string version{};
    std::string extensions{};
    int maxTextureSize = 0;
    int maxTextureUnits = 0;
    int maxSamples = 0;
};

/// What the engine was built with and what the GPU offers, mirrored in a map of settings under dotted keys.
class Configuration : public Ref {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    bool init();
    /// Until this has run the limits are 0 and nothing is supported.
    void gatherGPUInfo(GPUInfo info);
    /// Whether the name occurs anywhere in the extension string.
    bool checkForGLExtension(const std::string& name) const;

    Value getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    std::string getInfo() const;

    int getMaxTextureSize() const { return _gpu.maxTextureSize; }
    int getMaxTextureUnits() const { return _gpu.maxTextureUnits; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    /// ETC images are always decoded in software; "gl.supports_ETC1" tells what the GPU could do.
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsVertexArrayObject() const { return _supportsVertexArrayObject; }

    int getMaxDirectionalLightsInShader() const { return 1; }
    int getMaxPointLightsInShader() const { return 1; }
    int getMaxSpotLightsInShader() const { return 1; }

private:
    GPUInfo _gpu;
    ValueMap _settings;
    bool _supportsNPOT = false;
    bool _supportsPVRTC = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsVertexArrayObject = false;
};

}  // namespace engine
