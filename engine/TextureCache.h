#pragma once

#include <string>
#include <unordered_map>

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
    // Registers a texture made elsewhere under a key.
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    std::string keyFor(const std::string& filename) const;

    std::unordered_map<std::string, Texture2D*> _textures; // retained
};

} // namespace cocos2d
