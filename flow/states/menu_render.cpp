// The menu frame: the scene in a fixed order of passes, then the menu pages over it.
#include <algorithm>
#include <cmath>

#include "core/app/app.h"
#include "core/app/menu_calls.h"
#include "core/assets/animation.h"
#include "core/assets/particles.h"
#include "core/assets/textured_quad.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "core/sound/sound.h"
#include "core/ui/font.h"
#include "flow/states/menu_state.h"
#include "world/gameplay/gameplay.h"
#include "world/objects/ground.h"
#include "world/objects/level_object.h"
#include "world/objects/water.h"

namespace {

constexpr float kPageFlashMs = 800.0f;

bool IsMonsterPage(int page) { return page >= kScenePageFirstMonster && page <= kScenePageLastMonster; }
bool IsBonusPage(int page) { return page >= kScenePageFirstBonus && page <= kScenePageLastBonus; }

// The clamp keeps an index outside the table from reading past it; the nearest entry is shown
// instead.
Character& ShownMonster() { return menuMonsters[std::clamp(menuMonsterIndex, 0, kMenuMonsterCount - 1)]; }
PickupObject& ShownBonus() { return menuBonusItems[std::clamp(menuBonusIndex, 0, kMenuBonusCount - 1)]; }

Material GreyMaterial(float level) {
    Material m;
    m.diffuse.Set(level, level, level, 1.0f);
    m.ambient.Set(level, level, level, 1.0f);
    return m;
}

// The page's model fades in while pageFlashTimer runs down; the shadow pass and the
// frame both run it down, so the fade lasts about half its 800 ms.
void ApplyPageFade(const Material& base) {
    // Works on a copy, so the caller's material keeps its alpha. Blending and the faded material
    // stay set on return, and the caller has to put both back.
    Material faded = base;
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pageFlashTimer -= frameTimeMs;
    // The cube keeps the model faint at first: with 400 ms left f is 0.5 and the alpha 0.125.
    float f = 1.0f - pageFlashTimer / kPageFlashMs;
    pageFlashTimer = std::max(pageFlashTimer, 0.0f);
    faded.diffuse.a = f * f * f;
    SetDeviceMaterial(&faded);
}

// The wind the menu level's plants sway with.
void UpdateWind() {
    menuRenderClock += frameTimeMs;
    const float t = menuRenderClock;
    // The x part is at least 2 before normalising and the others stay below 0.2, so the wind sways
    // but never turns round.
    Vector3 w(SinF(t / 200.0f) + 3.0f, 0.18f * CosF(t / 270.0f), 0.13f * CosF(t / 170.0f));
    w.Normalize();
    // The strength stays between 0.5 and 4.5, so it never drops to zero. The unequal periods keep
    // the gusts from repeating soon.
    windVector = w * (SinF(t / 400.0f) + 2.5f + CosF(t / 643.0f));
}

// The shown monster goes round its idle cycle, blending into each next animation.
void AdvanceShownMonster() {
    menuMonsterCountdown -= int(frameDeltaMs);
    Character& monster = ShownMonster();
    if (menuMonsterCountdown < 0) {
        menuMonsterAnimSlot = (menuMonsterAnimSlot + 1) % kMenuMonsterAnimSlots;
        // A slot may be empty. The countdown is then 0 and the old animation runs on until a
        // following frame takes the countdown below zero and tries the next slot.
        Animation* next = menuMonsterAnims[std::clamp(menuMonsterIndex, 0, kMenuMonsterCount - 1)][menuMonsterAnimSlot];
        menuMonsterCountdown = next ? next->length : 0;
        if (next) monster.BlendToTimed(next, 50.0f);
    }
    monster.Update();
}

void RenderSceneObjects() {
    for (int i = 0; i < menuObjectCount; ++i) {
        LevelObject* object = menuObjects[i];
        // Water is left out here because DrawMenuWater handles it in a pass of its own.
        if (object && object->kind != 'w') object->Render();
    }
}

// The page's own model, drawn after the scene (and faded in on showcase pages).
void RenderShowcase(int page) {
    if (IsMonsterPage(page)) {
        ShownMonster().Render();
    } else if (IsBonusPage(page)) {
        // Flushed at once, so that the bonus is drawn under the material and blending set for its
        // fade.
        ShownBonus().Render();
        FlushMeshInstances();
    }
}

// The menu level's water tiles in view, as many as the visible list holds.
void DrawMenuWater() {
    // The list is rebuilt on each frame, after the frustum has been updated for the camera. A full
    // list ends the search.
    waterVisibleCount = 0;
    for (int i = 0; i < menuObjectCount && waterVisibleCount < kMaxWaterVisibleTiles; ++i) {
        LevelObject* object = menuObjects[i];
        // The kind is checked first and the cast confirms it, so an object marked 'w' that is no
        // WaterTile is skipped.
        auto* tile = object && object->kind == 'w' ? dynamic_cast<WaterTile*>(object) : nullptr;
        if (!tile) continue;
        const Vector3& p = tile->position;
        if (viewFrustum.ContainsSphere(p.x, p.y, p.z, 5.0f)) waterVisibleTiles[waterVisibleCount++] = tile;
    }
    DrawWater();
    // The depth is cleared to the far end between the two passes, so what the later drawing is
    // tested against comes from the depth pass.
    ClearDepth(1.0f);
    DrawWaterDepthPass();
}

}  // namespace

