#pragma once

#include "Ref.h"
#include "Types.h"

struct SDL_Texture;
struct SDL_Surface;

namespace cocos2d {

// An image on the GPU. Pixels are premultiplied by alpha when loaded.
class Texture2D : public Ref {
public:
    // Takes a surface of any format, converts it to RGBA, premultiplies it
    // and uploads it. Null when there is no renderer or the upload fails.
    static Texture2D* createWithSurface(SDL_Surface* surface);
    // Wraps a texture this object then owns (e.g. a render target).
    static Texture2D* createWithSDLTexture(SDL_Texture* texture, int width, int height);

    SDL_Texture* getSDLTexture() const { return _texture; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }

protected:
    Texture2D() = default;
    ~Texture2D() override;

    SDL_Texture* _texture = nullptr;
    int _width = 0;
    int _height = 0;
};

} // namespace cocos2d
