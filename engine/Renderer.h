#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace cocos2d {

class Texture2D;

// One vertex of a drawn triangle: position in world points (y up), colour
// passed to the GPU as given (it modulates the texture; with the normal
// premultiplied blend, pass colours premultiplied by their alpha), texture
// coordinates in 0..1 with v = 0 at the top row of the image.
struct V2F_C4B_T2F {
    Vec2 position;
    Color4B color;
    Vec2 texCoords;
};

// Draws textured and plain triangles through one SDL_Renderer, windowed or
// into an offscreen target. World points map to target pixels with y
// flipped (origin at the bottom left). Consecutive draws with the same
// texture and blend function are batched into one geometry call; anything
// that changes state (another texture or blend, a target switch, a clear,
// a read-back) flushes first.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();

    SDL_Renderer* getSDLRenderer() const { return _renderer; }

    // Called before an SDL texture is destroyed: a pending batch that
    // draws it is sent first, so nothing draws a freed texture.
    static void textureWillBeDestroyed(SDL_Texture* texture);

    // Indexed triangles; a null texture draws flat colour. The blend
    // function is applied as given (a custom blend mode).
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount,
                       const int* indices, int indexCount, const BlendFunc& blend);
    // One textured quad with corners bl, br, tl, tr (world points).
    void drawQuad(Texture2D* texture, const V2F_C4B_T2F quad[4], const BlendFunc& blend);

    // Offscreen drawing: everything drawn between push and pop lands in
    // `target` (created with SDL_TEXTUREACCESS_TARGET); targets nest.
    void pushTarget(SDL_Texture* target, int width, int height);
    void popTarget();
    void clear(const Color4B& color);
    // Sends the pending batch to SDL.
    void flush();

    // Reads the current target back as RGBA bytes, rows top to bottom.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // The same, saved as a PNG file.
    bool savePNG(const std::string& path);

    // Size in pixels of what is drawn into now (window or target).
    Size getTargetSize() const;

    // Triangles drawn since the last reset (for tests and the stats line).
    int getDrawnTriangles() const { return _drawnTriangles; }
    int getDrawCalls() const { return _drawCalls; }
    void resetStats() { _drawnTriangles = 0; _drawCalls = 0; }

private:
    struct Target {
        SDL_Texture* texture;
        int width, height;
    };
    bool applyBlend(SDL_Texture* texture, const BlendFunc& blend);

    SDL_Renderer* _renderer;
    std::vector<Target> _targets;
    int _drawnTriangles = 0;
    int _drawCalls = 0;

    // The pending batch.
    SDL_Texture* _batchSDLTexture = nullptr;
    BlendFunc _batchBlend;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    float _targetHeight = 0.0f;
};

} // namespace cocos2d
