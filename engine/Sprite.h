#pragma once

#include <string>
#include <vector>

#include "Node.h"
#include "Renderer.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

// A textured quad. Its anchor is (0.5, 0.5); its content size starts as the
// texture rectangle's size, and the texture is stretched over the content
// size (a negative width or height mirrors). Drawn with vertex colour
// (r, g, b) * opacity / 255 and alpha = opacity, premultiplied blend by
// default.
class Sprite : public Node {
public:
    // Each gives null when the image can't be had.
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Changing the texture shows the whole new image and keeps the content
    // size, unless that is zero (an empty sprite), which takes the image's
    // size; a texture rectangle (pixels, origin at the image's top left)
    // resets the content size to its size.
    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    virtual void setSpriteFrame(SpriteFrame* frame);
    // A new frame of the current texture and rectangle.
    SpriteFrame* getSpriteFrame() const;

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // A new sprite with the same texture, rectangle, size, anchor, colour,
    // opacity, flips and blend function (no children, no actions).
    virtual Sprite* clone() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    Sprite();
    ~Sprite() override;

protected:
    // A large, partly see-through picture drawn whole is drawn as the runs
    // of its coverage cells that show something (the same pixels, less
    // fill). False when it doesn't apply.
    bool drawShownParts(Renderer* renderer, const AffineTransform& transform, const Color4B& colour);

    void copyLookTo(Sprite* other) const;
    Color4B vertexColor() const;
    // Texture coordinates of the rectangle's corners (flips applied).
    void rectUVs(float& u0, float& v0, float& u1, float& v1) const;
    virtual void contentChanged() {}

    Texture2D* _texture = nullptr; // retained
    Rect _rect;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _flippedX = false;
    bool _flippedY = false;
};

// A sprite whose texture coordinates can run outside the image: setUVRect
// takes a rectangle in texture repeats (origin at the top left of the
// image, 1 = the whole texture rectangle). Coordinates outside 0..1 tile
// the image; a negative size runs the image backwards (mirrors). The
// origin maps to the sprite's top-left corner.
class SpriteExt : public Sprite {
public:
    static SpriteExt* create();
    static SpriteExt* create(const std::string& filename);
    static SpriteExt* create(const std::string& filename, const Rect& rect);
    static SpriteExt* createWithTexture(Texture2D* texture);
    static SpriteExt* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteExt* createWithSpriteFrame(SpriteFrame* frame);

    void setUVRect(const Rect& uv);
    const Rect& getUVRect() const { return _uvRect; }
    // Back to the plain texture rectangle.
    void clearUVRect();

    Sprite* clone() const override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    // Quads drawn per frame (one per repeat); for tests.
    size_t getQuadCount();

    SpriteExt();
    ~SpriteExt() override;

protected:
    void contentChanged() override { _quadsDirty = true; }
    void buildQuads();

    struct LocalQuad {
        Vec2 pos[4]; // bl, br, tl, tr in node space
        Vec2 uv[4];
    };
    Rect _uvRect{0, 0, 1, 1};
    bool _useUVRect = false;
    bool _quadsDirty = true;
    std::vector<LocalQuad> _quads;
    std::vector<V2F_C4B_T2F> _vertices; // scratch, reused every frame
    std::vector<int> _indices;
};

} // namespace cocos2d
