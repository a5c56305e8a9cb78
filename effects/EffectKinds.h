#pragma once

// Registers how the effects' controller kinds are made from their Specs
// (the gravity burst); the program calls it once at start-up, before any
// arena is created.
void registerEffectKinds();
