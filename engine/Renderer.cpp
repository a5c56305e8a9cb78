#include "Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "Texture2D.h"

namespace cocos2d {

namespace {

// How many batches back a draw may look for its texture, and the side of
// the cells overlaps are tracked in (points).
constexpr size_t kLookBack = 64;
constexpr float kCellSize = 16.0f;
// What an extra triangle costs, in filled pixels, on each kind of
// renderer: fixed, so the same game on the same machine draws the same way
// every run. OpenGL drawn on the processor (Mesa's llvmpipe) sets each
// triangle up on the main thread and shares the fill between its threads:
// timed in processor time on an idle machine, a triangle came to 307-616
// pixels there. SDL's own renderer fills on the main thread alone and
// scans each triangle's bounding box: timed the same way, 825 pixels. A
// graphics card fills pixels beside the processor, which pays for every
// vertex the engine and SDL write: only pictures that leave thousands of
// pixels out (backgrounds, rings, a vignette) are worth more triangles
// there.
constexpr float kSoftwareGLTrianglePrice = 512.0f;
constexpr float kSoftwareTrianglePrice = 1024.0f;
constexpr float kHardwareTrianglePrice = 4096.0f;
// GL_RENDERER, for glGetString.
constexpr unsigned int kGLRendererString = 0x1F01;
// Frames without a smooth draw before a texture goes back to nearest.
constexpr long long kSettleFrames = 60;

bool s_outlinesAndCulling = true;
float s_pinnedTrianglePrice = 0.0f;

SDL_BlendFactor toSDLFactor(unsigned int gl)
{
    switch (gl) {
    case backend::ZERO: return SDL_BLENDFACTOR_ZERO;
    case backend::ONE: return SDL_BLENDFACTOR_ONE;
    case backend::SRC_COLOR: return SDL_BLENDFACTOR_SRC_COLOR;
    case backend::ONE_MINUS_SRC_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case backend::SRC_ALPHA: return SDL_BLENDFACTOR_SRC_ALPHA;
    case backend::ONE_MINUS_SRC_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case backend::DST_ALPHA: return SDL_BLENDFACTOR_DST_ALPHA;
    case backend::ONE_MINUS_DST_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case backend::DST_COLOR: return SDL_BLENDFACTOR_DST_COLOR;
    case backend::ONE_MINUS_DST_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default: return SDL_BLENDFACTOR_ONE;
    }
}

// The colour channels follow the blend function as given. The alpha
// channel composes "over" (or adds, for additive blends) so offscreen
// targets stay opaque where something opaque was drawn.
SDL_BlendMode composeBlend(const BlendFunc& blend)
{
    SDL_BlendFactor alphaSrc = SDL_BLENDFACTOR_ONE;
    SDL_BlendFactor alphaDst = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    if (blend.dst == backend::ONE)
        alphaDst = SDL_BLENDFACTOR_ONE;
    else if (blend.dst == backend::ZERO)
        alphaDst = SDL_BLENDFACTOR_ZERO;
    return SDL_ComposeCustomBlendMode(toSDLFactor(blend.src), toSDLFactor(blend.dst), SDL_BLENDOPERATION_ADD,
                                      alphaSrc, alphaDst, SDL_BLENDOPERATION_ADD);
}

// For renderers without custom blend modes (the software fallback).
SDL_BlendMode fallbackBlend(const BlendFunc& blend)
{
    if (blend.dst == backend::ONE)
        return SDL_BLENDMODE_ADD;
    if (blend.dst == backend::ZERO)
        return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

std::vector<Renderer*>& liveRenderers()
{
    static std::vector<Renderer*> live;
    return live;
}

} // namespace

void Renderer::textureWillBeDestroyed(SDL_Texture* texture)
{
    for (Renderer* renderer : liveRenderers()) {
        if (renderer->usesTexture(texture))
            renderer->flush();
        // A record being made that draws it could not be sent any more.
        for (const Target& target : renderer->_targets)
            if (target.record && target.record->drawsTexture(texture))
                target.record->_broken = true;
        // A window frame kept back that draws it is sent now: it will be shown.
        if (renderer->_holding && renderer->_held.drawsTexture(texture)) {
            if (renderer->_renderer)
                SDL_SetRenderTarget(renderer->_renderer, nullptr);
            renderer->sendRecord(renderer->_held);
            renderer->_held.reset();
            renderer->restoreSDLTarget();
            renderer->_holding = false;
            renderer->_shownValid = false;
        }
    }
}

// ---------------------------------------------------------------- records

DrawRecord::DrawRecord() = default;
DrawRecord::~DrawRecord() = default;

void DrawRecord::swap(DrawRecord& other)
{
    _items.swap(other._items);
    std::swap(_count, other._count);
    std::swap(_broken, other._broken);
}

void DrawRecord::reset()
{
    for (size_t i = 0; i < _count; ++i) {
        _items[i].batch.vertices.clear();
        _items[i].batch.indices.clear();
    }
    _count = 0;
    _broken = false;
}

void DrawRecord::append(DrawBatch& batch)
{
    if (_count == _items.size())
        _items.emplace_back();
    Item& item = _items[_count++];
    item.cleared = false;
    item.batch.texture = batch.texture;
    item.batch.textureVersion = batch.textureVersion;
    item.batch.blend = batch.blend;
    item.batch.vertices.swap(batch.vertices);
    item.batch.indices.swap(batch.indices);
}

void DrawRecord::appendClear(const Color4B& colour)
{
    if (_count == _items.size())
        _items.emplace_back();
    Item& item = _items[_count++];
    item.cleared = true;
    item.colour = colour;
    item.batch.texture = nullptr;
    item.batch.vertices.clear();
    item.batch.indices.clear();
}

bool DrawRecord::drawsTexture(SDL_Texture* texture) const
{
    for (size_t i = 0; i < _count; ++i)
        if (!_items[i].cleared && _items[i].batch.texture == texture)
            return true;
    return false;
}

Renderer::Renderer(SDL_Renderer* renderer) : _renderer(renderer)
{
    describe();
    liveRenderers().push_back(this);
    _batches.reserve(kLookBack * 2);
    updateDestination();
}

Renderer::~Renderer()
{
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

bool Renderer::usesTexture(SDL_Texture* texture) const
{
    for (size_t i = 0; i < _batchCount; ++i)
        if (_batches[i].texture == texture)
            return true;
    return false;
}

void Renderer::updateDestination()
{
    const Size size = getTargetSize();
    _targetWidth = size.width;
    _targetHeight = size.height;
    float sx = 1.0f, sy = 1.0f;
    if (_targets.empty() && _renderer)
        SDL_RenderGetScale(_renderer, &sx, &sy);
    _unitScale = sx == 1.0f && sy == 1.0f;
    _scaleX = sx > 0.0f ? sx : 1.0f;
    _scaleY = sy > 0.0f ? sy : 1.0f;
    // Batches never span a target switch, so the cells start empty.
    _columns = std::max(1, int(std::ceil(size.width / kCellSize)));
    _rows = std::max(1, int(std::ceil(size.height / kCellSize)));
    _cells.assign(size_t(_columns) * size_t(_rows), 0u);
}

bool Renderer::applyBlend(SDL_Texture* texture, const BlendFunc& blend)
{
    SDL_BlendMode mode = composeBlend(blend);
    int rc = texture ? SDL_SetTextureBlendMode(texture, mode) : SDL_SetRenderDrawBlendMode(_renderer, mode);
    if (rc == 0)
        return true;
    mode = fallbackBlend(blend);
    rc = texture ? SDL_SetTextureBlendMode(texture, mode) : SDL_SetRenderDrawBlendMode(_renderer, mode);
    return rc == 0;
}

void Renderer::send(const Batch& batch)
{
    applyBlend(batch.texture, batch.blend);
    SDL_RenderGeometry(_renderer, batch.texture, batch.vertices.data(), int(batch.vertices.size()),
                       batch.indices.data(), int(batch.indices.size()));
}

namespace {

bool within(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; } // false for NaN

// The same triangles at (nearly) the same place: corners within the
// tolerance, the same colours, and the texture where it was to within the
// tolerance on the target. A texture coordinate that moved is measured
// through its triangle's own mapping from the texture to the target, so a
// pattern that slides inside a still quad is measured by how far it slid.
bool sameBatchDrawn(const DrawBatch& a, const DrawBatch& b, float tolerance)
{
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices)
        return false;
    bool textureMoved = false;
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const SDL_Vertex& u = a.vertices[i];
        const SDL_Vertex& v = b.vertices[i];
        if (!within(u.position.x, v.position.x, tolerance) || !within(u.position.y, v.position.y, tolerance))
            return false;
        if (u.color.r != v.color.r || u.color.g != v.color.g || u.color.b != v.color.b || u.color.a != v.color.a)
            return false;
        if (u.tex_coord.x != v.tex_coord.x || u.tex_coord.y != v.tex_coord.y)
            textureMoved = true;
    }
    if (!textureMoved || !a.texture)
        return true; // flat colour takes no texels
    for (size_t t = 0; t + 2 < b.indices.size(); t += 3) {
        const SDL_Vertex* was[3] = {&b.vertices[size_t(b.indices[t])], &b.vertices[size_t(b.indices[t + 1])],
                                    &b.vertices[size_t(b.indices[t + 2])]};
        const SDL_Vertex* now[3] = {&a.vertices[size_t(a.indices[t])], &a.vertices[size_t(a.indices[t + 1])],
                                    &a.vertices[size_t(a.indices[t + 2])]};
        bool moved = false;
        for (int k = 0; k < 3; ++k)
            moved = moved || now[k]->tex_coord.x != was[k]->tex_coord.x || now[k]->tex_coord.y != was[k]->tex_coord.y;
        if (!moved)
            continue;
        // The triangle's mapping from texture to target, from its edges in each.
        const double ex1 = double(was[1]->position.x) - was[0]->position.x;
        const double ey1 = double(was[1]->position.y) - was[0]->position.y;
        const double ex2 = double(was[2]->position.x) - was[0]->position.x;
        const double ey2 = double(was[2]->position.y) - was[0]->position.y;
        const double fu1 = double(was[1]->tex_coord.x) - was[0]->tex_coord.x;
        const double fv1 = double(was[1]->tex_coord.y) - was[0]->tex_coord.y;
        const double fu2 = double(was[2]->tex_coord.x) - was[0]->tex_coord.x;
        const double fv2 = double(was[2]->tex_coord.y) - was[0]->tex_coord.y;
        const double det = fu1 * fv2 - fu2 * fv1;
        if (!(std::fabs(det) > 1e-12))
            return false; // nothing to measure by: other texels may be other colours
        // target = edges * inverse(texture edges) * texture
        const double i00 = fv2 / det, i01 = -fu2 / det, i10 = -fv1 / det, i11 = fu1 / det;
        const double m00 = ex1 * i00 + ex2 * i10, m01 = ex1 * i01 + ex2 * i11;
        const double m10 = ey1 * i00 + ey2 * i10, m11 = ey1 * i01 + ey2 * i11;
        for (int k = 0; k < 3; ++k) {
            const double du = double(now[k]->tex_coord.x) - was[k]->tex_coord.x;
            const double dv = double(now[k]->tex_coord.y) - was[k]->tex_coord.y;
            if (!(std::fabs(m00 * du + m01 * dv) < tolerance) || !(std::fabs(m10 * du + m11 * dv) < tolerance))
                return false;
        }
    }
    return true;
}

} // namespace

bool DrawRecord::drawsLike(const DrawRecord& other, float tolerance) const
{
    if (_broken || other._broken || _count != other._count)
        return false;
    for (size_t i = 0; i < _count; ++i) {
        const Item& a = _items[i];
        const Item& b = other._items[i];
        if (a.cleared != b.cleared)
            return false;
        if (a.cleared) {
            if (!(a.colour == b.colour))
                return false;
            continue;
        }
        if (a.batch.texture != b.batch.texture || a.batch.textureVersion != b.batch.textureVersion ||
            !(a.batch.blend == b.batch.blend) || !sameBatchDrawn(a.batch, b.batch, tolerance))
            return false;
    }
    return true;
}

void Renderer::sendRecord(const DrawRecord& record)
{
    if (!_renderer)
        return;
    for (size_t i = 0; i < record._count; ++i) {
        const DrawRecord::Item& item = record._items[i];
        if (item.cleared) {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, item.colour.r, item.colour.g, item.colour.b, item.colour.a);
            SDL_RenderClear(_renderer);
        } else {
            send(item.batch);
        }
    }
}

