// A scene that ends for good hands the memory it freed back to the system
// at the end of that frame, so an evening of runs stays at one run's size.

#include "EngineFixture.h"

#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// The program's resident memory, in kB.
long residentKilobytes()
{
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A scene holding many small blocks, as a run's world and nodes do.
class HeavyScene : public cocos2d::Scene {
public:
    static HeavyScene* create(size_t bytes, size_t blockSize)
    {
        auto* scene = new HeavyScene();
        scene->init();
        scene->autorelease();
        for (size_t n = 0; n < bytes; n += blockSize) {
            char* block = new char[blockSize];
            std::memset(block, 1, blockSize);
            scene->_blocks.push_back(block);
        }
        return scene;
    }
    ~HeavyScene() override
    {
        for (char* block : _blocks)
            delete[] block;
    }

private:
    std::vector<char*> _blocks;
};

class SceneMemoryTest : public EngineFixture {};

} // namespace

TEST_F(SceneMemoryTest, AReplacedSceneHandsItsMemoryBackAtTheEndOfTheFrame)
{
#if TESSIVAR_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside on purpose";
#endif
    constexpr long kMegabytes = 96;
    for (size_t blockSize : {64, 1024, 8192}) {
        SCOPED_TRACE(blockSize);
        runScene(HeavyScene::create(kMegabytes << 20, blockSize));
        const long before = residentKilobytes();
        runScene(cocos2d::Scene::create()); // the heavy scene ends in this frame
        const long after = residentKilobytes();
        EXPECT_LT(after, before - kMegabytes * 1024 * 3 / 4) << before << " kB before, " << after << " kB after";
    }
}
