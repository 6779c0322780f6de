/*
 * Gives each pickup its idle motion and draws it. Update rebuilds the world matrix from swayTimer
 * and spinPhase, and Render then draws the model or, for a bomb pack, takes only the translation
 * from that matrix and places four spheres that move by spinClock. Update therefore has to run
 * before Render for a pack to appear in its place.
 */
#include "world/objects/pickup.h"

#include <cmath>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/texture_cache.h"
#include "world/level/level_loader.h"

TextureEntry* pickupBombTextures[3] = {};

namespace {

// Map characters of code page 1251.
constexpr int kKey = 0x6B;
// Written as int codes because kind holds an unsigned byte; a char literal above 0x7F would be
// negative where char is signed and match nothing.
constexpr int kBattery = 0xE1;
constexpr int kInvisibility = 0xED;
constexpr int kPineapple = 0xE0;
constexpr int kClock = 0xF7;
constexpr int kSmallLife = 0xFD;
constexpr int kMediumLife = 0xFE;
constexpr int kFullLife = 0xFF;
constexpr int kGrenadePack = 0xEF;
constexpr int kRadioPack = 0xF0;
constexpr int kTimedPack = 0xF1;

bool IsBombPack(int kind) { return kind == kGrenadePack || kind == kRadioPack || kind == kTimedPack; }

}  // namespace

// The array order matters: DrawBombSphere picks 1 for grenade packs, 2 for radio packs and 0 for
// timed ones.
void LoadPickupBombTextures() {
    pickupBombTextures[0] = textureCache.Load("bomb_sphere0.jpg");
    pickupBombTextures[1] = textureCache.Load("bomb_sphere1.jpg");
    pickupBombTextures[2] = textureCache.Load("bomb_sphere2.jpg");
}

LevelObject* MakePickupObject(const LevelPlacement&) { return new PickupObject(); }

// shadowTexture stays null, so DrawShadow draws nothing. The Reset that follows in
// BakeLevelShadows clears swayTimer but keeps both values set here.
void PickupObject::BuildShadow() {
    spinClock = RandomSigned(1000.0f);
    spinPhase = float(RandomInt(360));
}

void PickupObject::Update() {
    const float t = swayTimer;
    const float p = spinPhase;
    world.SetIdentity();
    world.Translate(position);
    switch (kind) {
        case kKey:
            world.Translate(0.0f, 0.0f, 5.0f);
            world.RotateX(90.0f);
            // The fixed 20 degree tilt between two spins makes the key wobble; without it they
            // would merge into one. At 0.11 degrees per ms this turn takes about 3.3 s.
            world.RotateY(0.11f * t + p);
            world.RotateZ(20.0f);
            world.RotateY(0.16f * t);
            break;
        case kBattery:
            world.Translate(0.0f, 0.0f, 5.0f);
            world.RotateZ(0.09f * t + p);
            world.RotateY(20.0f);
            world.RotateZ(0.12f * t);
            break;
        case kInvisibility:
            // The phase, in degrees elsewhere, is added to the bob as radians.
            world.Translate(0.0f, 0.0f, std::sin(0.005f * t + p) + 4.0f);
            world.RotateZ(0.09f * t + p);
            world.RotateY(15.0f);
            world.RotateZ(0.1f * t);
            break;
        case kFullLife:
        case kMediumLife:
        case kSmallLife:
        case kPineapple:
            world.Translate(0.0f, 0.0f, 3.0f);
            world.RotateZ(p);
            world.RotateZ(0.09f * t);
            world.RotateY(20.0f);
            world.RotateZ(0.13f * t);
            break;
        case kClock:
            world.Translate(0.0f, 0.0f, 5.0f);
            world.RotateZ(0.13f * t + p);
            world.RotateX(-15.0f);
            break;
        default:
            break;
    }
    // Advanced last, so the first frame after Reset is posed at time 0.
    swayTimer += frameTimeMs;
}

void PickupObject::Render() {
    // Counts once per call, so a frame that renders both passes advances it twice.
    spinClock += frameTimeMs;
    if (!IsBombPack(kind)) {
        CgoObject::Render();
        return;
    }
    if (!shadowPassActive) {
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_LIGHTING, FALSE);
        // Adds the squared source to the background: 0.5 adds 0.25, and black adds nothing.
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
    // Three spheres lie 2 units above the position, and the fourth rests 2.5 higher.
    const Vector3 c = world.GetTranslation() + Vector3(0.0f, 0.0f, 2.0f);
    DrawBombSphere(c + Vector3(-2.2f, -2.0f, 0.0f), kind);
    DrawBombSphere(c + Vector3(2.2f, -2.0f, 0.0f), kind);
    DrawBombSphere(c + Vector3(0.0f, 2.0f, 0.0f), kind);
    DrawBombSphere(c + Vector3(0.0f, 0.0f, 2.5f), kind);
    if (!shadowPassActive) {
        SetRenderState(D3DRS_LIGHTING, TRUE);
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
}

void PickupObject::DrawBombSphere(const Vector3& centre, int packKind) {
    const float s = spinClock;
    Matrix m;
    m.Translate(centre);
    m.SetRotationX(70.0f * std::sin(s / 300.0f));
    m.RotateY(50.0f * std::sin(s / 220.0f));
    SetWorldTransform(&m);

    // The packs' tints are not those of the placed bombs of the same kind.
    int texture = 0;
    Color tint(230, 230, 255, 255);
    if (packKind == kGrenadePack) {
        texture = 1;
        tint = Color(230, 255, 230, 255);
    } else if (packKind == kRadioPack) {
        texture = 2;
        tint = Color(255, 230, 230, 255);
    }
    BindTexture(shadowPassActive ? nullptr : pickupBombTextures[texture]);
    // Draws the faces culled elsewhere; the usual mode is restored below because later draws
    // inherit it.
    SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    if (meshCount > 0 && meshes != nullptr && meshes[0] != nullptr) DrawMesh(meshes[0]);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (shadowPassActive) return;
    const float rotation = 90.0f * std::sin(s / 190.0f + s / 270.0f);
    // Pulses between 4.95 and 6.05, about every 0.8 s.
    const float size = 0.55f * std::sin(s / 260.0f + s / 250.0f) + 5.5f;
    QueueEffectSprite(m.GetTranslation(), rotation, size, tint, 0, 63);
}