DrawRecord* Renderer::keptIn()
{
    if (!_targets.empty())
        return _targets.back().record;
    return _holding ? &_held : nullptr;
}

void Renderer::restoreSDLTarget()
{
    if (!_renderer)
        return;
    SDL_Texture* texture = nullptr;
    for (size_t i = _targets.size(); i-- > 0;)
        if (_targets[i].texture) {
            texture = _targets[i].texture;
            break;
        }
    SDL_SetRenderTarget(_renderer, texture);
}

void Renderer::holdWindowDraws()
{
    flush();
    _holding = true;
    _drewOffscreen = false;
    _held.reset();
}

bool Renderer::finishWindowFrame(bool force)
{
    flush();
    const bool holding = _holding;
    _holding = false;
    // Half a pixel of the window, in the points the frame is drawn in.
    float scaleX = 1.0f, scaleY = 1.0f;
    if (_renderer)
        SDL_RenderGetScale(_renderer, &scaleX, &scaleY);
    const float scale = std::max(scaleX, scaleY);
    const float tolerance = 0.5f / (scale > 0.0f ? scale : 1.0f);
    const bool changed = force || !holding || _drewOffscreen || !_shownValid || !_held.drawsLike(_shown, tolerance);
    if (changed) {
        // Sent into the window, whatever target the frame ended on.
        if (!_targets.empty() && _renderer)
            SDL_SetRenderTarget(_renderer, nullptr);
        if (holding) {
            sendRecord(_held);
            // The frame on screen now, to tell the next ones from.
            _held.swap(_shown);
            _shownValid = !_shown.isBroken();
        } else {
            _shownValid = false; // drawn straight into the window, not kept
        }
        restoreSDLTarget();
    }
    _held.reset();
    return changed;
}

