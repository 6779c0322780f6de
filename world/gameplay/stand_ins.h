// TEMPORARY declarations of calls whose owners' headers do not exist yet (the sniper
// bullets). They go, with their weak bodies in stand_ins.cpp, when the owner's header lands.
#pragma once

void UpdateProjectiles();
void DrawProjectiles();
