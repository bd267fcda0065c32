/*
 * Queries the strings and limits of the GL context and passes them on as one record, so a context
 * must be current on the calling thread.
 */
#include "engine/renderer/GPUProbe.h"

#include "engine/foundation/Configuration.h"
#include "engine/renderer/GLObjects.h"

namespace engine {
namespace {

std::string readString(GLenum name) {
    const GLubyte* text = glGetString(name);
    // `glGetString` answers null on an error, from which no `std::string` may be built.
    return text ? reinterpret_cast<const char*>(text) : "";
}

int readLimit(GLenum name) {
    // Stays 0 where GL rejects the name, since a failed query writes nothing.
    GLint limit = 0;
    glGetIntegerv(name, &limit);
    return limit;
}

}  // namespace

void probeGPU() {
    Configuration::getInstance()->gatherGPUInfo({
        .vendor = readString(GL_VENDOR),
        .renderer = readString(GL_RENDERER),
        .version = readString(GL_VERSION),
        .extensions = readString(GL_EXTENSIONS),
        .maxTextureSize = readLimit(GL_MAX_TEXTURE_SIZE),
        .maxTextureUnits = readLimit(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS),
        .maxSamples = readLimit(GL_MAX_SAMPLES_EXT),
    });
    drainGLErrors();  // A GPU without multisampling does not know the last limit.
}

}  // namespace engine
