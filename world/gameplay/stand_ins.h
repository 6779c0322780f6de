// TEMPORARY: the sniper bullets' calls now live in world/effects/projectiles.h; this header
// only forwards to it until the last file that includes it moves over.
#pragma once

#include "world/effects/projectiles.h"
