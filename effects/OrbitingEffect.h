#pragma once

// One sprite circling a game object.