void Renderer::renderTargetsLost()
{
    ++_targetEpoch;
    _shownValid = false;
}

void Renderer::flush()
{
    DrawRecord* record = keptIn();
    for (size_t i = 0; i < _batchCount; ++i) {
        Batch& batch = _batches[i];
        if (_renderer && !batch.indices.empty()) {
            if (record) {
                record->append(batch);
                if (record == &_held)
                    ++_drawCalls; // the window frame's, shown or not
            } else {
                send(batch);
                ++_drawCalls;
            }
        }
        batch.vertices.clear();
        batch.indices.clear();
    }
    if (_batchCount > 0)
        std::fill(_cells.begin(), _cells.end(), 0u);
    _batchCount = 0;
}

Renderer::Batch& Renderer::batchFor(SDL_Texture* texture, uint64_t version, const BlendFunc& blend,
                                    const Box& box)
{
    // The cells under the draw; parts off the target count as its edge
    // cells, which only ever keeps more order than needed.
    auto cell = [](float v, int count) {
        const float q = v / kCellSize;
        if (!(q >= 0.0f)) // before the first cell, or not a number
            return 0;
        return q >= float(count) ? count - 1 : int(q);
    };
    const int c0 = cell(box.x0, _columns), c1 = std::max(c0, cell(std::ceil(box.x1) - 0.5f, _columns));
    const int r0 = cell(box.y0, _rows), r1 = std::max(r0, cell(std::ceil(box.y1) - 0.5f, _rows));
    uint32_t latest = 0;
    for (int r = r0; r <= r1; ++r) {
        const uint32_t* row = &_cells[size_t(r) * size_t(_columns)];
        for (int c = c0; c <= c1; ++c)
            latest = std::max(latest, row[c]);
    }
    // The newest batch of this texture and blend at or after that one.
    size_t chosen = _batchCount;
    const size_t oldest =
        std::max<size_t>(latest > 0 ? latest - 1 : 0, _batchCount > kLookBack ? _batchCount - kLookBack : 0);
    for (size_t i = _batchCount; i-- > oldest;)
        if (_batches[i].texture == texture && _batches[i].blend == blend) {
            chosen = i;
            break;
        }
    if (chosen == _batchCount) {
        if (_batchCount == _batches.size())
            _batches.emplace_back();
        Batch& fresh = _batches[_batchCount++];
        fresh.texture = texture;
        fresh.blend = blend;
    }
    for (int r = r0; r <= r1; ++r) {
        uint32_t* row = &_cells[size_t(r) * size_t(_columns)];
        for (int c = c0; c <= c1; ++c)
            row[c] = uint32_t(chosen + 1);
    }
    // Sent as the texture is then: its latest state is what it shows.
    _batches[chosen].textureVersion = version;
    return _batches[chosen];
}

void Renderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                             int indexCount, const BlendFunc& blend)
{
    drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend, false);
}

void Renderer::pushTint(const Color3B& colour, uint8_t opacity)
{
    auto times = [](const Color4B& a, const Color4B& b) {
        return Color4B(uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255),
                       uint8_t(a.a * b.a / 255));
    };
    Tint tint{Color4B(colour, opacity), times(Color4B(colour, opacity), Color4B(opacity, opacity, opacity, 255)),
              _targets.size()};
    if (!_tints.empty() && _tints.back().target == _targets.size()) {
        tint.straight = times(tint.straight, _tints.back().straight);
        tint.premultiplied = times(tint.premultiplied, _tints.back().premultiplied);
    }
    _tints.push_back(tint);
}

void Renderer::popTint()
{
    if (!_tints.empty())
        _tints.pop_back();
}

const Color4B* Renderer::currentTint(const BlendFunc& blend) const
{
    if (_tints.empty() || _tints.back().target != _targets.size())
        return nullptr;
    // Where the source alpha scales the colour, a colour faded too would
    // take the opacity twice.
    return blend.src == backend::SRC_ALPHA ? &_tints.back().straight : &_tints.back().premultiplied;
}

void Renderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                             int indexCount, const BlendFunc& blend, bool pixelExact)
{
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0)
        return;
    SDL_Texture* sdlTexture = texture ? texture->getSDLTexture() : nullptr;
    if (texture && !sdlTexture)
        return;
    // A bad index list draws nothing rather than reading past the vertices.
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount)
            return;
    if (texture) {
        chooseFilter(texture, pixelExact);
        _picturesDrawn = _picturesDrawn || _targets.empty();
    }

    const float h = _targetHeight;
    Box box{vertices[0].position.x, h - vertices[0].position.y, vertices[0].position.x, h - vertices[0].position.y};
    for (int i = 1; i < vertexCount; ++i) {
        const float x = vertices[i].position.x, y = h - vertices[i].position.y;
        box.x0 = std::min(box.x0, x);
        box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y);
        box.y1 = std::max(box.y1, y);
    }
    ++_drawMark;
    if (s_outlinesAndCulling && !reachesAPixelCentre(box))
        return;
    const Color4B* tint = currentTint(blend);
    // Faded, what was drawn unblended blends over what lies under it.
    const BlendFunc& used = tint && tint->a < 255 && blend == BlendFunc::DISABLE ? BlendFunc::ALPHA_PREMULTIPLIED : blend;
    Batch& batch = batchFor(sdlTexture, texture ? texture->getVersion() : 0, used, box);

    const int base = int(batch.vertices.size());
    for (int i = 0; i < vertexCount; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        SDL_Vertex out;
        out.position.x = v.position.x;
        out.position.y = h - v.position.y;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        if (tint)
            out.color = SDL_Color{uint8_t(out.color.r * tint->r / 255), uint8_t(out.color.g * tint->g / 255),
                                  uint8_t(out.color.b * tint->b / 255), uint8_t(out.color.a * tint->a / 255)};
        out.tex_coord.x = v.texCoords.x;
        out.tex_coord.y = v.texCoords.y;
        batch.vertices.push_back(out);
    }
    for (int i = 0; i < indexCount; ++i)
        batch.indices.push_back(base + indices[i]);
    // What a picture's record keeps is counted when the record is drawn.
    if (_targets.empty() || !_targets.back().record)
        _drawnTriangles += indexCount / 3;
}

