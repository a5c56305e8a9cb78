#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Ref.h"

namespace cocos2d {

class Texture2D;

// Loaded images by file, so each image is read and uploaded once.
class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // The texture of an image file (found through the search paths). A
    // second add of the same file is a cache hit; a file that can't be
    // read gives null.
    Texture2D* addImage(const std::string& filename);
    // Starts decoding these image files on worker threads; a later addImage
    // of one of them only uploads what was decoded (waiting for it when it
    // is not ready yet). Files already cached or unknown are skipped. The
    // GPU upload stays on the calling (main) thread.
    void prefetchImages(const std::vector<std::string>& filenames);
    // Whether decoded images are still waiting for their addImage.
    bool isPrefetching() const { return _prefetch != nullptr; }
    // Drops what was decoded and not asked for, once the workers finish.
    void cancelPrefetch();

    // Registers a texture made elsewhere under a key.
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    struct Prefetch;
    std::string keyFor(const std::string& filename) const;
    // The texture of a prefetched file, or null when it was not prefetched
    // (`found` tells which) or could not be read.
    Texture2D* takePrefetched(const std::string& key, bool& found);

    std::unique_ptr<Prefetch> _prefetch;
    std::unordered_map<std::string, Texture2D*> _textures; // retained
};

} // namespace cocos2d