// Draws the casters as seen from the sun into lightmapTexture. It needs viewMatrix already set for
// this frame, and leaves shadowCenter, sunYaw and the quad's size for Render to lay the map on the
// ground.
void MenuState::RenderShadowMap() {
    const int page = menuScenePage;
    Vector3 s = menuSunDirection;
    s.Normalize();
    s = s * 1000.0f;
    s.z = -s.z;
    // Keeps the division below from having a zero divisor.
    if (s.x == 0.0f) s.x = 0.000001f;
    float yaw = std::atan(s.y / s.x);
    // The arctangent covers only half a turn. For s.x = -1 and s.y = 1 it gives -45 degrees, and
    // adding half a turn gives the true 135.
    if (s.x < 0.0f) yaw += kPi;
    // A level vector at right angles to the sun's heading. Its cross product with s gives an up
    // vector that stays usable even with the sun straight overhead.
    Vector3 side(CosF(yaw + kPi / 2.0f), SinF(yaw + kPi / 2.0f), 0.0f);
    // Turned into degrees, the unit in which Render rotates the quad.
    sunYaw = yaw * 57.2957763671875f;
    Vector3 up = s.Cross(side);
    up.Normalize();

    Vector3 eye = viewMatrix.GetEyePosition() + Vector3(0.0f, -25.0f, 0.0f);
    Vector3 look = viewMatrix.GetLookAxis();
    // Finds where the view ray meets the ground plane z = 0, so the map is spent on the ground the
    // camera looks at.
    float d = RayPlaneParameter(look, eye, Vector3(0.0f, 0.0f, 1.0f), 0.0f);
    cameraFocusPoint = eye + look * d;
    // The centre follows only after the focus has moved more than 10 units, so small camera
    // movements leave the shadow map in place.
    if ((cameraFocusPoint - shadowCenter).Length() > 10.0f) shadowCenter = cameraFocusPoint;

    lightmapQuad.size = Vector2(100.0f, 100.0f);
    lightmapQuad.BuildVertices();

    const Material white = GreyMaterial(1.0f);
    if (!lightmapTexture) {
        // No target to draw into: the fade still runs at its usual pace.
        if (pageFlashTimer > 0.0f) ApplyPageFade(white);
        return;
    }
    Matrix lightView;
    lightView.LookAt(shadowCenter + s, shadowCenter, up);
    // The height shrinks with the sun's slant so that the map covers the quad's 100 by 100 of
    // ground: with s.z at half the length of s it is 50.
    SetOrthoProjection(100.0f, 100.0f * s.z / s.Length(), 1.0f, 5000.0f);
    SetViewTransform(&lightView);

    SetRenderState(D3DRS_ALPHAREF, 1);
    SetRenderState(D3DRS_LIGHTING, 1);
    SetRenderTargetTexture(lightmapTexture);
    ClearTarget(Color::FromPacked(0));
    SetDeviceMaterial(&white);
    DisableDeviceLight(0);
    // Set only while casters are drawn. The return above comes before it, so the flag cannot stay
    // on without a target.
    shadowPassActive = 1;

    // On these pages the hero casts at full strength; the showcase model comes after the fade is
    // set up and casts a shadow that grows with it.
    if (page == kScenePageMain) {
        menuHero.Render();
        if (menuSynth) menuSynth->Render();
    } else if (page == kScenePageHistory) {
        menuHero.Render();
    }
    if (pageFlashTimer > 0.0f) ApplyPageFade(white);
    RenderShowcase(page);
    SetDeviceMaterial(&white);

    SetRenderState(D3DRS_LIGHTING, 0);
    // Scene objects add their colour to the map, so overlapping casters build up.
    SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    RenderSceneObjects();

    // Puts back the states, the projection and the target, but not the view, which still looks
    // from the sun.
    SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    SetRenderState(D3DRS_ALPHAREF, 128);
    SetRenderState(D3DRS_ZENABLE, 1);
    SetProjectionTransform(&projectionMatrix);
    SetRenderTargetTexture(nullptr);
    shadowPassActive = 0;
}

