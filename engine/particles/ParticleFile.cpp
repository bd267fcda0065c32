/*
 * Turns the dictionary of a particle property list into emitter settings, a blend function and a
 * texture. The emitter type decides which further group of keys is read into the settings. The
 * image is sought in the texture cache, then in a file, then in the data embedded in the
 * dictionary. Optional results let a caller tell a refused definition from one that merely has no
 * image, and the refusal can then be put into words.
 */
#include "engine/particles/ParticleFile.h"

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/compression/Base64.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine {
namespace {

/// Editors store the path that the image had on the artist's machine; it ships beside the property list.
std::string placeInFolder(const std::string& name, const std::string& folder) {
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept. "/art/spark.png" in "fx/"
    // becomes "fx/spark.png"; the folder must bring its own final slash.
    return name.empty() || folder.empty() ? name : folder + name.substr(name.rfind('/') + 1);
}

Texture2D* loadImageFile(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    const bool notified = files->isPopupNotify();
    // A file that fails to load is no final failure, as the embedded image may still serve, so no
    // popup is wanted meanwhile. The earlier setting is put back afterwards.
    files->setPopupNotify(false);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(name);
    files->setPopupNotify(notified);
    return texture;
}

std::optional<Texture2D*> loadEmbeddedImage(const std::string& text, const std::string& name) {
    const Data bytes = ZipUtils::inflateMemory(base64DecodeAlloc(text));
    const auto image = makeRef<Image>();
    if (bytes.isNull() || !image->initWithImageData(bytes.getBytes(), static_cast<std::ptrdiff_t>(bytes.getSize()))) {
        return std::nullopt;
    }
    // An image without a name goes by its content, so that only equal ones share a texture.
    const std::string key = name.empty() ? "/__particleImage" + std::to_string(std::hash<std::string>()(text)) : name;
    // Stored under the file name when there is one, so that loadTexture can find it in the cache
    // without decoding it again.
    return Director::getInstance()->getTextureCache()->addImage(image, key);
}

}  // namespace

// Works by elimination: once type and count are ruled out, the image is blamed. The answer
// therefore holds only for a definition that was in fact refused.
std::string ParticleFile::refusal(bool validCount) const {
    if (!settings())
        return "its emitterType " + std::to_string(value("emitterType").asInt()) +
               " is neither 0 (gravity) nor 1 (radius)";
    if (!validCount) return "its maxParticles " + std::to_string(totalParticles()) + " is not a count that is read";
    return "its textureImageData does not inflate to an image";
}

BlendFunc ParticleFile::blendFunc() const {
    const Value& source = value("blendFuncSource");
    return {hasConfigName() ? numberCast<uint32_t>(source.asFloat()) : static_cast<uint32_t>(source.asInt()),
            static_cast<uint32_t>(value("blendFuncDestination").asInt())};
}

Color4F ParticleFile::color(const std::string& prefix) const {
    return {number(prefix + "Red"), number(prefix + "Green"), number(prefix + "Blue"), number(prefix + "Alpha")};
}

std::optional<EmitterSettings> ParticleFile::settings() const {
    // The base of the position stays zero, as position() supplies it for the node instead.
    // yCoordFlipped is tested for presence because a missing key would read as 0 and, being a
    // factor, cancel all vertical motion.
    EmitterSettings settings{
        .mode = static_cast<EmitterSettings::Mode>(value("emitterType").asInt()),
        .duration = number("duration"),
        .position = {.variance = point("sourcePositionVariance")},
        .life = varying("particleLifespan"),
        .angle = varying("angle"),
        .startSize = varying("startParticleSize"),
        .endSize = varying("finishParticleSize"),
        .startColor = {color("startColor"), color("startColorVariance")},
        .endColor = {color("finishColor"), color("finishColorVariance")},
        .startSpin = varying("rotationStart"),
        .endSpin = varying("rotationEnd"),
        .yCoordFlipped = _definition.contains("yCoordFlipped") ? value("yCoordFlipped").asInt() : 1,
    };
    // The rate that keeps the full count alive: 200 particles that live 4 seconds need 50 a
    // second.
    settings.emissionRate = static_cast<float>(totalParticles()) / settings.life.base;

    if (settings.mode == EmitterSettings::Mode::GRAVITY) {
        readGravityMode(settings);
    } else if (settings.mode == EmitterSettings::Mode::RADIUS) {
        readRadiusMode(settings);
    } else {
        // The cast to Mode accepts any number, so an unknown type is caught only here.
        return std::nullopt;
    }
    return settings;
}

void ParticleFile::readGravityMode(EmitterSettings& settings) const {
    settings.gravity = point("gravity");
    settings.speed = varying("speed");
    // varying() does not fit here: it would look for "radialAccelerationVariance", while the key
    // has the shorter "radialAccelVariance".
    settings.radialAccel = {number("radialAcceleration"), number("radialAccelVariance")};
    settings.tangentialAccel = {number("tangentialAcceleration"), number("tangentialAccelVariance")};
    settings.rotationIsDir = value("rotationIsDir").asBool();
}

void ParticleFile::readRadiusMode(EmitterSettings& settings) const {
    const auto read = [this](const std::string& key) {
        Varying<float> quantity = varying(key);
        // Only the base is read as an integer; the variance stays as varying() read it.
        if (hasConfigName()) quantity.base = static_cast<float>(value(key).asInt());
        return quantity;
    };
    settings.startRadius = read("maxRadius");
    settings.endRadius = read("minRadius");
    settings.rotatePerSecond = read("rotatePerSecond");
}

std::string ParticleFile::imageFile(const std::string& folder) const {
    return placeInFolder(value("textureFileName").asString(), folder);
}

std::optional<Texture2D*> ParticleFile::loadTexture(const std::string& folder) const {
    const std::string name = imageFile(folder);
    // A texture under the name, loaded or embedded before, serves again. A file that is not there is no refusal:
    // editors embed the image as well.
    if (Texture2D* known =
            name.empty() ? nullptr : Director::getInstance()->getTextureCache()->getTextureForKey(name)) {
        return known;
    }
    const bool present = !name.empty() && FileUtils::getInstance()->isFileExist(name);
    if (Texture2D* texture = present ? loadImageFile(name) : nullptr) return texture;
    const std::string embedded = value("textureImageData").asString();
    // No image at all answers null, unlike the empty optional that a damaged embedded one gives.
    if (embedded.empty()) return nullptr;
    return loadEmbeddedImage(embedded, name);
}

}  // namespace engine
