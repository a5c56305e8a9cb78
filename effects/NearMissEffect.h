#pragma once

// A blue mark stretched along an enemy's close pass by the player.