bool Renderer::reachesAPixelCentre(const Box& box) const
{
    // The centres of the target's pixels, in its pixels: i + 0.5 across,
    // j + 0.5 down. A 64th of a pixel to spare, for the rasteriser's
    // rounding of the corners.
    constexpr float spare = 1.0f / 64.0f;
    const float columns = std::ceil(_targetWidth * _scaleX), rows = std::ceil(_targetHeight * _scaleY);
    const float left = std::max(0.0f, std::ceil(box.x0 * _scaleX - spare - 0.5f));
    const float right = std::min(columns - 1.0f, std::floor(box.x1 * _scaleX + spare - 0.5f));
    const float top = std::max(0.0f, std::ceil(box.y0 * _scaleY - spare - 0.5f));
    const float bottom = std::min(rows - 1.0f, std::floor(box.y1 * _scaleY + spare - 0.5f));
    return left <= right && top <= bottom; // false for a corner that is no number
}

void Renderer::drawQuad(Texture2D* texture, const V2F_C4B_T2F quad[4], const BlendFunc& blend)
{
    static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    const bool exact = texture && isPixelExact(texture, quad);
    if (!texture || texture->getOutline().empty() || exact)
        drawTriangles(texture, quad, 4, kQuadIndices, 6, blend, exact);
    else
        drawQuads(texture, quad, 1, blend);
}

void Renderer::drawQuads(Texture2D* texture, const V2F_C4B_T2F* quads, int count, const BlendFunc& blend)
{
    if (!quads || count <= 0)
        return;
    _quadVertices.clear();
    _quadIndices.clear();
    for (int i = 0; i < count; ++i)
        appendQuad(texture, quads + size_t(i) * 4, blend);
    drawTriangles(texture, _quadVertices.data(), int(_quadVertices.size()), _quadIndices.data(),
                  int(_quadIndices.size()), blend, false);
}

void Renderer::setOutlinesAndCullingEnabled(bool enabled) { s_outlinesAndCulling = enabled; }
bool Renderer::areOutlinesAndCullingEnabled() { return s_outlinesAndCulling; }

void Renderer::pinTrianglePrice(float pixels)
{
    s_pinnedTrianglePrice = pixels > 0.0f ? pixels : 0.0f; // NaN and below zero: the kind's own
}

