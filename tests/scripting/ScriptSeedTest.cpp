#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScriptFixture.h"

namespace {

// A run seeds the game's generator; the script's numbers follow that seed,
// whatever scripts ran before in the process.
class ScriptSeedTest : public ScriptFixture {
protected:
    struct Drawn {
        std::string script; // what the script drew, frame by frame
        int game = 0;       // the game's next number after the run
    };

    // A run as the arena runs start one: the seed, then the level with its
    // script, then a few frames of play.
    Drawn route(unsigned int seed, const std::string& prelude = "")
    {
        std::srand(seed);
        startBare(prelude + " drawn = '' function update() "
                            "drawn = drawn .. math.random(1, 1000000) .. ' ' .. math.random() .. ' ' end");
        frames(4);
        return {text("drawn"), std::rand()};
    }
};

TEST_F(ScriptSeedTest, TheRunsSeedDecidesTheScriptsNumbersWhateverRanBefore)
{
    const Drawn first = route(42);
    ASSERT_NE(first.script, "");
    // Scripts of other runs, drawing and reseeding their own generators.
    startBare("x = math.random()");
    startBare("math.randomseed(42) x = math.random(1, 1000000)");
    startBare("");
    const Drawn again = route(42);
    EXPECT_EQ(again.script, first.script);
    EXPECT_EQ(again.game, first.game);
    // Another seed, other numbers.
    EXPECT_NE(route(43).script, first.script);
    // A script's randomseed reaches its own generator alone: the game's
    // numbers stay those of the seed.
    const Drawn reseeding = route(42, "math.randomseed(7)");
    EXPECT_NE(reseeding.script, first.script);
    EXPECT_EQ(reseeding.game, first.game);
}

} // namespace
