// The splash frame. Its clock is render-side: only this mode's Render advances it, by the
// frame time, and nothing the tick reads depends on it.
#include "flow/states/logo_state.h"

#include "core/app/app.h"
#include "core/app/menu_calls.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"

LogoState logoState;

float logoSplashClock = 0.0f;
bool logoJinglePlayed = false;
TextureEntry* logoTexture = nullptr;
TextureEntry* logoNameTexture = nullptr;

namespace {

constexpr float kFadeMs = 1800.0f;
const Color kTrailColour(255, 255, 255, 8);

// A picture of half size (hw, hh) centred at c, facing the camera.
void DrawPicture(const Vector3& c, float hw, float hh, Color colour) {
    DrawColoredQuad(c + Vector3(-hw, hh, 0), c + Vector3(-hw, -hh, 0), c + Vector3(hw, -hh, 0),
                    c + Vector3(hw, hh, 0), colour);
}

// Copies of one picture fanned out from c along step: none at f = 0 and 1, 30 at f = 0.5.
void DrawTrail(Vector3 c, const Vector3& step, float f, float hw, float hh) {
    int n = static_cast<int>(30.0f * (4.0f * (1.0f - f) * f));
    for (int i = 0; i < n; ++i) {
        DrawPicture(c, hw, hh, kTrailColour);
        c += step;
    }
}

}  // namespace

void LogoState::LoadTextures() {
    logoTexture = textureCache.Load("vantlogo.jpg");
    logoNameTexture = textureCache.Load("vantoria.jpg");
}

void LogoState::Render() {
    float& t = logoSplashClock;
    t += frameTimeMs;
    // Frames keep a frame time of 0 until the clock first moves; the jingle starts once.
    if (t == 0.0f && !logoJinglePlayed) {
        logoJinglePlayed = true;
        ResetSoundRequests();
        PlaySound("logo.ogg");
    }
    UpdateSound();

    ClearTarget(Color(0, 0, 0, 0));
    viewMatrix.SetIdentity();
    SetViewTransform(&viewMatrix);
    SetProjectionTransform(&projectionMatrix);
    viewFrustum.Update();

    SetRenderState(D3DRS_ZENABLE, 0);
    SetRenderState(D3DRS_LIGHTING, 0);
    SetRenderState(D3DRS_CULLMODE, 0);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 1);

    int a = t < kFadeMs ? static_cast<int>(255.0f * t / kFadeMs) : 255;
    Color faded(255, 255, 255, a);
    const Vector3 logoCentre(0.0f, 10.0f, 130.0f);
    const Vector3 nameCentre(0.0f, -20.0f, 130.0f);
    BindTexture(logoTexture);
    DrawPicture(logoCentre, 25.0f, 25.0f, faded);
    BindTexture(logoNameTexture);
    DrawPicture(nameCentre, 30.0f, 7.5f, faded);
    if (t < kFadeMs) {
        float f = t / kFadeMs;
        BindTexture(logoTexture);
        DrawTrail(logoCentre, Vector3(1.8f * f - 0.9f, 0.0f, -3.6f), f, 25.0f, 25.0f);
    }
    if (t > 600.0f && t < 2400.0f) {
        float f = (t - 600.0f) / kFadeMs;
        BindTexture(logoNameTexture);
        DrawTrail(nameCentre, Vector3(1.8f * f - 0.9f, 0.55f, -4.0f), f, 30.0f, 7.5f);
    }
    SetRenderState(D3DRS_ALPHABLENDENABLE, 0);

    if (t > kLogoSplashEndMs) pendingKey = 13;
}

void LogoState::Update() {
    if (pendingKey == 0) return;
    SetNextState(menuStateInstance);
    GoToMenuPageByName("main");
}