Renderer::Kind Renderer::kindOf(const char* sdlName, const char* glRenderer)
{
    if (sdlName && SDL_strcasecmp(sdlName, "software") == 0)
        return Kind::Software;
    if (!sdlName || SDL_strncasecmp(sdlName, "opengl", 6) != 0 || !glRenderer)
        return Kind::Hardware;
    // Rasterisers that run on the processor name themselves so.
    std::string gl(glRenderer);
    std::transform(gl.begin(), gl.end(), gl.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* software :
         {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "lavapipe", "basic render", "offscreen"})
        if (gl.find(software) != std::string::npos)
            return Kind::SoftwareGL;
    return Kind::Hardware;
}

float Renderer::trianglePriceOf(Kind kind)
{
    switch (kind) {
    case Kind::Software: return kSoftwareTrianglePrice;
    case Kind::SoftwareGL: return kSoftwareGLTrianglePrice;
    case Kind::Hardware: break;
    }
    return kHardwareTrianglePrice;
}

float Renderer::getTrianglePrice() const
{
    return s_pinnedTrianglePrice > 0.0f ? s_pinnedTrianglePrice : trianglePriceOf(_kind);
}

bool Renderer::arePiecesWorthIt(float pixelsLeftOut, int pieces) const
{
    return pixelsLeftOut >= float(pieces - 2) * getTrianglePrice();
}

void Renderer::beginFrame()
{
    ++_frame;
    if (_picturesDrawn && !_warmedUp && _targets.empty() && _batchCount == 0 && !_holding)
        warmUp();
}

