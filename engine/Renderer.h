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
// flipped (origin at the bottom left).
//
// Draws are collected into batches, one geometry call per batch. A draw
// joins the latest batch of its texture and blend function when nothing
// drawn since that batch overlaps it (so what lies on top stays on top),
// else it starts a new batch. A target switch, a clear or a read-back sends
// the batches first.
//
// Filtering: a texture the game has not given parameters of its own is
// sampled nearest while every draw of it lands texel for texel on whole
// pixels (the same picture, less work), and linear as soon as one draw is
// turned, scaled or placed between pixels.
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
    // The same; `pixelExact` says every triangle maps the texture texel for
    // texel onto whole pixels, unturned (nearest sampling looks the same).
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount,
                       const int* indices, int indexCount, const BlendFunc& blend, bool pixelExact);
    // One textured quad with corners bl, br, tl, tr (world points).
    void drawQuad(Texture2D* texture, const V2F_C4B_T2F quad[4], const BlendFunc& blend);

    // Counts frames for the filtering choice; the director calls it once
    // before each frame it draws.
    void beginFrame() { ++_frame; }

    // A window frame that may not need showing: from here, what is drawn
    // into the window (clears included) is kept back, with a digest of it,
    // until finishWindowFrame. Offscreen targets are drawn as always.
    void holdWindowDraws();
    // Sends what was kept back and returns true when the frame differs
    // from the last one sent: anything moved by half a point or more, a
    // colour, picture or texture changed, something was drawn offscreen,
    // or `force`. Otherwise drops it and returns false (nothing to show).
    bool finishWindowFrame(bool force);

    // Offscreen drawing: everything drawn between push and pop lands in
    // `target` (created with SDL_TEXTUREACCESS_TARGET); targets nest.
    void pushTarget(SDL_Texture* target, int width, int height);
    void popTarget();
    // The window's size or the picture's place in it changed; what is
    // drawn into the window next follows.
    void windowChanged();
    void clear(const Color4B& color);
    // Sends the pending batch to SDL.
    void flush();

    // Reads the current target back as RGBA bytes, rows top to bottom.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // The same, saved as a PNG file.
    bool savePNG(const std::string& path);

    // Size in points of what is drawn into now (window or target): in the
    // window, the picture's area, which its render scale maps to pixels.
    Size getTargetSize() const;
    // Pixels per point of what is drawn into now: the window's render
    // scale, 1 in an offscreen target.
    float getPixelsPerPoint() const;

    // Triangles drawn since the last reset (for tests and the stats line).
    int getDrawnTriangles() const { return _drawnTriangles; }
    int getDrawCalls() const { return _drawCalls; }
    void resetStats() { _drawnTriangles = 0; _drawCalls = 0; }
    void restoreStats(int drawCalls, int triangles)
    {
        _drawCalls = drawCalls;
        _drawnTriangles = triangles;
    }

private:
    struct Target {
        SDL_Texture* texture;
        int width, height;
    };
    // Screen-space bounds of a draw, in target points.
    struct Box {
        float x0, y0, x1, y1;
    };
    struct Batch {
        SDL_Texture* texture = nullptr;
        BlendFunc blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    bool applyBlend(SDL_Texture* texture, const BlendFunc& blend);
    void send(const Batch& batch);
    // Keeps a window batch back (its buffers are swapped, not copied).
    void hold(Batch& batch);
    // Sends the kept frame; kept as the frame shown when `keepAsShown`.
    void sendHeld(bool keepAsShown = false);
    bool heldMatchesShown() const;
    Batch& batchFor(SDL_Texture* texture, const BlendFunc& blend, const Box& box);
    bool usesTexture(SDL_Texture* texture) const;
    void chooseFilter(Texture2D* texture, bool pixelExact);
    bool isPixelExact(const Texture2D* texture, const V2F_C4B_T2F quad[4]) const;
    // Sets the height used to flip y, and whether a point is one pixel.
    void updateDestination();

    SDL_Renderer* _renderer;
    std::vector<Target> _targets;
    int _drawnTriangles = 0;
    int _drawCalls = 0;
    long long _frame = 0;

    // Batches waiting to be sent, in drawing order; the pool keeps its
    // buffers from frame to frame.
    std::vector<Batch> _batches;
    size_t _batchCount = 0;
    // The target cut into square cells; each holds 1 + the index of the
    // latest batch drawn over it (0: none yet). A draw can join no batch
    // older than the latest one under its cells.
    std::vector<uint32_t> _cells;
    int _columns = 0, _rows = 0;
    float _targetHeight = 0.0f;
    bool _unitScale = true;

    // A window frame kept back (see holdWindowDraws): its batches and
    // clears in order (a clear is a batch with `cleared` set).
    struct Held {
        Batch batch;
        bool cleared = false;
        Color4B colour;
    };
    std::vector<Held> _held;
    size_t _heldCount = 0;
    bool _holding = false;
    bool _drewOffscreen = false;
    // The window frame last shown, as kept (valid only when every draw of
    // it was kept).
    std::vector<Held> _shown;
    size_t _shownCount = 0;
    bool _shownValid = false;
    uint64_t _shownTextures = ~0ull;
};

} // namespace cocos2d
