#pragma once

// The player's microbe bursting apart; the run is lost once it has played out.
