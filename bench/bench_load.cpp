// Start-up loading: every image and sound of the game's tables through the
// engine (as the splash screen loads them), against a bare loader of the
// same files (SDL_image, SDL_PremultiplyAlpha, a texture upload, and
// SDL_mixer), in the same run.
// Run by hand: ./bench_load   (after the data build)

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "AudioEngine.h"
#include "BenchCommon.h"
#include "Director.h"
#include "FileUtils.h"
#include "TextureCache.h"
#include "resources/Images.h"
#include "resources/Sounds.h"

using namespace cocos2d;

namespace {

const char* const kSearchPaths[] = {"arenas", "lua", "fonts", "sfx", "gfx"};

// As the splash screen does it: images start decoding on worker threads,
// then each is loaded in table order, then the sounds.
double engineLoad()
{
    experimental::AudioEngine::lazyInit();
    std::vector<std::string> names;
    for (Gfx* image : gfxResources)
        names.push_back(image->getName());
    double t0 = bench::wallSeconds();
    Director::getInstance()->getTextureCache()->prefetchImages(names);
    for (Gfx* image : gfxResources)
        image->load();
    loadAudioResources();
    double elapsed = bench::wallSeconds() - t0;
    Director::getInstance()->getTextureCache()->removeAllTextures();
    experimental::AudioEngine::end();
    return elapsed;
}

double bareLoad(SDL_Renderer* renderer, const std::vector<std::string>& images, const std::vector<std::string>& sounds)
{
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        return 0.0;
    std::vector<SDL_Texture*> textures;
    std::vector<Mix_Chunk*> chunks;
    double t0 = bench::wallSeconds();
    for (const std::string& path : images) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded)
            continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba)
            continue;
        SDL_PremultiplyAlpha(rgba->w, rgba->h, SDL_PIXELFORMAT_RGBA32, rgba->pixels, rgba->pitch,
                             SDL_PIXELFORMAT_RGBA32, rgba->pixels, rgba->pitch);
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, rgba->w, rgba->h);
        if (texture) {
            SDL_UpdateTexture(texture, nullptr, rgba->pixels, rgba->pitch);
            textures.push_back(texture);
        }
        SDL_FreeSurface(rgba);
    }
    for (const std::string& path : sounds)
        if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str()))
            chunks.push_back(chunk);
    bench::readBackPixel(renderer);
    double elapsed = bench::wallSeconds() - t0;
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    for (Mix_Chunk* c : chunks)
        Mix_FreeChunk(c);
    Mix_CloseAudio();
    return elapsed;
}

} // namespace

int main()
{
    GLView* view = bench::engineView(640, 480);
    if (!view)
        return 1;
    auto* files = FileUtils::getInstance();
    for (const char* path : kSearchPaths)
        files->addSearchPath(path);
    std::vector<std::string> images, sounds;
    for (Gfx* image : gfxResources)
        images.push_back(files->fullPathForFilename(image->name));
    for (Sound* sound : soundResources)
        sounds.push_back(files->fullPathForFilename(sound->name));
    if (images.empty() || images.front().empty()) {
        std::fprintf(stderr, "no data under %s: run the data build first\n", files->getResourceRoot().c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_WEBP | IMG_INIT_PNG);
    Mix_Init(MIX_INIT_MP3);

    const int repeatCount = bench::repeats(5);
    std::vector<double> bare, engine;
    engineLoad(); // the first read of the files comes from disk
    for (int r = 0; r < repeatCount; ++r) {
        bare.push_back(bareLoad(view->getSDLRenderer(), images, sounds) * 1000.0);
        engine.push_back(engineLoad() * 1000.0);
    }
    char extra[64];
    std::snprintf(extra, sizeof extra, "%zu images, %zu sounds", images.size(), sounds.size());
    bench::report("load images and sounds", "ms", bare, engine, extra);
    Director::getInstance()->setOpenGLView(nullptr);
    return 0;
}
