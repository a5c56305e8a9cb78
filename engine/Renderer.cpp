#include "Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "Texture2D.h"

namespace cocos2d {

namespace {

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
    for (Renderer* renderer : liveRenderers())
        if (renderer->_batchSDLTexture == texture && !renderer->_indices.empty())
            renderer->flush();
}

Renderer::Renderer(SDL_Renderer* renderer) : _renderer(renderer)
{
    liveRenderers().push_back(this);
    _vertices.reserve(4096);
    _indices.reserve(6144);
    int w = 0, h = 0;
    if (_renderer)
        SDL_GetRendererOutputSize(_renderer, &w, &h);
    _targetHeight = float(h);
}

Renderer::~Renderer()
{
    auto& live = liveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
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

void Renderer::flush()
{
    if (_indices.empty() || !_renderer) {
        _vertices.clear();
        _indices.clear();
        return;
    }
    applyBlend(_batchSDLTexture, _batchBlend);
    SDL_RenderGeometry(_renderer, _batchSDLTexture, _vertices.data(), int(_vertices.size()), _indices.data(),
                       int(_indices.size()));
    ++_drawCalls;
    _vertices.clear();
    _indices.clear();
}

void Renderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                             int indexCount, const BlendFunc& blend)
{
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0)
        return;
    SDL_Texture* sdlTexture = texture ? texture->getSDLTexture() : nullptr;
    if (texture && !sdlTexture)
        return;
    if (!_indices.empty() && (sdlTexture != _batchSDLTexture || blend != _batchBlend))
        flush();
    _batchSDLTexture = sdlTexture;
    _batchBlend = blend;

    const int base = int(_vertices.size());
    const float h = _targetHeight;
    for (int i = 0; i < vertexCount; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        SDL_Vertex out;
        out.position.x = v.position.x;
        out.position.y = h - v.position.y;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord.x = v.texCoords.x;
        out.tex_coord.y = v.texCoords.y;
        _vertices.push_back(out);
    }
    for (int i = 0; i < indexCount; ++i) {
        int index = indices[i];
        if (index < 0 || index >= vertexCount) {
            // A bad index list draws nothing rather than reading past the vertices.
            _vertices.resize(size_t(base));
            _indices.resize(_indices.size() - size_t(i));
            return;
        }
        _indices.push_back(base + index);
    }
    _drawnTriangles += indexCount / 3;
}

void Renderer::drawQuad(Texture2D* texture, const V2F_C4B_T2F quad[4], const BlendFunc& blend)
{
    static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, quad, 4, kQuadIndices, 6, blend);
}

void Renderer::pushTarget(SDL_Texture* target, int width, int height)
{
    flush();
    _targets.push_back(Target{target, width, height});
    SDL_SetRenderTarget(_renderer, target);
    _targetHeight = float(height);
}

void Renderer::popTarget()
{
    flush();
    if (!_targets.empty())
        _targets.pop_back();
    if (_targets.empty()) {
        SDL_SetRenderTarget(_renderer, nullptr);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        _targetHeight = float(h);
    } else {
        SDL_SetRenderTarget(_renderer, _targets.back().texture);
        _targetHeight = float(_targets.back().height);
    }
}

void Renderer::clear(const Color4B& color)
{
    flush();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_renderer);
}

Size Renderer::getTargetSize() const
{
    if (!_targets.empty())
        return Size(float(_targets.back().width), float(_targets.back().height));
    int w = 0, h = 0;
    if (_renderer)
        SDL_GetRendererOutputSize(_renderer, &w, &h);
    return Size(float(w), float(h));
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
    flush();
    Size size = getTargetSize();
    width = int(size.width);
    height = int(size.height);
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
