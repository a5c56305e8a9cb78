#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Ref.h"
#include "Types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace cocos2d {

// An image on the GPU. Pixels are premultiplied by alpha when loaded.
class Texture2D : public Ref {
    friend class Renderer;

public:
    // Takes a surface of any format, converts it to RGBA, premultiplies it
    // and uploads it. Null when there is no renderer or the upload fails.
    static Texture2D* createWithSurface(SDL_Surface* surface);
    // Wraps a texture this object then owns (e.g. a render target).
    static Texture2D* createWithSDLTexture(SDL_Texture* texture, int width, int height);
    // An offscreen picture to draw into (Renderer::pushTarget), sampled
    // linearly. Null when there is no renderer or it has no such targets.
    static Texture2D* createRenderTarget(int width, int height);

    // Loads an image file (any format SDL_image reads). Null on failure.
    static Texture2D* createWithFile(const std::string& fullPath);
    // The two halves of that, for loading on other threads: decoding reads
    // the file into a premultiplied RGBA32 surface (safe on any thread, null
    // on failure); the upload takes such a surface (main thread, the
    // caller keeps the surface).
    static SDL_Surface* decodeFile(const std::string& fullPath);
    static Texture2D* createWithDecodedSurface(SDL_Surface* premultipliedRGBA);
    // Raw RGBA8888 pixels, straight alpha, rows top to bottom.
    static Texture2D* createWithRGBAData(const unsigned char* rgba, int width, int height);

    // The renderer textures are made for. Set by the director when a view
    // comes or goes; going away invalidates every live texture (SDL frees
    // them with the renderer), so a late release can't double-free.
    static void setSDLRenderer(SDL_Renderer* renderer);
    static SDL_Renderer* getSDLRenderer();
    // Changes whenever what the texture shows changes: its pixels (a
    // render target drawn into), or how it is sampled. Never the same for
    // two textures, so a texture made where another one was is told apart.
    uint64_t getVersion() const { return _version; }

    // Filtering and wrapping, with the GL constants. Until they are set,
    // the renderer picks the sampling (nearest while the texture is only
    // drawn texel for texel, else linear); once set, the magnification
    // filter picks linear or nearest for good. Repeats are drawn by
    // splitting quads (SDL has no wrap mode), so wrap modes are recorded only.
    struct TexParams {
        unsigned int minFilter = 0x2601; // GL_LINEAR
        unsigned int magFilter = 0x2601;
        unsigned int wrapS = 0x812F;     // GL_CLAMP_TO_EDGE
        unsigned int wrapT = 0x812F;
    };
    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _texParams; }
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // Where a large picture shows anything, in texels: the picture is cut
    // into kCoverageBands bands of rows, from the top, and each band into
    // the runs of columns where a texel of the band, or next to it, is not
    // fully transparent (linear sampling reaches that far, so the pixels
    // left out would only be blended with nothing). A run's sides lean with
    // the edge of what shows: each part is a trapezoid with its top and
    // bottom along the band's. Rectangles with the same sides in bands one
    // under the other are joined. Empty when not known (small pictures,
    // targets), when the whole rectangle shows, or when it would take more
    // than kMostShownParts parts.
    static constexpr int kCoverageBands = 16, kMostShownParts = 256;
    struct ShownPart {
        float y0, y1;          // the top and bottom rows' edges
        float left0, right0;   // the sides at y0
        float left1, right1;   // and at y1
    };
    const std::vector<ShownPart>& getShownParts() const { return _shownParts; }

    // The convex outline of what the picture shows, in texture coordinates
    // (v = 0 at the top row), corners in order: every texel that is not
    // fully transparent, and a texel around it (linear sampling reaches
    // that far), lies inside. Empty when not known (targets) or when it
    // leaves too little of the rectangle out to be worth drawing instead.
    const std::vector<Vec2>& getOutline() const { return _outline; }
    // The shares of the rectangle the outline and the shown parts take.
    float getOutlineShare() const { return _outlineShare; }
    float getCoverageShare() const { return _coverageShare; }

    SDL_Texture* getSDLTexture() const { return _texture; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(float(_width), float(_height)); }

protected:
    Texture2D();
    ~Texture2D() override;
    bool initWithSDLTexture(SDL_Texture* texture, int width, int height);

    SDL_Texture* _texture = nullptr;
    int _width = 0;
    int _height = 0;
    TexParams _texParams;

private:
    static uint64_t nextVersion();
    void applyScaleMode(bool nearest);
    // Where the picture shows anything: its covered cells and its outline.
    void measureShownParts(const unsigned char* rgba, int width, int height, int pitch);
    void measureCoverage(const unsigned char* rgba, int width, int height, int pitch);
    void measureOutline(const unsigned char* rgba, int width, int height, int pitch);

    std::vector<ShownPart> _shownParts;
    std::vector<Vec2> _outline;
    float _outlineShare = 1.0f, _coverageShare = 1.0f;
    uint64_t _version = 0;

    // The renderer's filtering choice (see setTexParameters).
    bool _filterByEngine = true;
    bool _sampledNearest = false;
    long long _lastSmoothFrame = -(1LL << 40);
};

} // namespace cocos2d
