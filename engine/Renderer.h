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

// One geometry call: triangles of one texture (null: flat colour) with one
// blend function, in the target's points with y down.
struct DrawBatch {
    SDL_Texture* texture = nullptr;
    uint64_t textureVersion = 0; // what the texture showed when it was drawn
    BlendFunc blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// What was drawn into one target, kept back instead of sent: the batches
// and clears in order. Two records are compared to tell whether a target
// (the window, a cached picture) must show something new.
class DrawRecord {
public:
    DrawRecord();
    ~DrawRecord();
    DrawRecord(const DrawRecord&) = delete;
    DrawRecord& operator=(const DrawRecord&) = delete;
    void swap(DrawRecord& other);

    // Whether it draws what `other` draws: the same clears, textures (as
    // they are now), blends, colours and triangles, with every corner and
    // every texel within `tolerance` target pixels of where `other` puts it.
    bool drawsLike(const DrawRecord& other, float tolerance) const;
    // Empties it; its buffers are kept for the next frame.
    void reset();
    // A texture it draws was destroyed while it was kept: it can't be sent.
    bool isBroken() const { return _broken; }

private:
    friend class Renderer;
    struct Item {
        DrawBatch batch;
        bool cleared = false; // a clear to `colour` rather than a batch
        Color4B colour;
    };
    // Takes the batch's buffers (swapped, not copied).
    void append(DrawBatch& batch);
    void appendClear(const Color4B& colour);
    bool drawsTexture(SDL_Texture* texture) const;

    std::vector<Item> _items;
    size_t _count = 0;
    bool _broken = false;
};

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
    // `count` such quads, four corners each, in one batch.
    void drawQuads(Texture2D* texture, const V2F_C4B_T2F* quads, int count, const BlendFunc& blend);

    // Two savings, switched together. Outlines: a quad showing a whole
    // picture that has an outline (see Texture2D::getOutline) is drawn as
    // that outline where it fills enough pixels, and a large sprite as the
    // parts of its picture that show (Texture2D::getShownParts): the pixels
    // left out would only have been blended with nothing. Culling: a draw
    // that reaches no pixel's centre (off the target, or between centres) is
    // not sent at all. Off (for comparing), every quad is drawn whole, and
    // sent even where it fills nothing.
    static void setOutlinesAndCullingEnabled(bool enabled);
    static bool areOutlinesAndCullingEnabled();
    // The outline is drawn only where the pixels it leaves out cost more to
    // fill than the triangles it adds. What an extra triangle costs, in
    // filled pixels, follows from what kind of renderer draws, as it
    // describes itself: the same on every run on the same machine, whatever
    // else the machine is doing. Pinned (tests, benchmarks), every renderer
    // takes the given price instead; 0 goes back to its kind's.
    enum class Kind {
        Software,   // SDL's own renderer, on the main thread
        SoftwareGL, // OpenGL drawn on the processor (llvmpipe, softpipe, swrast...)
        Hardware,   // a graphics card
    };
    // The kind from SDL's name for the renderer and, for the OpenGL ones,
    // the driver's GL_RENDERER string (null where there is none).
    static Kind kindOf(const char* sdlName, const char* glRenderer);
    static float trianglePriceOf(Kind kind);
    static void pinTrianglePrice(float pixels);
    float getTrianglePrice() const;
    Kind getKind() const { return _kind; }
    // SDL's name for the renderer, and the GL_RENDERER string after it for
    // an OpenGL one ("opengl: llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& getDescription() const { return _description; }
    // Whether drawing a quad as `pieces` triangles instead of two pays:
    // the pixels it leaves out, against the extra triangles' price.
    bool arePiecesWorthIt(float pixelsLeftOut, int pieces) const;

    // Counts frames for the filtering choice; the director calls it once
    // before each frame it draws. Once pictures were drawn into the
    // window, it also readies the driver, once (see warmUp).
    void beginFrame();
    bool hasReadiedDriver() const { return _warmedUp; }

    // A window frame that may not need showing: from here, what is drawn
    // into the window (clears included) is kept back until
    // finishWindowFrame. Offscreen targets are drawn as always.
    void holdWindowDraws();
    // Sends what was kept back and returns true when the frame differs
    // from the last one sent: anything moved by half a pixel or more (at
    // the window's render scale), a colour, blend, picture or texture
    // changed, something was drawn offscreen, the render targets were
    // lost, or `force`. Otherwise drops it and returns false (nothing to
    // show).
    bool finishWindowFrame(bool force);

    // Offscreen drawing: everything drawn between push and pop lands in
    // `target` (created with SDL_TEXTUREACCESS_TARGET); targets nest. A
    // Texture2D target counts as showing something new from then on.
    void pushTarget(SDL_Texture* target, int width, int height);
    void pushTarget(Texture2D* target);
    void popTarget();

