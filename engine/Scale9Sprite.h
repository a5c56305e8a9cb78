#pragma once

#include <string>

#include "Node.h"
#include "Renderer.h"

namespace cocos2d {

class Texture2D;

namespace ui {

// An image cut into a 3 x 3 grid: when the node is resized the corners keep
// their size, the edges stretch along their length and the centre fills
// the rest (frames and toast backgrounds). The cut is given by the centre
// rectangle in image pixels from the top-left corner; by default the image
// is cut in thirds. Its content size starts as the image's size; anchored at
// its middle. A size smaller than the two corners together shrinks the
// corners evenly.
class Scale9Sprite : public Node {
public:
    // Null when the image can't be loaded.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    static Scale9Sprite* createWithTexture(Texture2D* texture);

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    Size getOriginalSize() const;
    Texture2D* getTexture() const { return _texture; }

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    using Node::init;
    bool init(Texture2D* texture, const Rect& capInsets);

protected:
    template <class T, class... A> friend T* cocos2d::createAutoreleased(A&&...);
    Scale9Sprite() = default;
    ~Scale9Sprite() override;

    Texture2D* _texture = nullptr; // retained
    Rect _capInsets;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    V2F_C4B_T2F _vertices[16];
};

} // namespace ui
} // namespace cocos2d