void MenuState::Render() {
    // Read once, so the passes below agree on the page even if UpdateMenu changes it near the end.
    const int page = menuScenePage;
    UpdateWind();
    UpdateSound();
    AnimateWater();

    if (page == kScenePageMain || page == kScenePageHistory) {
        menuHero.Update();
    } else if (IsMonsterPage(page)) {
        AdvanceShownMonster();
    } else if (IsBonusPage(page)) {
        ShownBonus().Update();
    }

    SetRenderState(D3DRS_ZENABLE, 0);
    // The camera comes before the shadow map, which takes its focus from viewMatrix, and the eyes
    // are turned before the model is drawn in either pass.
    UpdateCamera();
    MoveEyes();
    SetViewTransform(&viewMatrix);
    viewFrustum.Update();

    RenderShadowMap();

    SetRenderState(D3DRS_LIGHTING, 1);
    SetDeviceLight(0, &menuLight);
    EnableDeviceLight(0);
    SetDeviceMaterial(&defaultMaterial);
    // The shadow pass left the sun's view on the device, so the camera's view and its frustum are
    // set again before the water is culled.
    SetViewTransform(&viewMatrix);
    viewFrustum.Update();

    DrawMenuWater();

    // The ground writes no depth, so it cannot hide the objects drawn after it.
    SetRenderState(D3DRS_ZWRITEENABLE, 0);
    ground.Render(menuLevelSize);
    SetRenderState(D3DRS_ZWRITEENABLE, 1);

    // The lightmap darkens the ground under the casters: the map is cleared to black, so
    // the scene is multiplied by one minus its colour.
    SetRenderState(D3DRS_ZENABLE, 0);
    SetRenderState(D3DRS_LIGHTING, 1);
    SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    // Grey weakens the map, so a shadow darkens the ground without blacking it out: where the map
    // comes out as 0.3, 0.7 of the ground's colour remains.
    const Material grey = GreyMaterial(0.3f);
    SetDeviceMaterial(&grey);
    lightmapQuad.world.SetIdentity();
    lightmapQuad.world.Translate(shadowCenter);
    lightmapQuad.world.SetRotationZ(sunYaw);
    if (lightmapTexture) lightmapQuad.Draw();

    SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    SetDeviceMaterial(&defaultMaterial);
    SetRenderState(D3DRS_ZENABLE, 1);
    SetRenderState(D3DRS_LIGHTING, 1);

    // Drawn after the lightmap, so the darkening falls on the ground and not on the objects.
    RenderSceneObjects();
    if (page == kScenePageMain) {
        menuHero.Render();
        if (menuSynth) menuSynth->Render();
    }
    FlushMeshInstances();
    UpdateEffects();
    DrawEffectSprites();

    // The model is blended with what is already in the frame, so it comes after the scene and the
    // effects. This is the frame's second step of pageFlashTimer.
    if (pageFlashTimer > 0.0f) ApplyPageFade(defaultMaterial);
    if (page == kScenePageHistory) menuHero.Render();
    else RenderShowcase(page);

    SetDeviceMaterial(&defaultMaterial);
    Enter2DMode();
    SetRenderState(D3DRS_LIGHTING, 0);
    DrawImage(-300.0f, -220.0f, 100.0f, 100.0f, menuLogoTexture);
    // Input is handled after the scene is drawn, so a page opened here changes the pages over it
    // now and the scene from the next frame.
    UpdateMenu();
    DrawMenu();

    // Leaves the 2D setup, so the next frame starts with the 3D projection, depth test and alpha
    // reference.
    SetProjectionTransform(&projectionMatrix);
    SetViewTransform(&viewMatrix);
    SetRenderState(D3DRS_ZENABLE, 1);
    SetRenderState(D3DRS_ALPHAREF, 128);
    SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}
