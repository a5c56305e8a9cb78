#pragma once

#include <string>

#include "Geometry.h"
#include "Ref.h"

namespace cocos2d {

class Texture2D;

// A rectangle of a texture (in pixels, origin at the image's top left),
// the picture one sprite or one animation frame shows.
class SpriteFrame : public Ref {
public:
    // The whole image, or a part of it, of a file (through the texture cache).
    static SpriteFrame* create(const std::string& filename);
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    bool initWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    const Size& getOriginalSize() const { return _originalSize; }
    SpriteFrame* clone() const;

    SpriteFrame();
    ~SpriteFrame() override;

private:
    Texture2D* _texture = nullptr; // retained
    Rect _rect;
    Size _originalSize;
};

} // namespace cocos2d