// A software rasteriser (llvmpipe) builds its drawing code for a kind of
// draw the first time it meets it, which took tens of milliseconds at the
// main menu's first frame. So once pictures were drawn into the window
// (the splash's sprites), a hundred blended quads are drawn into it before
// its next frame is drawn over them, and one pixel is read back to see
// them through: the driver is ready before the menu is built, while the
// splash is held up anyway. Nothing is timed and nothing chosen from it,
// so it runs whatever price a triangle is given.
void Renderer::warmUp()
{
    _warmedUp = true;
    if (!_renderer)
        return;
    constexpr int kPicture = 64, kQuads = 100, kSide = 48;
    std::vector<unsigned char> px(size_t(kPicture) * kPicture * 4);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            const float dx = x + 0.5f - kPicture / 2, dy = y + 0.5f - kPicture / 2;
            unsigned char* p = &px[(size_t(y) * kPicture + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(255.0f * std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / (kPicture / 2)));
        }
    Texture2D* picture = Texture2D::createWithRGBAData(px.data(), kPicture, kPicture);
    if (!picture)
        return;
    picture->retain();
    const Size window = getTargetSize();
    const float columns = 10.0f, stepX = std::max(0.0f, window.width - kSide) / (columns - 1),
                stepY = std::max(0.0f, window.height - kSide) / (kQuads / columns - 1);
    std::vector<V2F_C4B_T2F> quads;
    const Color4B colour(200, 220, 255, 255);
    for (int i = 0; i < kQuads; ++i) {
        const float x = float(i % 10) * stepX, y = float(i / 10) * stepY;
        quads.push_back(V2F_C4B_T2F{Vec2(x, y), colour, Vec2(0, 1)});
        quads.push_back(V2F_C4B_T2F{Vec2(x + kSide, y), colour, Vec2(1, 1)});
        quads.push_back(V2F_C4B_T2F{Vec2(x, y + kSide), colour, Vec2(0, 0)});
        quads.push_back(V2F_C4B_T2F{Vec2(x + kSide, y + kSide), colour, Vec2(1, 0)});
    }
    const int callsWere = _drawCalls, trianglesWere = _drawnTriangles;
    drawQuads(picture, quads.data(), kQuads, BlendFunc::ALPHA_PREMULTIPLIED);
    flush();
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(_renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    restoreStats(callsWere, trianglesWere);
    picture->release();
    // What the window shows now is not the frame: the next one is shown.
    _shownValid = false;
}

void Renderer::describe()
{
    SDL_RendererInfo info;
    if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0 || !info.name) {
        _kind = kindOf(nullptr, nullptr);
        return;
    }
    _description = info.name;
    const char* gl = nullptr;
    if (SDL_strncasecmp(info.name, "opengl", 6) == 0) {
        // The driver answers for the context current on this thread: the
        // renderer's own once it has done something with it (a read makes
        // it current).
        SDL_Window* window = SDL_RenderGetWindow(_renderer);
        if (window && SDL_GL_GetCurrentWindow() != window) {
            uint32_t pixel = 0;
            SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(_renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        }
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (window && SDL_GL_GetCurrentWindow() == window && getString)
            gl = reinterpret_cast<const char*>(getString(kGLRendererString));
        if (gl)
            _description += std::string(": ") + gl;
    }
    _kind = kindOf(info.name, gl);
}

void Renderer::appendQuad(const Texture2D* texture, const V2F_C4B_T2F q[4], const BlendFunc& blend)
{
    // A quad off the target, or between its pixels' centres, fills
    // nothing: it is left out of the batch.
    Box box{q[0].position.x, _targetHeight - q[0].position.y, q[0].position.x, _targetHeight - q[0].position.y};
    for (int i = 1; i < 4; ++i) {
        box.x0 = std::min(box.x0, q[i].position.x);
        box.x1 = std::max(box.x1, q[i].position.x);
        box.y0 = std::min(box.y0, _targetHeight - q[i].position.y);
        box.y1 = std::max(box.y1, _targetHeight - q[i].position.y);
    }
    if (s_outlinesAndCulling && !reachesAPixelCentre(box))
        return;
    const int base = int(_quadVertices.size());
    auto whole = [&] {
        _quadVertices.insert(_quadVertices.end(), q, q + 4);
        for (int i : {0, 1, 2, 2, 1, 3})
            _quadIndices.push_back(base + i);
    };
    const std::vector<Vec2>* outline = texture ? &texture->getOutline() : nullptr;
    if (!s_outlinesAndCulling || !outline || outline->empty()) {
        whole();
        return;
    }
    // Only under blends where a texel with every byte zero leaves the pixel
    // as it was: it adds nothing, and the pixel keeps all of itself.
    if (blend.dst != backend::ONE && blend.dst != backend::ONE_MINUS_SRC_ALPHA &&
        blend.dst != backend::ONE_MINUS_SRC_COLOR) {
        whole();
        return;
    }
    // The whole picture (either way round) on a parallelogram, one colour.
    const Vec2 t0 = q[0].texCoords, t1 = q[1].texCoords, t2 = q[2].texCoords, t3 = q[3].texCoords;
    auto isEdge = [](float v) { return v == 0.0f || v == 1.0f; };
    if (!isEdge(t0.x) || !isEdge(t0.y) || !isEdge(t1.x) || !isEdge(t2.y) || t1.x == t0.x || t2.y == t0.y ||
        t1.y != t0.y || t2.x != t0.x || t3.x != t1.x || t3.y != t2.y) {
        whole();
        return;
    }
    const Vec2 p0 = q[0].position, alongU = q[1].position - p0, alongV = q[2].position - p0;
    const Vec2 far = q[3].position - (p0 + alongU + alongV);
    const float extent = std::fabs(alongU.x) + std::fabs(alongU.y) + std::fabs(alongV.x) + std::fabs(alongV.y);
    if (!(std::fabs(far.x) + std::fabs(far.y) <= extent * 1e-4f)) {
        whole();
        return;
    }
    for (int i = 1; i < 4; ++i)
        if (!(q[i].color == q[0].color)) {
            whole();
            return;
        }
    // The outline adds triangles: only where the pixels it leaves out cost
    // more to fill than they do.
    const float scale = getPixelsPerPoint();
    const float pixels = std::fabs(alongU.x * alongV.y - alongU.y * alongV.x) * scale * scale;
    if (!arePiecesWorthIt(pixels * (1.0f - texture->getOutlineShare()), int(outline->size()) - 2)) {
        whole();
        return;
    }
    // Texture coordinates map onto the quad along its two edges.
    const float du = t1.x - t0.x, dv = t2.y - t0.y;
    for (const Vec2& corner : *outline) {
        const Vec2 at = p0 + alongU * ((corner.x - t0.x) / du) + alongV * ((corner.y - t0.y) / dv);
        _quadVertices.push_back(V2F_C4B_T2F{at, q[0].color, corner});
    }
    for (int i = 1; i + 1 < int(outline->size()); ++i)
        for (int k : {0, i, i + 1})
            _quadIndices.push_back(base + k);
}

bool Renderer::isPixelExact(const Texture2D* texture, const V2F_C4B_T2F q[4]) const
{
    if (!_unitScale)
        return false;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    const float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    // Corners bl, br, tl, tr: an upright rectangle...
    if (q[0].position.y != q[1].position.y || q[2].position.y != q[3].position.y ||
        q[0].position.x != q[2].position.x || q[1].position.x != q[3].position.x)
        return false;
    if (q[0].texCoords.y != q[1].texCoords.y || q[2].texCoords.y != q[3].texCoords.y ||
        q[0].texCoords.x != q[2].texCoords.x || q[1].texCoords.x != q[3].texCoords.x)
        return false;
    // ...on whole pixels, one texel per pixel, texel edges on pixel edges.
    const float dx = q[1].position.x - q[0].position.x, dy = q[2].position.y - q[0].position.y;
    const float du = (q[1].texCoords.x - q[0].texCoords.x) * w, dv = (q[0].texCoords.y - q[2].texCoords.y) * h;
    return std::fabs(std::fabs(dx) - std::fabs(du)) < 1e-3f && std::fabs(std::fabs(dy) - std::fabs(dv)) < 1e-3f &&
           whole(q[0].position.x) && whole(q[0].position.y) && whole(q[3].position.x) && whole(q[3].position.y) &&
           whole(q[0].texCoords.x * w) && whole(q[0].texCoords.y * h) && whole(_targetHeight);
}

void Renderer::chooseFilter(Texture2D* texture, bool pixelExact)
{
    if (!texture->_filterByEngine)
        return;
    if (!pixelExact) {
        texture->_lastSmoothFrame = _frame;
        if (texture->_sampledNearest)
            texture->applyScaleMode(false);
    } else if (!texture->_sampledNearest && _frame - texture->_lastSmoothFrame > kSettleFrames) {
        // Batched draws of this texture were all exact too (else the last
        // smooth frame would be this one): they look the same either way.
        texture->applyScaleMode(true);
    }
}

void Renderer::pushTarget(SDL_Texture* target, int width, int height)
{
    flush();
    _drewOffscreen = true;
    _targets.push_back(Target{target, width, height, nullptr});
    SDL_SetRenderTarget(_renderer, target);
    updateDestination();
}

void Renderer::pushTarget(Texture2D* target)
{
    target->_version = Texture2D::nextVersion(); // what it shows changes now
    pushTarget(target->getSDLTexture(), target->getPixelsWide(), target->getPixelsHigh());
}

void Renderer::popTarget()
{
    flush();
    if (!_targets.empty())
        _targets.pop_back();
    restoreSDLTarget();
    updateDestination();
}

void Renderer::beginRecord(DrawRecord& record, int width, int height)
{
    flush();
    record.reset();
    _targets.push_back(Target{nullptr, width, height, &record});
    updateDestination();
}

void Renderer::endRecord()
{
    flush();
    if (!_targets.empty() && _targets.back().record)
        _targets.pop_back();
    updateDestination();
}

void Renderer::replay(const DrawRecord& record, Texture2D* target)
{
    if (!target || record.isBroken())
        return;
    pushTarget(target);
    sendRecord(record);
    for (size_t i = 0; i < record._count; ++i) {
        if (!record._items[i].cleared) {
            ++_drawCalls;
            _drawnTriangles += int(record._items[i].batch.indices.size() / 3);
        }
    }
    popTarget();
}

void Renderer::windowChanged()
{
    flush();
    updateDestination();
}

void Renderer::clear(const Color4B& color)
{
    flush();
    ++_drawMark;
    if (DrawRecord* record = keptIn()) {
        record->appendClear(color);
        return;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_renderer);
}

Size Renderer::getTargetSize() const
{
    if (!_targets.empty())
        return Size(float(_targets.back().width), float(_targets.back().height));
    int w = 0, h = 0;
    float sx = 1.0f, sy = 1.0f;
    if (_renderer) {
        // The picture may not fill the window (bars beside it).
        SDL_Rect picture{};
        SDL_RenderGetViewport(_renderer, &picture);
        if (picture.w > 0 && picture.h > 0)
            return Size(float(picture.w), float(picture.h));
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        SDL_RenderGetScale(_renderer, &sx, &sy);
    }
    return Size(sx > 0.0f ? w / sx : float(w), sy > 0.0f ? h / sy : float(h));
}

float Renderer::getPixelsPerPoint() const
{
    float sx = 1.0f, sy = 1.0f;
    if (_targets.empty() && _renderer)
        SDL_RenderGetScale(_renderer, &sx, &sy);
    return sx > 0.0f ? sx : 1.0f;
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
    flush();
    const Target* real = nullptr;
    for (size_t i = _targets.size(); i-- > 0 && !real;)
        if (_targets[i].texture)
            real = &_targets[i];
    if (!real) {
        // The window's own pixels, whatever its render scale.
        SDL_GetRendererOutputSize(_renderer, &width, &height);
    } else {
        width = real->width;
        height = real->height;
    }
    if (width <= 0 || height <= 0)
        return false;
    rgba.resize(size_t(width) * height * 4);
    return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

bool Renderer::savePNG(const std::string& path)
{
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h))
        return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace cocos2d
