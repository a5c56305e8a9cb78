/*
 * Pairs a retained texture with a rectangle of it. Both file-based creators get their texture from
 * the Director's texture cache, and every creator given a texture ends in the same initialisation,
 * which fails on null. A clone goes that way too, so it shares the texture rather than copying
 * pixels.
 */
#include "SpriteFrame.h"

#include "Director.h"
#include "Texture2D.h"
#include "TextureCache.h"

namespace cocos2d {

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame() { safeRelease(_texture); }

SpriteFrame* SpriteFrame::create(const std::string& filename)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return createWithTexture(texture);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture)
{
    // Checked here because the texture's size is read before the initialisation that would reject
    // null.
    if (!texture)
        return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    auto* frame = new SpriteFrame();
    return autoreleaseIfInitialised(frame, frame->initWithTexture(texture, rect));
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    if (!texture)
        return false;
    setTexture(texture);
    setRect(rect);
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // Retain comes first: setting the texture already held could otherwise free it before it is
    // stored again.
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    _originalSize = rect.size;
}

SpriteFrame* SpriteFrame::clone() const { return createWithTexture(_texture, _rect); }

} // namespace cocos2d
