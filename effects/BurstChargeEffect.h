#pragma once

// Two blue rings on a drone that charges up to burst.
