#include "TextureCache.h"

#include "FileUtils.h"
#include "Texture2D.h"

namespace cocos2d {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() { removeAllTextures(); }

// Bare names and full paths of one file share an entry.
std::string TextureCache::keyFor(const std::string& filename) const
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(filename);
    return full.empty() ? filename : full;
}

Texture2D* TextureCache::addImage(const std::string& filename)
{
    if (filename.empty())
        return nullptr;
    std::string key = keyFor(filename);
    auto it = _textures.find(key);
    if (it != _textures.end() && it->second->getSDLTexture())
        return it->second;
    Texture2D* texture = Texture2D::createWithFile(key);
    if (!texture)
        return nullptr;
    addTexture(texture, key);
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key)
{
    if (!texture)
        return;
    texture->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        _textures.emplace(key, texture);
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    if (it == _textures.end())
        it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = _textures.find(key);
    if (it == _textures.end())
        it = _textures.find(keyFor(key));
    if (it == _textures.end())
        return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    for (auto& entry : _textures)
        entry.second->release();
    _textures.clear();
}

} // namespace cocos2d
