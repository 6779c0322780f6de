// The hero per rendered frame: ponytail, eyes, the frame-side fades, and drawing with the
// invisibility, death and exit looks and the hat. Main thread; writes draw fields only.
#include "core/app/app.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"

namespace {

constexpr float kInvisibleFadeMs = 500.0f;
constexpr float kDeathFadeMs = 20000.0f;

// The product a x b in row-vector order (a applied first).
Matrix Product(const Matrix& a, const Matrix& b) { return b * a; }

void SetBlending(bool on, DWORD source, DWORD destination) {
    SetRenderState(D3DRS_ALPHABLENDENABLE, on ? TRUE : FALSE);
    if (!on) return;
    SetRenderState(D3DRS_SRCBLEND, source);
    SetRenderState(D3DRS_DESTBLEND, destination);
}

void SetAmbient(Material& m, float a) { m.ambient = ColorValue(a, a, a, a); }

// Back to the plain look after a faded draw: full ambient in the shadow pass, the shared
// material without blending in the main pass.
void RestoreLook(Material& m, bool shadow) {
    if (shadow) {
        SetAmbient(m, 1.0f);
        SetDeviceMaterial(&m);
    } else {
        SetDeviceMaterial(&defaultMaterial);
        SetBlending(false, 0, 0);
    }
}

// The death animation is over: the body fades out.
bool HeroDying(const Hero& h) { return h.state == HeroDeath && h.stateTimer < 0; }

}  // namespace

void Hero::Update() {
    const float dt = frameTimeMs;
    boneAdjust[0].SetIdentity();
    boneAdjust[3].SetIdentity();
    if (invisible) boneAdjust[3].RotateZ(-40.0f);  // the ponytail stays under the hat

    if (headShakeStart || headShakeTimer > 0.0f) {
        const float s = SinF(headShakeTimer / 300.0f * kPi);
        Matrix left;
        left.Translate(0.5f * s, 0.0f, 0.0f);
        left.SetScale(1.0f + 0.3f * s, 1.0f + 0.3f * s, 1.0f + 0.3f * s);
        Matrix right = left;
        left.RotateY(-30.0f * s);
        right.RotateY(30.0f * s);
        boneAdjust[0] = left;
        boneAdjust[1] = right;
        headShakeTimer += dt;
        if (headShakeTimer > 300.0f) {
            headShakeTimer = 0.0f;
            headShakeStart = 0;
        }
    } else if (!levelLost) {
        // Frame-side draws of the game stream: the tick runs on its own saved sequence.
        eyeTimer -= dt;
        if (eyeTimer < 0.0f) {
            eyeTimer = RandomFloat(1700.0f);
            eyeTargetY = RandomSigned(25.0f);
            eyeTargetZ = RandomSigned(17.0f) + 5.0f;
            eyeLagY = RandomFloat(80.0f) + 80.0f;
            eyeLagZ = RandomFloat(80.0f) + 80.0f;
        }
        // A frame longer than the lag would carry the eyes past their target, and frames
        // over twice the lag would swing them ever wider: such a frame takes them to it.
        eyeAngleY = dt < eyeLagY ? eyeAngleY + (eyeTargetY - eyeAngleY) / eyeLagY * dt : eyeTargetY;
        eyeAngleZ = dt < eyeLagZ ? eyeAngleZ + (eyeTargetZ - eyeAngleZ) / eyeLagZ * dt : eyeTargetZ;
        Matrix eye;
        eye.SetRotationY(eyeAngleY);
        eye.RotateZ(eyeAngleZ);
        boneAdjust[0] = eye;
        boneAdjust[1] = eye;
    }

    // The looks' clocks advance once a frame here, not in Render (which runs in both passes).
    if (invisible && invisibleFade < kInvisibleFadeMs) {
        invisibleFade += dt;
        if (invisibleFade > kInvisibleFadeMs) invisibleFade = kInvisibleFadeMs;
    }
    if (HeroDying(*this) && deathFade < kDeathFadeMs) {
        deathFade += dt;
        if (deathFade > kDeathFadeMs) deathFade = kDeathFadeMs;
    }
    Creature::Update();
}

void Hero::Render() {
    if (culled) return;
    const bool shadow = shadowPassActive != 0;
    Material material;
    float invisibleAlpha = 0.0f;
    if (invisible) {
        invisibleAlpha = invisibleTimer < kInvisibleFadeMs ? invisibleTimer / kInvisibleFadeMs
                                                           : invisibleFade / kInvisibleFadeMs;
        if (shadow) {
            material = Material();
            SetAmbient(material, 1.0f - 0.35f * invisibleAlpha);
        } else {
            material = defaultMaterial;
            material.diffuse.a = 1.0f - 0.7f * invisibleAlpha;
            SetBlending(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        }
        SetDeviceMaterial(&material);
    }

    const bool dying = HeroDying(*this);
    const bool exiting = state == HeroExit && stateTimer < 2000;
    if (dying || exiting) {
        const float a = exiting ? (float(stateTimer) - tickFraction * frameTimeMs) / 2000.0f
                                : 1.0f - deathFade / kDeathFadeMs;
        material = defaultMaterial;
        if (shadow) {
            SetAmbient(material, a);
        } else {
            material.diffuse.a = a;
            SetBlending(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        }
        SetDeviceMaterial(&material);
    }

    Character::Render();

    if (dying || exiting) RestoreLook(material, shadow);

    if (!invisible) return;
    // A model without the head bone wears no hat.
    if (headBone >= 0 && boneMatrices != nullptr && bonePositions != nullptr && hatMesh != nullptr) {
        if (shadow) {
            SetBlending(true, D3DBLEND_ONE, D3DBLEND_ONE);
            SetAmbient(material, invisibleAlpha);
        } else {
            material.diffuse.a = invisibleAlpha;
        }
        SetDeviceMaterial(&material);
        Matrix tilt, turn, lift, toHead;
        tilt.RotateX(12.0f);
        turn.RotateY(90.0f);
        lift.Translate(0.0f, -0.6f, 0.0f);
        toHead.Translate(bonePositions[headBone]);
        Matrix m = Product(tilt, turn);
        m = Product(m, lift);
        m = Product(m, boneMatrices[headBone]);
        m = Product(m, toHead);
        m = Product(m, modelMatrix);
        m = Product(m, worldMatrix);
        SetWorldTransform(&m);
        if (shadow)
            BindTexture(nullptr);
        else
            BindEnvMappedTexture(hatTexture);
        DrawMesh(hatMesh);
        ResetTexCoordIndex();
    }
    RestoreLook(material, shadow);
    if (shadow) SetBlending(false, 0, 0);
}
