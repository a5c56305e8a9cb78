#pragma once

// Drives gravity bursts: timing, progress and radius of the current burst.
