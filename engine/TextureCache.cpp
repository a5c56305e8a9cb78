#include "TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FileUtils.h"
#include "Texture2D.h"

namespace cocos2d {

// Files being decoded by worker threads, in the order asked for. Workers
// take the next queued file; addImage may take a queued one itself rather
// than wait.
struct TextureCache::Prefetch {
    enum class State { Queued, Decoding, Decoded, Taken };
    struct Job {
        std::string path;
        State state = State::Queued;
        SDL_Surface* surface = nullptr;
    };

    std::mutex mutex;
    std::condition_variable decoded;
    std::vector<Job> jobs;
    std::unordered_map<std::string, size_t> byPath;
    size_t next = 0;
    size_t taken = 0;
    bool cancelled = false;
    // SDL threads, not std::thread: SDL frees a thread's own error text (set
    // when a file won't decode) only for threads it started itself.
    std::vector<SDL_Thread*> workers;

    static int run(void* self)
    {
        static_cast<Prefetch*>(self)->work();
        return 0;
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            while (next < jobs.size() && jobs[next].state != State::Queued)
                ++next;
            if (cancelled || next >= jobs.size())
                return;
            Job& job = jobs[next++];
            job.state = State::Decoding;
            const std::string path = job.path;
            lock.unlock();
            SDL_Surface* surface = Texture2D::decodeFile(path);
            lock.lock();
            job.surface = surface;
            job.state = State::Decoded;
            decoded.notify_all();
        }
    }

    ~Prefetch()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            cancelled = true;
        }
        for (SDL_Thread* worker : workers)
            SDL_WaitThread(worker, nullptr);
        for (Job& job : jobs)
            SDL_FreeSurface(job.surface);
    }
};

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    cancelPrefetch();
    removeAllTextures();
}

void TextureCache::prefetchImages(const std::vector<std::string>& filenames)
{
    cancelPrefetch();
    auto prefetch = std::make_unique<Prefetch>();
    for (const std::string& name : filenames) {
        std::string key = FileUtils::getInstance()->fullPathForFilename(name);
        if (key.empty() || _textures.count(key) || prefetch->byPath.count(key))
            continue;
        prefetch->byPath.emplace(key, prefetch->jobs.size());
        prefetch->jobs.push_back(Prefetch::Job{key});
    }
    if (prefetch->jobs.empty())
        return;
    // SDL_image loads its codecs on first use; do that here, not racing on
    // the workers.
    IMG_Init(IMG_INIT_WEBP | IMG_INIT_PNG | IMG_INIT_JPG);
    // Leave a core to the main thread, which keeps drawing meanwhile.
    unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    size_t workers = std::min<size_t>({cores - 1, 4, prefetch->jobs.size()});
    Prefetch* raw = prefetch.get();
    for (size_t i = 0; i < workers; ++i)
        if (SDL_Thread* worker = SDL_CreateThread(&Prefetch::run, "image decoder", raw))
            prefetch->workers.push_back(worker);
    _prefetch = std::move(prefetch);
}

void TextureCache::cancelPrefetch() { _prefetch.reset(); }

Texture2D* TextureCache::takePrefetched(const std::string& key, bool& found)
{
    found = false;
    if (!_prefetch)
        return nullptr;
    Prefetch& prefetch = *_prefetch;
    SDL_Surface* surface = nullptr;
    {
        std::unique_lock<std::mutex> lock(prefetch.mutex);
        auto it = prefetch.byPath.find(key);
        if (it == prefetch.byPath.end() || prefetch.jobs[it->second].state == Prefetch::State::Taken)
            return nullptr;
        found = true;
        Prefetch::Job& job = prefetch.jobs[it->second];
        if (job.state == Prefetch::State::Queued) {
            // Not started: quicker to decode it here than to wait in line.
            job.state = Prefetch::State::Decoding;
            lock.unlock();
            surface = Texture2D::decodeFile(key);
            lock.lock();
        } else {
            prefetch.decoded.wait(lock, [&job] { return job.state == Prefetch::State::Decoded; });
            surface = job.surface;
            job.surface = nullptr;
        }
        job.state = Prefetch::State::Taken;
        ++prefetch.taken;
    }
    Texture2D* texture = Texture2D::createWithDecodedSurface(surface);
    SDL_FreeSurface(surface);
    if (prefetch.taken == prefetch.jobs.size())
        _prefetch.reset(); // every worker is done: join them now
    return texture;
}

// Bare names and full paths of one file share an entry.
std::string TextureCache::keyFor(const std::string& filename) const
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(filename);
    return full.empty() ? filename : full;
}

Texture2D* TextureCache::addImage(const std::string& filename)
{
    if (filename.empty())
        return nullptr;
    std::string key = keyFor(filename);
    auto it = _textures.find(key);
    if (it != _textures.end() && it->second->getSDLTexture())
        return it->second;
    bool prefetched = false;
    Texture2D* texture = takePrefetched(key, prefetched);
    if (!prefetched)
        texture = Texture2D::createWithFile(key);
    if (!texture)
        return nullptr;
    addTexture(texture, key);
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key)
{
    if (!texture)
        return;
    texture->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        _textures.emplace(key, texture);
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    if (it == _textures.end())
        it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = _textures.find(key);
    if (it == _textures.end())
        it = _textures.find(keyFor(key));
    if (it == _textures.end())
        return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    for (auto& entry : _textures)
        entry.second->release();
    _textures.clear();
}

} // namespace cocos2d
