// The demo replays' place in the demo list, kept between requests. The request service
// and the toggles themselves are GameState's class-level operations (core/app/game_state.h).
//
// Main thread only.
#pragma once

extern int demoReplayIndex;  // the entry of demoReplays being played
