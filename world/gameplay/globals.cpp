// The gameplay mode's globals and its one instance.
#include "world/gameplay/gameplay.h"
#include "world/level/level_loader.h"
#include "world/objects/level_exit.h"

// Holds the storage through which the mode's input, drawing and session code pass values to each
// other. The key handler sets flags that the display tests, and the frame code fills
// visibleObjects and then walks it up to visibleObjectCount. ResetSession puts back some of these
// values, not the whole set.
GameplayState gameplayState;

uint8_t levelWon = 0;
uint8_t levelLost = 0;
float levelEndTimer = 0.0f;
float levelTime = 0.0f;
uint8_t packCompleted = 0;
uint8_t progressChanged = 0;
uint8_t gameMenuShown = 0;
uint8_t gamePaused = 0;
uint8_t levelIntroActive = 0;
uint8_t signMessageOpen = 0;
uint8_t outcomeMenuRequest = 0;
Vector3 decoyPoint;

Vector2 cameraOrbit;
Vector3 cameraPan;
float cameraZoomSpeed = 0.0f;
float shakeTimer = 0.0f;
Vector3 cameraShake;

Vector3 cameraTarget;
float cameraDistance = kDefaultCameraDistance;
float cameraZoom = 0.0f;
uint8_t freeCamera = 0;
uint8_t outroDrift = 0;
float endCameraTimer = 0.0f;
Vector3 driftGoal;
float driftSpeed = 0.0f;
float driftClock = 0.0f;
float renderClock = 0.0f;
Vector3 windVector;

Vector3 shadowCenter;
Vector3 cameraFocusPoint;
TextureEntry* lightmapTexture = nullptr;
TextureEntry* whiteTexture = nullptr;

LevelObject* visibleObjects[kMaxVisibleObjects] = {};
int visibleObjectCount = 0;
uint8_t visitedCells[128][128] = {};

float hudClock = 0.0f;
// Starts at zero, so the first drawn frame with monsters alive already counts as a change and
// starts their wobble.
int lastMonsterCounts[4] = {};
float monsterWobble[4] = {};
TextureEntry* hudIcons[kHudIconCount] = {};
float signPanelTimer = 0.0f;
float introTime = 0.0f;
char messageText[64] = {};
int messageTimer = 0;
char cheatBuffer[16] = {};
int cheatLength = 0;
uint8_t showGrid = 0;

namespace {
// The shell and the overlay tell the modes apart through this pointer.
struct RegisterInstance {
    RegisterInstance() {
        // Objects in one source file are constructed in order of definition, so gameplayState
        // exists before its address is stored here.
        gameplayStateInstance = &gameplayState;
    }
} registerInstance;
}  // namespace
