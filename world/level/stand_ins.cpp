// TEMPORARY weak stand-ins for names the loader calls whose owners have not defined them
// yet. Each one goes when its owner's definition lands.

// The sniper bullets' reset (declared beside LoadLevel until the bullets' header lands).
void ResetProjectiles();

__attribute__((weak)) void ResetProjectiles() {}
