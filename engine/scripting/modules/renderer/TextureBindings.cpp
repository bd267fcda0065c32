/*
 * Exposes images, textures, the texture cache, sprite frames and their cache to Lua.
 * `bindTextures` runs one binder per group, and nearly everything in them maps a script name
 * straight to a C++ member. Two functions are written by hand: `setTexParameters` packs loose
 * numbers into one struct, and `addImageAsync` passes a Lua handler on as the callback. Where C++
 * overloads a name, the forms are listed one by one, told apart by argument count or, when counts
 * are equal, by type.
 */
#include "engine/renderer/images/Image.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scripting/modules/renderer/Bindings.h"

namespace engine::lua {
namespace {

using Text = const std::string&;

void bindImage(const Module& cc) {
    // Construction and loading are separate steps: a script makes an image and then calls
    // `initWithImageFile` on it. `saveToFile` may be called without its last argument, which then
    // is true.
    Class<Image, Ref>(cc, "Image")
        .constructor<>()
        .function("setPVRImagesHavePremultipliedAlpha", &Image::setPVRImagesHavePremultipliedAlpha)
        .method("initWithImageFile", &Image::initWithImageFile)
        .method("saveToFile", &Image::saveToFile, defaults(true))
        .method("getWidth", &Image::getWidth)
        .method("getHeight", &Image::getHeight)
        .method("getFileType", &Image::getFileType)
        .method("getRenderFormat", &Image::getRenderFormat)
        .method("getBitPerPixel", &Image::getBitPerPixel)
        .method("getNumberOfMipmaps", &Image::getNumberOfMipmaps)
        .method("hasAlpha", &Image::hasAlpha)
        .method("hasPremultipliedAlpha", &Image::hasPremultipliedAlpha)
        .method("isCompressed", &Image::isCompressed);
}

void setTexParameters(Texture2D& texture, Arguments& args) {
    // Checking the count first means that a 0 below stands for a value that is 0 or does not
    // convert, never for an absent argument.
    args.expectCount(4, "'setTexParameters' function of Texture2D wrong number of arguments: %d, was expecting %d\n");
    const auto mode = [&](int position) { return args.find<unsigned>(position).value_or(0); };
    // The numbers fill the struct by position, so scripts must give them in the order of its
    // fields.
    texture.setTexParameters({mode(1), mode(2), mode(3), mode(4)});
}

void bindTexture(const Module& cc) {
    // The overloads here differ in argument count. `initWithString` takes a text and a font
    // definition, which makes 2, or the long form with its last three arguments optional, which
    // makes 3 to 6. A call with two texts and a number is therefore the long form, with an empty
    // `Size()`, centred horizontally and aligned to the top. Giving the long form one more default
    // would let it accept 2 as well and overlap the first. `reportedCount` supplies a single
    // number for a whole group of forms: 1, 3 and 0 here.
    Class<Texture2D, Ref>(cc, "Texture2D")
        .constructor<>()
        .function("getDefaultAlphaPixelFormat", &Texture2D::getDefaultAlphaPixelFormat)
        .function("setDefaultAlphaPixelFormat", &Texture2D::setDefaultAlphaPixelFormat)
        .overloads("initWithImage", reportedCount(1), form<Image*>(&Texture2D::initWithImage, nullable(1)),
                   form<Image*, PixelFormat>(&Texture2D::initWithImage, nullable(1)))
        .overloads("initWithString", reportedCount(3), form<Text, const FontDefinition&>(&Texture2D::initWithString),
                   form<Text, Text, float, const Size&, TextHAlignment, TextVAlignment>(
                       &Texture2D::initWithString, defaults(Size(), TextHAlignment::CENTER, TextVAlignment::TOP)))
        .overloads("getBitsPerPixelForFormat", reportedCount(0), form<>(&Texture2D::getBitsPerPixelForFormat),
                   form<PixelFormat>(&Texture2D::getBitsPerPixelForFormat))
        .method("setTexParameters", &setTexParameters)
        .method("setAliasTexParameters", &Texture2D::setAliasTexParameters)
        .method("setAntiAliasTexParameters", &Texture2D::setAntiAliasTexParameters)
        .method("generateMipmap", &Texture2D::generateMipmap)
        .method("hasMipmaps", &Texture2D::hasMipmaps)
        .method("releaseGLTexture", &Texture2D::releaseGLTexture)
        .method("getName", &Texture2D::getName)
        .method("getDescription", &Texture2D::getDescription)
        .method("getPixelFormat", &Texture2D::getPixelFormat)
        .method("getStringForFormat", &Texture2D::getStringForFormat)
        .method("hasPremultipliedAlpha", &Texture2D::hasPremultipliedAlpha)
        .method("getPixelsWide", &Texture2D::getPixelsWide)
        .method("getPixelsHigh", &Texture2D::getPixelsHigh)
        .method("getContentSize", &Texture2D::getContentSize)
        .method("getContentSizeInPixels", &Texture2D::getContentSizeInPixels)
        .method("getMaxS", &Texture2D::getMaxS)
        .method("setMaxS", &Texture2D::setMaxS)
        .method("getMaxT", &Texture2D::getMaxT)
        .method("setMaxT", &Texture2D::setMaxT)
        .method("getGLProgram", &Texture2D::getGLProgram)
        .method("setGLProgram", &Texture2D::setGLProgram, nullable(1))
        .method("drawAtPoint", &Texture2D::drawAtPoint)
        .method("drawInRect", &Texture2D::drawInRect);
}

// The handler itself is passed on, not a lambda that refers to this parameter as the physics
// queries do. The callback may run after this function has returned, when such a reference would
// be dead.
void addImageAsync(TextureCache& cache, Text path, LuaHandler handler) {
    cache.addImageAsync(path, handler);
}

void bindTextureCache(const Module& cc) {
    // `addImage` loads from a path when given one argument, and takes an image and a text when
    // given two. Only the image may be nil, as it may for `removeTexture` with its texture. Unlike
    // the sprite frame cache below, this cache has a constructor and no `getInstance`, so a script
    // makes one or gets it from elsewhere.
    Class<TextureCache, Ref>(cc, "TextureCache")
        .constructor<>()
        .overloads("addImage", reportedCount(1), form<Text>(&TextureCache::addImage),
                   form<Image*, Text>(&TextureCache::addImage, nullable(1)))
        .method("addImageAsync", &addImageAsync,
                countText("%s function of TextureCache has wrong number of arguments: %d, was expecting %d\n"))
        .method("unbindImageAsync", &TextureCache::unbindImageAsync)
        .method("unbindAllImageAsync", &TextureCache::unbindAllImageAsync)
        .method("waitForQuit", &TextureCache::waitForQuit)
        .method("reloadTexture", &TextureCache::reloadTexture)
        .method("getTextureForKey", &TextureCache::getTextureForKey)
        .method("removeTexture", &TextureCache::removeTexture, nullable(1))
        .method("removeTextureForKey", &TextureCache::removeTextureForKey)
        .method("removeUnusedTextures", &TextureCache::removeUnusedTextures)
        .method("removeAllTextures", &TextureCache::removeAllTextures)
        .method("getDescription", &TextureCache::getDescription)
        .method("getCachedTextureInfo", &TextureCache::getCachedTextureInfo);
}

void bindSpriteFrames(const Module& cc) {
    using Frame = SpriteFrame;
    // Both creators come in a form of two arguments and one of five. The long form has no
    // defaults, so a call with three or four arguments fits neither. In both forms of
    // `createWithTexture` the texture may be nil, and `setTexture` accepts nil too. These are
    // class functions, hence `functionOverloads` in place of `overloads`.
    Class<Frame, Ref>(cc, "SpriteFrame")
        .functionOverloads("create", reportedCount(2), form<Text, const Rect&>(&Frame::create),
                           form<Text, const Rect&, bool, const Vec2&, const Size&>(&Frame::create))
        .functionOverloads(
            "createWithTexture", reportedCount(2),
            form<Texture2D*, const Rect&>(&Frame::createWithTexture, nullable(1)),
            form<Texture2D*, const Rect&, bool, const Vec2&, const Size&>(&Frame::createWithTexture, nullable(1)))
        .method("clone", &Frame::clone)
        .method("getTexture", &Frame::getTexture)
        .method("setTexture", &Frame::setTexture, nullable(1))
        .method("getRect", &Frame::getRect)
        .method("setRect", &Frame::setRect)
        .method("getRectInPixels", &Frame::getRectInPixels)
        .method("setRectInPixels", &Frame::setRectInPixels)
        .method("getOffset", &Frame::getOffset)
        .method("setOffset", &Frame::setOffset)
        .method("getOffsetInPixels", &Frame::getOffsetInPixels)
        .method("setOffsetInPixels", &Frame::setOffsetInPixels)
        .method("getOriginalSize", &Frame::getOriginalSize)
        .method("setOriginalSize", &Frame::setOriginalSize)
        .method("getOriginalSizeInPixels", &Frame::getOriginalSizeInPixels)
        .method("setOriginalSizeInPixels", &Frame::setOriginalSizeInPixels)
        .method("isRotated", &Frame::isRotated)
        .method("setRotated", &Frame::setRotated);

    using Cache = SpriteFrameCache;
    // Two of the `addSpriteFrames` forms take two arguments, and the type of the second decides: a
    // text goes to one, a texture to the other. The texture form is not marked nullable, unlike
    // `removeSpriteFramesFromTexture`. Where the script name is shorter than the C++ one, as with
    // `getSpriteFrame` for `getSpriteFrameByName`, `reportedAs` supplies the C++ name. No
    // constructor is bound, so scripts reach the cache through `getInstance`.
    Class<Cache, Ref>(cc, "SpriteFrameCache")
        .function("getInstance", &Cache::getInstance)
        .function("destroyInstance", &Cache::destroyInstance)
        .method("init", &Cache::init)
        .overloads("addSpriteFrames", reportedAs("addSpriteFramesWithFile"), reportedCount(2),
                   form<Text>(&Cache::addSpriteFramesWithFile), form<Text, Text>(&Cache::addSpriteFramesWithFile),
                   form<Text, Texture2D*>(&Cache::addSpriteFramesWithFile))
        .method("getSpriteFrame", &Cache::getSpriteFrameByName, reportedAs("getSpriteFrameByName"))
        .method("addSpriteFramesWithFileContent", &Cache::addSpriteFramesWithFileContent)
        .method("addSpriteFrame", &Cache::addSpriteFrame)
        .method("removeSpriteFrames", &Cache::removeSpriteFrames)
        .method("removeUnusedSpriteFrames", &Cache::removeUnusedSpriteFrames)
        .method("removeSpriteFrameByName", &Cache::removeSpriteFrameByName)
        .method("removeSpriteFramesFromFile", &Cache::removeSpriteFramesFromFile)
        .method("removeSpriteFramesFromFileContent", &Cache::removeSpriteFramesFromFileContent)
        .method("removeSpriteFramesFromTexture", &Cache::removeSpriteFramesFromTexture, nullable(1));
}

}  // namespace

// The classes declared by these four binders sit directly on `Ref`, so none of them serves as the
// base of another. A class that derives from one of them would have to be bound after it.
void bindTextures(const Module& cc) {
    bindImage(cc);
    bindTexture(cc);
    bindTextureCache(cc);
    bindSpriteFrames(cc);
}

}  // namespace engine::lua
