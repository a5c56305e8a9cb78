#pragma once

// The physics outlines. None is read at start-up: the shape cache reads a
// file the first time its Shape is asked for, and keys it by the object.

#include "resources/Resource.h"

// Player microbes (the slow microbe has none)
extern Shape SHAPE_BACTERIA_FAST;
extern Shape SHAPE_BACTERIA_NORMAL;

// Drones, one per kind
extern Shape SHAPE_ENEMY_MINE;
extern Shape SHAPE_ENEMY_DOT;
extern Shape SHAPE_ENEMY_HUNTER;
extern Shape SHAPE_ENEMY_SLEEPER;
extern Shape SHAPE_ENEMY_HOPPER;

// Static hexagons and rectangles: plain and calcified, normal and green arenas
extern Shape SHAPE_STATIC_HEX_SMALL;
extern Shape SHAPE_STATIC_HEX_CALCIFIED_SMALL;
extern Shape SHAPE_STATIC_HEX_BIG;
extern Shape SHAPE_STATIC_HEX_CALCIFIED_BIG;
extern Shape SHAPE_STATIC_RECTANGLE;
extern Shape SHAPE_STATIC_RECTANGLE_CALCIFIED;
extern Shape SHAPE_STATIC_HEX_SMALL_GREEN;
extern Shape SHAPE_STATIC_HEX_CALCIFIED_SMALL_GREEN;
extern Shape SHAPE_STATIC_HEX_BIG_GREEN;
extern Shape SHAPE_STATIC_HEX_CALCIFIED_BIG_GREEN;
extern Shape SHAPE_STATIC_RECTANGLE_GREEN;
extern Shape SHAPE_STATIC_RECTANGLE_CALCIFIED_GREEN;

// Static decorations
extern Shape SHAPE_STATIC_FOG;
extern Shape SHAPE_STATIC_BG_PARTICLE;
extern Shape SHAPE_STATIC_VEINS;
extern Shape SHAPE_STATIC_NEURON_NODE_SMALL;
extern Shape SHAPE_STATIC_NEURON_NODE_BIG;
extern Shape SHAPE_STATIC_NEURON_UNIPOLAR;
extern Shape SHAPE_STATIC_NEURON_CONNECTION;
extern Shape SHAPE_STATIC_NEURON_CONNECTION_V2;

// Fog patches, named in arenas by the file's stem
extern Shape SHAPE_FOG_BIG_1;
extern Shape SHAPE_FOG_BIG_2;
extern Shape SHAPE_FOG_MEDIUM_1;
extern Shape SHAPE_FOG_SMALL_1;
extern Shape SHAPE_FOG_SMALL_2;
extern Shape SHAPE_FOG_SMALL_3;
extern Shape SHAPE_FOG_SMALL_4;
