#include "Application.h"

#include <SDL.h>

namespace cocos2d {

// The desktop's handler (xdg-open underneath) is started without a shell, so
// the address is never interpreted as a command.
bool Application::openURL(const std::string& url)
{
    if (url.empty())
        return false;
    return SDL_OpenURL(url.c_str()) == 0;
}

} // namespace cocos2d
