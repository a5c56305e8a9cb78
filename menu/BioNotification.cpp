#include "menu/BioNotification.h"

#include "Node.h"

BioNotification::~BioNotification()
{
    if (onRemoved)
        onRemoved();
    if (node) {
        node->removeFromParentAndCleanup(true);
        node->release();
        node = nullptr;
    }
}
