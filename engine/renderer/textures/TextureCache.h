#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

class Image;
class ImageLoader;
class Scheduler;
class Texture2D;

/// Keeps one texture for each image file, under the file's full path. Main thread only.
class TextureCache : public Ref {
public:
    using Callback = std::function<void(Texture2D*)>;

    TextureCache();
    ~TextureCache() override;

    /// The file's texture, loaded now unless it is cached; null when it cannot be loaded.
    Texture2D* addImage(const std::string& path);
    /// The texture cached under `key`, or else one made from the image and cached under it; null when that fails.
    Texture2D* addImage(Image* image, const std::string& key);

    /// Decodes the file on the loader thread. Requests are answered in order, one a frame, with null for a file that
    /// cannot be loaded; a file that is already cached is answered before this returns.
    virtual void addImageAsync(const std::string& path, const Callback& callback);
    /// Drops the callbacks of the unanswered requests for the file, which still gets cached.
    virtual void unbindImageAsync(const std::string& path);
    virtual void unbindAllImageAsync();
    /// Ends the loader thread once it has decoded what is queued. A later request starts it again.
    void waitForQuit();

    /// Reads the file again into its cached texture, or adds it when there is none.
    bool reloadTexture(const std::string& path);

    /// `key` is a key as given to `addImage`, or any name of a cached file.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    /// Drops the textures that only the cache holds.
    void removeUnusedTextures();

    /// A line for each texture and a total of their memory.
    std::string getCachedTextureInfo() const;
    virtual std::string getDescription() const;

private:
    struct Request;

    Texture2D* find(const std::string& key) const;
    Texture2D* textureFor(const Request& request);
    void addImageAsyncCallBack(float dt);
    void startAnswering();
    void stopAnswering();

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    std::list<Request> _requests;          ///< Not yet answered, oldest first.
    std::unique_ptr<ImageLoader> _loader;  ///< Made for the first request.
    RefPtr<Scheduler> _scheduler;          ///< Set while it calls us every frame.
};

}  // namespace engine