    // Drawing into a record: what is drawn between begin and end (a target
    // of width x height pixels) is kept in `record`, not sent; records and
    // targets nest. replay sends a record into a target.
    void beginRecord(DrawRecord& record, int width, int height);
    void endRecord();
    void replay(const DrawRecord& record, Texture2D* target);

    // Fades and tints what is drawn into the current target from here to
    // popTint, as a picture of it shown at `opacity` and tinted `colour`
    // would be: each draw gets the opacity once, whatever its blend (a
    // blend that scales the colour by the source alpha takes it through
    // the alpha alone, the others through the colour as well). Tints pushed
    // on one target multiply; what is drawn into another target meanwhile
    // (a cached picture) is not tinted.
    void pushTint(const Color3B& colour, uint8_t opacity);
    void popTint();

    // Counts the draws and clears made, into any target: two equal counts
    // mean nothing was drawn between them.
    uint64_t getDrawMark() const { return _drawMark; }

    // Render target textures lost their pixels (the window's renderer
    // reset them): whoever keeps a picture in one draws it again, and the
    // next window frame is shown. Counted, so keepers can tell.
    void renderTargetsLost();
    unsigned getRenderTargetEpoch() const { return _targetEpoch; }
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

    // Size in points of what is drawn into now (window, target or
    // record): in the window, the picture's area, which its render scale
    // maps to pixels.
    Size getTargetSize() const;
    // Pixels per point of what is drawn into now: the window's render
    // scale, 1 in an offscreen target or a record.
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
        SDL_Texture* texture; // null for a record
        int width, height;
        DrawRecord* record;
    };
    // Screen-space bounds of a draw, in target points.
    struct Box {
        float x0, y0, x1, y1;
    };
    using Batch = DrawBatch;

    bool applyBlend(SDL_Texture* texture, const BlendFunc& blend);
    void send(const Batch& batch);
    // Sends a record into what SDL draws into now.
    void sendRecord(const DrawRecord& record);
    // Where draws go now: a record being made (or the window's kept
    // frame), or null when they are sent.
    DrawRecord* keptIn();
    // Points SDL at the innermost real target (or the window).
    void restoreSDLTarget();
    Batch& batchFor(SDL_Texture* texture, uint64_t version, const BlendFunc& blend, const Box& box);
    bool usesTexture(SDL_Texture* texture) const;
    void chooseFilter(Texture2D* texture, bool pixelExact);
    bool isPixelExact(const Texture2D* texture, const V2F_C4B_T2F quad[4]) const;
    // Whether a draw within `box` (target points, y down) can reach the
    // centre of one of the target's pixels: if not, it fills nothing.
    bool reachesAPixelCentre(const Box& box) const;
    // Appends the quad's triangles to the scratch lists: its outline when
    // it has one worth drawing, else the whole quad.
    void appendQuad(const Texture2D* texture, const V2F_C4B_T2F quad[4], const BlendFunc& blend);
    // Reads what the renderer says it is (see getDescription).
    void describe();
    Kind _kind = Kind::Hardware;
    std::string _description;
    std::vector<V2F_C4B_T2F> _quadVertices;
    std::vector<int> _quadIndices;
    // Sets the height used to flip y, and whether a point is one pixel.
    void updateDestination();

    SDL_Renderer* _renderer;
    std::vector<Target> _targets;
    int _drawnTriangles = 0;
    int _drawCalls = 0;
    long long _frame = 0;
    // Whether pictures were drawn into the window, and whether the driver
    // was readied.
    bool _picturesDrawn = false;
    bool _warmedUp = false;
    void warmUp();

    // Batches waiting to be sent, in drawing order; the pool keeps its
    // buffers from frame to frame.
    std::vector<Batch> _batches;
    size_t _batchCount = 0;
    // The target cut into square cells; each holds 1 + the index of the
    // latest batch drawn over it (0: none yet). A draw can join no batch
    // older than the latest one under its cells.
    std::vector<uint32_t> _cells;
    int _columns = 0, _rows = 0;
    float _targetWidth = 0.0f, _targetHeight = 0.0f;
    float _scaleX = 1.0f, _scaleY = 1.0f; // target pixels per point
    bool _unitScale = true;

    // A window frame kept back (see holdWindowDraws).
    DrawRecord _held;
    bool _holding = false;
    bool _drewOffscreen = false;
    // The window frame last shown, as kept (valid only when every draw of
    // it was kept).
    DrawRecord _shown;
    bool _shownValid = false;
    uint64_t _drawMark = 0;
    unsigned _targetEpoch = 0;

    struct Tint {
        // With those pushed before it on the same target: the colour with
        // the opacity as its alpha, and the same premultiplied by it.
        Color4B straight, premultiplied;
        size_t target; // the depth of _targets it was pushed at
    };
    std::vector<Tint> _tints;
    // The tint of what is drawn now with `blend`, or null.
    const Color4B* currentTint(const BlendFunc& blend) const;
};

} // namespace cocos2d
