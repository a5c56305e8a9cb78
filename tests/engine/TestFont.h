#pragma once

#include <filesystem>
#include <string>

// The menu font: copied into the built data tree, or where setup put it;
// empty when neither has it.
inline std::string fontPath()
{
    for (const std::string& path : {std::string(TESSIVAR_TEST_DATA_DIR) + "/fonts/Asap-Bold.ttf",
                                    std::string(TESSIVAR_TEST_SOURCE_DIR) + "/../../data/fonts-cache/Asap-Bold.ttf"})
        if (std::filesystem::exists(path))
            return path;
    return "";
}
