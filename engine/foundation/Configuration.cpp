/*
 * Keeps one shared object of build facts and GPU limits, readable through typed getters or as a
 * map of dotted keys. Creating it stores the engine entries; the GPU entries appear when
 * gatherGPUInfo is handed a report. That report is kept whole, since the extension probes search
 * its text.
 */
#include "engine/foundation/Configuration.h"

#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Version.h"

namespace engine {
namespace {

Configuration* instance = nullptr;

}  // namespace

Configuration* Configuration::getInstance() {
    if (!instance) {
        instance = new Configuration;
        instance->init();
    }
    return instance;
}

// The pointer is cleared first, so the next getInstance builds a fresh object, which knows nothing
// of the GPU until gatherGPUInfo runs on it again.
void Configuration::destroyInstance() {
    RefPtr<Configuration>::adopt(std::exchange(instance, nullptr)).reset();
}

bool Configuration::init() {
    _settings["engine.version"] = engineVersion();
    _settings["engine.compiled_with_profiler"] = false;
    _settings["engine.compiled_with_gl_state_cache"] = true;
    _settings["engine.build_type"] = "RELEASE";
    return true;
}

void Configuration::gatherGPUInfo(GPUInfo info) {
    // The report has to be in place before the probes below, because checkForGLExtension searches
    // _gpu.extensions.
    _gpu = std::move(info);
    _settings["gl.vendor"] = _gpu.vendor;
    _settings["gl.renderer"] = _gpu.renderer;
    _settings["gl.version"] = _gpu.version;
    _settings["gl.max_texture_size"] = _gpu.maxTextureSize;
    _settings["gl.max_texture_units"] = _gpu.maxTextureUnits;
    _settings["gl.max_samples_allowed"] = _gpu.maxSamples;

    const auto probe = [this](const char* key, const char* extension) {
        return (_settings[key] = checkForGLExtension(extension)).asBool();
    };
    probe("gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture");
    _supportsS3TC = probe("gl.supports_S3TC", "GL_EXT_texture_compression_s3tc");
    _supportsATITC = probe("gl.supports_ATITC", "GL_AMD_compressed_ATC_texture");
    _supportsPVRTC = probe("gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc");
    _supportsBGRA8888 = probe("gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA888");
    _supportsDiscardFramebuffer = probe("gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer");
    // Without a vendor prefix the substring search matches both GL_OES_vertex_array_object and
    // GL_ARB_vertex_array_object.
    _supportsVertexArrayObject = probe("gl.supports_vertex_array_object", "vertex_array_object");
    _supportsNPOT = true;
    _settings["gl.supports_NPOT"] = true;
}

bool Configuration::checkForGLExtension(const std::string& name) const {
    return !_gpu.extensions.empty() && _gpu.extensions.find(name) != std::string::npos;
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    const Value& stored = valueAt(_settings, key);
    // A key stored with a null value gives the default too.
    return stored.isNull() ? defaultValue : stored;
}

std::string Configuration::getInfo() const {
    return Value(_settings).getDescription();
}

}  // namespace engine
