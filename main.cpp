#include "Log.h"

int main()
{
    cocos2d::log("Tessivar: nothing to show yet");
    return 0;
}
