/*
 * Defines the outline objects, each tying a global to the name of its own JSON file. Constructing
 * them stores the name and reads nothing, because Shape inherits the empty load of Resource.
 */
#include "resources/Shapes.h"

// Other code refers to the object, so a file can be renamed by changing the string here alone.
Shape SHAPE_BACTERIA_FAST{"bacteria_fast.json"};
Shape SHAPE_BACTERIA_NORMAL{"bacteria_normal.json"};

Shape SHAPE_ENEMY_MINE{"enemy_mine.json"};
Shape SHAPE_ENEMY_DOT{"enemy_dot.json"};
Shape SHAPE_ENEMY_HUNTER{"enemy_hunter.json"};
Shape SHAPE_ENEMY_SLEEPER{"enemy_sleeper.json"};
Shape SHAPE_ENEMY_HOPPER{"enemy_hopper.json"};

// Twelve outlines: small hexagon, big hexagon and rectangle, each plain and calcified, and the
// same six again with the _green suffix. A new form needs all four variants to keep the set even.
Shape SHAPE_STATIC_HEX_SMALL{"static_hex_small.json"};
Shape SHAPE_STATIC_HEX_CALCIFIED_SMALL{"static_hex_calcified_small.json"};
Shape SHAPE_STATIC_HEX_BIG{"static_hex_big.json"};
Shape SHAPE_STATIC_HEX_CALCIFIED_BIG{"static_hex_calcified_big.json"};
Shape SHAPE_STATIC_RECTANGLE{"static_rectangle.json"};
Shape SHAPE_STATIC_RECTANGLE_CALCIFIED{"static_rectangle_calcified.json"};
Shape SHAPE_STATIC_HEX_SMALL_GREEN{"static_hex_small_green.json"};
Shape SHAPE_STATIC_HEX_CALCIFIED_SMALL_GREEN{"static_hex_calcified_small_green.json"};
Shape SHAPE_STATIC_HEX_BIG_GREEN{"static_hex_big_green.json"};
Shape SHAPE_STATIC_HEX_CALCIFIED_BIG_GREEN{"static_hex_calcified_big_green.json"};
Shape SHAPE_STATIC_RECTANGLE_GREEN{"static_rectangle_green.json"};
Shape SHAPE_STATIC_RECTANGLE_CALCIFIED_GREEN{"static_rectangle_calcified_green.json"};

Shape SHAPE_STATIC_FOG{"static_fog.json"};
Shape SHAPE_STATIC_BG_PARTICLE{"static_bg_particle.json"};
Shape SHAPE_STATIC_VEINS{"static_veins.json"};
Shape SHAPE_STATIC_NEURON_NODE_SMALL{"static_neuron_node_small.json"};
Shape SHAPE_STATIC_NEURON_NODE_BIG{"static_neuron_node_big.json"};
Shape SHAPE_STATIC_NEURON_UNIPOLAR{"static_neuron_unipolar.json"};
Shape SHAPE_STATIC_NEURON_CONNECTION{"static_neuron_connection.json"};
Shape SHAPE_STATIC_NEURON_CONNECTION_V2{"static_neuron_connection_v2.json"};

Shape SHAPE_FOG_BIG_1{"fog_big_1.json"};
Shape SHAPE_FOG_BIG_2{"fog_big_2.json"};
Shape SHAPE_FOG_MEDIUM_1{"fog_medium_1.json"};
Shape SHAPE_FOG_SMALL_1{"fog_small_1.json"};
Shape SHAPE_FOG_SMALL_2{"fog_small_2.json"};
Shape SHAPE_FOG_SMALL_3{"fog_small_3.json"};
Shape SHAPE_FOG_SMALL_4{"fog_small_4.json"};
