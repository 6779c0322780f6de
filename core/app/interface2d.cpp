// The 2D interface mode, the debug overlay and the loading picture.
#include <cstdio>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"

void Enter2DMode() {
    // Without the depth test, the order of drawing decides what lies on top.
    SetRenderState(D3DRS_ZENABLE, 0);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    SetRenderState(D3DRS_ALPHAREF, 1);
    Matrix identity;
    SetWorldTransform(&identity);
    SetViewTransform(&identity);
    SetOrthoProjection(800.0f, 600.0f, 1.0f, 100.0f);
}

// Sets fixed 3D states rather than the ones found on entry, so the pair does not nest: an inner
// call would end the outer 2D mode too. The world transform stays at identity.
void Leave2DMode() {
    SetProjectionTransform(&projectionMatrix);
    SetViewTransform(&viewMatrix);
    SetRenderState(D3DRS_ALPHAREF, 128);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    SetRenderState(D3DRS_ZENABLE, 1);
}

void GameState::DrawDebugOverlay() {
    char triangles[32];
    std::snprintf(triangles, sizeof triangles, "%i TRI", triangleCount);
    Enter2DMode();
    if (showFps && !(logoStateInstance && currentState == logoStateInstance)) {
        bool levelTimeShown = showLevelTime && gameplayStateInstance && currentState == gameplayStateInstance;
        // The text moves down 50 units while the level time shows during play: FPS at 165 and
        // triangles at 140, otherwise 215 and 190.
        float y = levelTimeShown ? 165.0f : 215.0f;
        DrawUiText(-360.0f, y, 17.0f, fpsText);
        DrawUiText(-360.0f, y - 25.0f, 17.0f, triangles);
    }
    Leave2DMode();
    // Reset even when the text is hidden, so the count covers one frame and does not pile up.
    triangleCount = 0;
}

void GameState::DrawLoadingScreen() {
    Enter2DMode();
    SetUiTextColor(255, 255, 255, 255);
    DrawImage(0.0f, 0.0f, 102.0f, 26.0f, textureCache.Load("loading.bmp"));
    Leave2DMode();
}
