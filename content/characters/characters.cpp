// The five characters. Sizes follow what the game asks of each kind: the hero is about
// 14 units tall (height 15), the vilka and the sniper are drawn at 0.8, the dlinnyi at 1
// with its hands 6.2 ahead and 9.2 up while it casts, and the sniper's muzzle, after its
// scale and root offset, 3 ahead and 8 up while it aims.
#include "content/characters/characters.h"

#include <algorithm>
#include <cmath>

#include "content/characters/biped.h"
#include "content/pictures/paint.h"

namespace content::chars {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTick = 33.0f;

// ---------------------------------------------------------------------------------------
// Pictures: a 256 x 256 atlas of 4 x 4 swatches; each body part maps one swatch.

struct Atlas {
    Image image{256, 256, Rgb8(128, 128, 128)};
    // A swatch of a colour with a soft top-to-bottom shade and a little grain; `pattern`
    // adds stripes (1) or spots (2).
    UvRect Swatch(int cell, Rgba colour, unsigned seed, int pattern = 0) {
        int cx = (cell % 4) * 64, cy = (cell / 4) * 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float u = x / 64.0f, v = y / 64.0f;
                float shade = 1.08f - 0.16f * v + 0.08f * (Noise(u * 4, v * 4, 4, seed) - 0.5f);
                Rgba c = colour.Scaled(shade);
                if (pattern == 1 && int(v * 8) % 2 == 0) c = c.Scaled(0.82f);
                if (pattern == 2) {
                    float d = Hash2(int(u * 6), int(v * 6), seed);
                    float fx = u * 6 - std::floor(u * 6) - 0.5f, fy = v * 6 - std::floor(v * 6) - 0.5f;
                    if (d > 0.55f && fx * fx + fy * fy < 0.08f) c = c.Scaled(0.7f);
                }
                c.a = 1;
                image.At(cx + x, cy + y) = c;
            }
        // Keep the mapping clear of the swatch's edge so filtering never mixes neighbours.
        return UvRect{(cx + 6) / 256.0f, (cy + 6) / 256.0f, (cx + 58) / 256.0f, (cy + 58) / 256.0f};
    }
};

// A flat swatch for eyes and pupils.
UvRect Flat(Atlas& a, int cell, Rgba c) {
    int cx = (cell % 4) * 64, cy = (cell / 4) * 64;
    a.image.FillRect(cx, cy, cx + 64, cy + 64, c);
    return UvRect{(cx + 8) / 256.0f, (cy + 8) / 256.0f, (cx + 56) / 256.0f, (cy + 56) / 256.0f};
}

V3 Mirror(const V3& v) { return {v.x, -v.y, v.z}; }

// The eyes: a white ball and a dark pupil looking along +x, both on the eye bone.
void AddEyes(Rig& rig, const Biped& b, float radius, const UvRect& white, const UvRect& pupil) {
    for (int side = 0; side < 2; ++side) {
        int bone = side == 0 ? b.eyeL : b.eyeR;
        V3 c = rig.bones[bone].position;
        rig.Add(Ellipsoid(c, V3(radius, radius, radius), 6, 10, white), bone);
        rig.Add(Ellipsoid(c + V3(radius * 0.78f, 0, 0), V3(radius * 0.36f, radius * 0.42f, radius * 0.42f), 4, 8, pupil),
                bone);
    }
}

// Arms and legs as tubes from joint to joint, each blending into the next bone at the joint.
void AddLimbs(Rig& rig, const Biped& b, float armR, float foreR, float legR, float calfR, const UvRect& arm,
              const UvRect& leg, const UvRect& hand, float handR, const UvRect& foot, const V3& footSize,
              const UvRect* foreRegion = nullptr) {
    const UvRect& foreArm = foreRegion ? *foreRegion : arm;
    const BipedLayout& l = b.layout;
    for (int side = 0; side < 2; ++side) {
        auto m = [side](const V3& v) { return side == 0 ? v : Mirror(v); };
        int upper = side == 0 ? b.armL : b.armR, fore = side == 0 ? b.foreL : b.foreR;
        int thigh = side == 0 ? b.thighL : b.thighR, calf = side == 0 ? b.calfL : b.calfR;
        int ft = side == 0 ? b.footL : b.footR;
        rig.AddBlend(Limb(m(l.shoulder), m(l.elbow), armR, foreR, 8, arm), upper, fore, m(l.shoulder), m(l.elbow), 0.8f,
                     1.1f);
        rig.AddBlend(Limb(m(l.elbow), m(l.wrist), foreR, foreR * 0.9f, 8, foreArm), upper, fore, m(l.elbow) - (m(l.wrist) - m(l.elbow)),
                     m(l.elbow), 0.8f, 1.2f);
        rig.Add(Ellipsoid(m(l.wrist), V3(handR, handR * 0.9f, handR), 5, 8, hand), fore);
        rig.AddBlend(Limb(m(l.thigh), m(l.knee), legR, calfR, 8, leg), thigh, calf, m(l.thigh), m(l.knee), 0.8f, 1.1f);
        rig.AddBlend(Limb(m(l.knee), m(l.ankle), calfR, calfR * 0.9f, 8, leg), thigh, calf, m(l.knee) - (m(l.ankle) - m(l.knee)),
                     m(l.knee), 0.8f, 1.2f);
        rig.Add(Ellipsoid(m(l.ankle) + V3(footSize.x * 0.45f, 0, -l.ankle.z + footSize.z), footSize, 5, 10, foot), ft);
    }
}

// The head frames the game turns. Most kinds turn the head about its own x (the frame's x
// points up, y forward, z to the left); the dlinnyi's turns about its own y, which points
// down (x forward, z to the left).
M3 UpFrame() {
    M3 r;
    r.m[0][0] = 0, r.m[0][1] = 0, r.m[0][2] = 1;
    r.m[1][0] = 1, r.m[1][1] = 0, r.m[1][2] = 0;
    r.m[2][0] = 0, r.m[2][1] = 1, r.m[2][2] = 0;
    return r;
}
M3 DownYFrame() {
    M3 r;
    r.m[0][0] = 1, r.m[0][1] = 0, r.m[0][2] = 0;
    r.m[1][0] = 0, r.m[1][1] = 0, r.m[1][2] = -1;
    r.m[2][0] = 0, r.m[2][1] = 1, r.m[2][2] = 0;
    return r;
}

float Wave(float f, float cycles, float phase = 0) { return std::sin((f * cycles + phase) * 2 * kPi); }

// A standing breath: the chest rises and the head sways a little.
Angles Breath(float f, float amount) {
    Angles a;
    a.lean = amount * 2.0f * Wave(f, 1);
    a.nod = -amount * 2.0f * Wave(f, 1, 0.1f);
    a.turn = amount * 6.0f * Wave(f, 1, 0.3f);
    a.armOutL = a.armOutR = 6 + amount * 2.0f * Wave(f, 1);
    a.elbowL = a.elbowR = 10;
    a.z = -0.05f * amount * (1 + Wave(f, 1, 0.25f));
    return a;
}

// Looking to the right (facing + 6) around one third of the clip and to the left (facing + 2)
// around two thirds: the fade into the clip takes 200 ms, so the turns come a little early.
Angles LookBothWays(float f, float lengthMs, float body, float head) {
    float lag = 200.0f / lengthMs;
    float right = 1.0f / 3.0f - lag, left = 2.0f / 3.0f - lag;
    std::vector<Key> keys = {{0.0f, {}}, {right - 0.12f, {}}, {right, {}}, {right + 0.06f, {}},
                             {left, {}}, {left + 0.06f, {}}, {0.92f, {}}, {1.0f, {}}};
    keys[2].pose.twist = keys[3].pose.twist = -body;
    keys[2].pose.turn = keys[3].pose.turn = -head;
    keys[4].pose.twist = keys[5].pose.twist = body;
    keys[4].pose.turn = keys[5].pose.turn = head;
    keys[1].pose.nod = keys[6].pose.nod = 4;
    Angles a = Sample(keys, f);
    Angles b = Breath(f, 0.5f);
    a.armOutL += b.armOutL;
    a.armOutR += b.armOutR;
    a.elbowL += b.elbowL;
    a.elbowR += b.elbowR;
    return a;
}

// A flinch: thrown back, shaking, and back to standing.
Angles Flinch(float f, float strength) {
    std::vector<Key> keys(5);
    keys[0].at = 0;
    keys[1].at = 0.15f;
    keys[1].pose.lean = -14 * strength;
    keys[1].pose.nod = -18 * strength;
    keys[1].pose.armOutL = keys[1].pose.armOutR = 45;
    keys[1].pose.elbowL = keys[1].pose.elbowR = 40;
    keys[1].pose.x = -0.4f * strength;
    keys[1].pose.kneeL = keys[1].pose.kneeR = 20;
    keys[1].pose.legL = keys[1].pose.legR = 10;
    keys[1].pose.z = -0.3f;
    keys[2].at = 0.45f;
    keys[2].pose = keys[1].pose;
    keys[2].pose.lean = -8 * strength;
    keys[3].at = 0.8f;
    keys[3].pose.lean = 4;
    keys[4].at = 1.0f;
    Angles a = Sample(keys, f);
    float shake = (f < 0.6f ? 1.0f - f / 0.6f : 0.0f) * 8 * strength;
    a.turn += shake * Wave(f, 9);
    a.side += shake * 0.5f * Wave(f, 7, 0.2f);
    return a;
}

// ---------------------------------------------------------------------------------------
// The hero, glavnyi: small and round with a big head, a ponytail and room for the hat.

CharacterSet Hero() {
    CharacterSet set;
    set.chrName = "pups.chr";
    set.skinName = "pups.skin";
    set.textureName = "pups.jpg";
    Rig& rig = set.rig;
    Atlas atlas;
    UvRect skin = atlas.Swatch(0, Rgb8(246, 196, 150), 1);
    UvRect shirt = atlas.Swatch(1, Rgb8(60, 130, 220), 2, 1);
    UvRect pants = atlas.Swatch(2, Rgb8(70, 70, 150), 3);
    UvRect shoes = atlas.Swatch(3, Rgb8(150, 70, 30), 4);
    UvRect hair = atlas.Swatch(4, Rgb8(215, 115, 40), 5);
    UvRect white = Flat(atlas, 5, Rgb8(250, 250, 250));
    UvRect pupil = Flat(atlas, 6, Rgb8(20, 30, 60));
    UvRect mouth = atlas.Swatch(7, Rgb8(170, 40, 50), 7);
    UvRect tie = atlas.Swatch(8, Rgb8(240, 220, 40), 8);
    UvRect nose = atlas.Swatch(9, Rgb8(240, 150, 120), 9);

    BipedLayout l;
    l.prefix = "glavnyi ";
    l.hip = 3.4f;
    l.spine = 4.6f;
    l.neck = V3(0, 0, 7.2f);
    l.headOrient = UpFrame();
    l.eye = V3(3.35f, 1.4f, 10.7f);
    l.shoulder = V3(0, 2.8f, 6.6f);
    l.elbow = V3(0.2f, 3.7f, 5.0f);
    l.wrist = V3(0.3f, 4.1f, 3.5f);
    l.thigh = V3(0, 1.2f, 3.2f);
    l.knee = V3(0, 1.3f, 1.8f);
    l.ankle = V3(0, 1.3f, 0.6f);
    Biped b = BuildBiped(rig, l);
    // The hat sits on the head nub; its frame, like the head's, has x up.
    int nub = rig.AddBone("glavnyi HeadNub", b.head, V3(0.2f, 0, 13.35f), UpFrame());
    // The ponytail leaves the back of the head upward and back; its frame has x along it
    // and z to the right, so turning it by -40 about z lays it flat behind the head.
    V3 tailDir = Normalized(V3(-0.75f, 0, 0.66f));
    M3 tailFrame;
    V3 tz(0, 1, 0), ty = Cross(tz, tailDir);
    tailFrame.m[0][0] = tailDir.x, tailFrame.m[0][1] = tailDir.y, tailFrame.m[0][2] = tailDir.z;
    tailFrame.m[1][0] = ty.x, tailFrame.m[1][1] = ty.y, tailFrame.m[1][2] = ty.z;
    tailFrame.m[2][0] = tz.x, tailFrame.m[2][1] = tz.y, tailFrame.m[2][2] = tz.z;
    V3 tail0(-2.7f, 0, 12.0f);
    int tail1 = rig.AddBone("glavnyi Ponytail1", b.head, tail0, tailFrame);
    int tail2 = rig.AddBone("glavnyi Ponytail2", tail1, tail0 + tailDir * 1.8f, tailFrame);
    (void)nub;

    // Body: a round belly, pelvis below blending into the spine above.
    rig.AddBlend(Ellipsoid(V3(0, 0, 5.0f), V3(2.9f, 2.9f, 2.6f), 8, 14, shirt), b.pelvis, b.spine, V3(0, 0, 2.4f),
                 V3(0, 0, 7.6f), 0.35f, 0.75f);
    rig.Add(Ellipsoid(V3(0, 0, 3.3f), V3(2.4f, 2.5f, 1.2f), 5, 12, pants), b.pelvis);
    // Head: a big ball with a nose, a mouth and a fringe of hair.
    rig.Add(Ellipsoid(V3(0.2f, 0, 10.0f), V3(3.9f, 3.9f, 3.9f), 10, 16, skin), b.head);
    rig.Add(Ellipsoid(V3(4.0f, 0, 9.6f), V3(0.7f, 0.6f, 0.6f), 5, 8, nose), b.head);
    rig.Add(Ellipsoid(V3(3.55f, 0, 8.3f), V3(0.5f, 1.3f, 0.35f), 4, 10, mouth), b.head);
    rig.Add(Ellipsoid(V3(-0.4f, 0, 11.4f), V3(3.7f, 3.8f, 2.7f), 7, 14, hair), b.head);
    AddEyes(rig, b, 1.05f, white, pupil);
    // Ponytail: a tie, then a tuft that blends from the first bone into the second.
    rig.Add(Ellipsoid(tail0 + tailDir * 0.3f, V3(0.7f, 0.7f, 0.7f), 5, 8, tie), tail1);
    rig.AddBlend(Limb(tail0 + tailDir * 0.6f, tail0 + tailDir * 2.8f, 0.75f, 0.25f, 8, hair), tail1, tail2, tail0,
                 tail0 + tailDir * 2.8f, 0.35f, 0.6f);
    AddLimbs(rig, b, 0.68f, 0.55f, 0.75f, 0.65f, shirt, pants, skin, 0.8f, shoes, V3(1.3f, 0.75f, 0.55f), &skin);
    set.picture = atlas.image;

    // ---- animations
    const float legLen = l.hip - l.ankle.z;
    auto clip = [&](const std::string& name, int frames, int ft, std::function<Angles(float)> f) {
        set.clips.push_back(MakeClip(name, frames, ft, rig, b, f));
    };
    // Run: 1 unit per tick.
    {
        const float cycle = 280;
        float amp = StrideAmplitude(1.0f / kTick, cycle, legLen);
        clip("beg.anm", 14, 20, [=](float f) {
            Angles a;
            a.lean = 10;
            a.nod = -6;
            Stride(a, f, amp, 70, 35, 0.25f);
            a.elbowL += 40;
            a.elbowR += 40;
            return a;
        });
    }
    // Walk: an easier gait, kept in the library.
    {
        const float cycle = 480;
        float amp = StrideAmplitude(0.5f / kTick, cycle, legLen);
        clip("walk.anm", 12, 40, [=](float f) {
            Angles a;
            a.lean = 3;
            Stride(a, f, amp, 40, 20, 0.12f);
            return a;
        });
    }
    clip("stand.anm", 20, 100, [](float f) { return Breath(f, 1.0f); });
    // Kick: the blow lands at 60 % of the state, 200 ms of fade before the clip starts.
    {
        const float length = 700, hit = (0.6f * length - 200) / length;
        clip("pinok.anm", 14, 50, [=](float f) {
            std::vector<Key> k(5);
            k[0].at = 0;
            k[1].at = hit - 0.18f;
            k[1].pose.legR = -35;
            k[1].pose.kneeR = 60;
            k[1].pose.lean = -5;
            k[1].pose.armOutL = k[1].pose.armOutR = 25;
            k[2].at = hit;
            k[2].pose.legR = 80;
            k[2].pose.kneeR = 5;
            k[2].pose.lean = -15;
            k[2].pose.armOutL = k[2].pose.armOutR = 35;
            k[2].pose.armFwdL = 30;
            k[2].pose.x = 0.6f;
            k[3].at = hit + 0.2f;
            k[3].pose.legR = 20;
            k[3].pose.kneeR = 30;
            k[4].at = 1;
            return Sample(k, f);
        });
    }
    // Exercises: arms up and down with knee bends.
    clip("zaryadka.anm", 32, 100, [](float f) {
        Angles a;
        float s = 0.5f - 0.5f * std::cos(f * 4 * 2 * kPi);
        a.armFwdL = a.armFwdR = 170 * s;
        a.armOutL = a.armOutR = 10 + 15 * s;
        a.kneeL = a.kneeR = 50 * s;
        a.legL = a.legR = 25 * s;
        a.lean = 8 * s;
        a.z = -0.6f * s;
        a.nod = -10 * s;
        return a;
    });
    // Exercises with lunges forward: they need the two cells ahead free.
    clip("zaryadka2.anm", 32, 100, [](float f) {
        Angles a;
        float s = 0.5f - 0.5f * std::cos(f * 2 * 2 * kPi);
        a.x = 3.5f * s;
        a.legL = 45 * s;
        a.kneeL = 50 * s;
        a.legR = -30 * s;
        a.kneeR = 20 * s;
        a.armFwdL = a.armFwdR = 90 * s;
        a.lean = 15 * s;
        a.z = -0.8f * s;
        return a;
    });
    // Sneeze: the sound plays when 68 % of the state is left.
    {
        const float length = 2000, at = (0.32f * length - 200) / length;
        clip("chihanie.anm", 20, 100, [=](float f) {
            std::vector<Key> k(6);
            k[0].at = 0;
            k[1].at = at - 0.12f;
            k[1].pose.lean = -14;
            k[1].pose.nod = -25;
            k[1].pose.armFwdL = 40;
            k[1].pose.elbowL = 90;
            k[2].at = at;
            k[2].pose.lean = 16;
            k[2].pose.nod = 26;
            k[2].pose.armFwdL = 50;
            k[2].pose.elbowL = 100;
            k[2].pose.z = -0.3f;
            k[3].at = at + 0.15f;
            k[3].pose.lean = 8;
            k[3].pose.nod = 10;
            k[3].pose.turn = 15;
            k[4].at = 0.8f;
            k[4].pose.turn = -10;
            k[5].at = 1;
            return Sample(k, f);
        });
    }
    // Yawn: arms stretched up, head back.
    clip("zevota.anm", 24, 100, [](float f) {
        std::vector<Key> k(5);
        k[0].at = 0;
        k[1].at = 0.3f;
        k[1].pose.armOutL = k[1].pose.armOutR = 150;
        k[1].pose.elbowL = k[1].pose.elbowR = 30;
        k[1].pose.nod = -28;
        k[1].pose.lean = -10;
        k[2].at = 0.6f;
        k[2].pose = k[1].pose;
        k[2].pose.side = 8;
        k[3].at = 0.8f;
        k[3].pose.nod = 8;
        k[4].at = 1;
        return Sample(k, f);
    });
    // Looking at the time: the left arm up to the eyes, the head down to it.
    clip("glavnyi_pause_time.anm", 24, 100, [](float f) {
        std::vector<Key> k(5);
        k[0].at = 0;
        k[1].at = 0.25f;
        k[1].pose.armFwdL = 70;
        k[1].pose.armOutL = 20;
        k[1].pose.elbowL = 80;
        k[1].pose.armTwistL = -40;
        k[1].pose.nod = 20;
        k[1].pose.turn = 20;
        k[2].at = 0.7f;
        k[2].pose = k[1].pose;
        k[2].pose.turn = 14;
        k[3].at = 0.85f;
        k[3].pose.turn = -8;
        k[4].at = 1;
        return Sample(k, f);
    });
    // Dance one: side steps with the arms up, on the spot.
    clip("dance1.anm", 40, 100, [](float f) {
        Angles a;
        float beat = Wave(f, 8);
        a.hipSpin = 20 * beat;
        a.twist = -25 * beat;
        a.side = 10 * Wave(f, 4);
        a.armOutL = 120 + 30 * beat;
        a.armOutR = 120 - 30 * beat;
        a.elbowL = a.elbowR = 40;
        a.kneeL = 20 + 20 * std::max(0.0f, beat);
        a.kneeR = 20 + 20 * std::max(0.0f, -beat);
        a.legL = a.kneeL * 0.5f;
        a.legR = a.kneeR * 0.5f;
        a.z = -0.3f - 0.2f * std::fabs(beat);
        a.nod = 10 * Wave(f, 16);
        return a;
    });
    // Dance two: a wide round that takes him back and to his left (the free cells behind and
    // beside him) and home again, spinning once.
    clip("dance2.anm", 40, 100, [](float f) {
        Angles a;
        float r = 0.5f - 0.5f * std::cos(f * 2 * kPi);
        a.x = -4.0f * r;
        a.y = 3.5f * std::sin(f * kPi);
        a.bodySpin = 360 * (f < 0.5f ? 0 : (f < 0.75f ? (f - 0.5f) * 4 : 1));
        float beat = Wave(f, 8);
        a.armOutL = 90 + 40 * beat;
        a.armOutR = 90 - 40 * beat;
        a.legOutL = 10 * std::max(0.0f, beat);
        a.legOutR = 10 * std::max(0.0f, -beat);
        a.kneeL = 30 * std::max(0.0f, beat);
        a.kneeR = 30 * std::max(0.0f, -beat);
        a.legL = a.kneeL * 0.5f;
        a.legR = a.kneeR * 0.5f;
        a.turn = 20 * Wave(f, 4);
        return a;
    });
    // Waving goodbye at the exit (the last 2000 ms fade out).
    clip("mahanie.anm", 30, 100, [](float f) {
        Angles a = Breath(f, 0.5f);
        float up = std::min(1.0f, f * 6);
        a.armOutR = 150 * up;
        a.armFwdR = 20 * up;
        a.elbowR = 20 + 30 * up * (0.5f + 0.5f * Wave(f, 5));
        a.armTwistR = 0;
        a.tilt = -10 * up * Wave(f, 5);
        a.side = 5 * up * Wave(f, 5);
        return a;
    });
    clip("poklon.anm", 16, 100, [](float f) {
        std::vector<Key> k(4);
        k[0].at = 0;
        k[1].at = 0.35f;
        k[1].pose.lean = 34;
        k[1].pose.nod = 12;
        k[1].pose.armFwdL = 20;
        k[1].pose.armOutR = 40;
        k[1].pose.armFwdR = 60;
        k[1].pose.elbowR = 70;
        k[1].pose.x = -0.8f;
        k[2].at = 0.65f;
        k[2].pose = k[1].pose;
        k[3].at = 1;
        return Sample(k, f);
    });
    // Pushing: leaning into the load with both arms forward, short steps at 0.5 per tick,
    // one step every 250 ms.
    {
        const float cycle = 500;
        float amp = StrideAmplitude(0.5f / kTick, cycle, legLen);
        clip("tolkanie.anm", 10, 50, [=](float f) {
            Angles a;
            Stride(a, f, amp, 40, 0, 0.1f);
            a.lean = 25;
            a.nod = -15;
            a.armFwdL = a.armFwdR = 80 + 4 * Wave(f, 2);
            a.elbowL = a.elbowR = 25;
            a.armOutL = a.armOutR = 8;
            a.legL -= 12;
            a.legR -= 12;
            return a;
        });
    }
    clip("shock.anm", 12, 50, [](float f) { return Flinch(f, 1.0f); });
    // Deaths hold their last pose: the state freezes the body near the end of the clip.
    clip("death.anm", 24, 100, [](float f) {
        // Forward onto his face.
        std::vector<Key> k(5);
        k[0].at = 0;
        k[1].at = 0.15f;
        k[1].pose.lean = -10;
        k[1].pose.nod = -30;
        k[1].pose.armOutL = k[1].pose.armOutR = 70;
        k[1].pose.kneeL = k[1].pose.kneeR = 20;
        k[2].at = 0.45f;
        k[2].pose.bodyPitch = 82;
        k[2].pose.x = -3.5f;  // the feet slide back so that he lies on his block and the next
        k[2].pose.z = 1.6f;
        k[2].pose.armFwdL = k[2].pose.armFwdR = 150;
        k[2].pose.nod = -20;
        k[2].pose.legL = -10;
        k[3].at = 0.55f;
        k[3].pose = k[2].pose;
        k[3].pose.bodyPitch = 78;
        k[4].at = 1;
        k[4].pose = k[2].pose;
        return Sample(k, f);
    });
    clip("death2.anm", 24, 100, [](float f) {
        // Over onto his left side, with a spin of the head.
        std::vector<Key> k(5);
        k[0].at = 0;
        k[1].at = 0.2f;
        k[1].pose.side = 20;
        k[1].pose.turn = 40;
        k[1].pose.armOutL = k[1].pose.armOutR = 90;
        k[1].pose.kneeL = 40;
        k[2].at = 0.5f;
        k[2].pose.bodyRoll = -85;
        k[2].pose.y = -3.5f;  // sliding right as he falls left, onto the neighbour block
        k[2].pose.z = 1.8f;
        k[2].pose.armOutR = 120;
        k[2].pose.armOutL = 30;
        k[2].pose.kneeL = k[2].pose.kneeR = 40;
        k[2].pose.legL = k[2].pose.legR = 30;
        k[2].pose.turn = -20;
        k[3].at = 0.6f;
        k[3].pose = k[2].pose;
        k[3].pose.bodyRoll = -80;
        k[4].at = 1;
        k[4].pose = k[2].pose;
        return Sample(k, f);
    });
    // At the synthesizer in the menu. The menu stands him at the origin with heading 120 and
    // the keyboard at (-2.5, 3) turned by 210: in his own frame its keys start about 3.7
    // ahead and lie about 4.9 up. He leans over them and reaches with straight arms, tapping
    // the keys in turn.
    {
        const V3 shoulderL = l.shoulder, shoulderR = Mirror(l.shoulder);
        const V3 restL = Normalized(l.wrist - l.shoulder), restR = Normalized(Mirror(l.wrist) - Mirror(l.shoulder));
        const V3 pivot(0, 0, l.spine);
        const int armL = b.armL, armR = b.armR;
        const float lean = 24;
        // The arm's turn, relative to the leaning spine, that points it at the target.
        auto aim = [=](const V3& shoulder, const V3& rest, const V3& target) {
            M3 bend = RotY(lean);
            V3 posed = pivot + Apply(shoulder - pivot, bend);
            return RotateOnto(rest, Apply(target - posed, Transpose(bend)));
        };
        auto reach = [=](Pose& p, const Angles& a) {
            if (a.extra[0] <= 0) return;
            p.Set(armL, aim(shoulderL, restL, V3(4.1f, 2.2f + a.extra[1], 5.6f + a.extra[2])));
            p.Set(armR, aim(shoulderR, restR, V3(4.1f, -2.2f + a.extra[1], 5.6f + a.extra[3])));
        };
        set.clips.push_back(MakeClip(
            "glavnyi_sintezator.anm", 40, 50, rig, b,
            [=](float f) {
                Angles a;
                a.lean = lean;
                a.extra[0] = 1;
                a.extra[1] = 0.35f * Wave(f, 2);
                a.extra[2] = 0.3f * std::max(0.0f, Wave(f, 8));
                a.extra[3] = 0.3f * std::max(0.0f, Wave(f, 8, 0.5f));
                a.nod = 6 + 6 * Wave(f, 8);
                a.turn = 10 * Wave(f, 2);
                a.tilt = 5 * Wave(f, 4);
                a.kneeL = 12 * std::max(0.0f, Wave(f, 4));
                a.legL = a.kneeL * 0.5f;
                return a;
            },
            reach));
    }
    // Telling the story: one hand raised, the other on the hip, nodding along.
    clip("history.anm", 40, 100, [](float f) {
        Angles a = Breath(f, 0.6f);
        a.armOutR = 60 + 25 * Wave(f, 3);
        a.armFwdR = 60 + 10 * Wave(f, 3, 0.3f);
        a.elbowR = 50 + 20 * Wave(f, 6);
        a.armOutL = 40;
        a.elbowL = 100;
        a.armTwistL = 50;
        a.nod = 8 * Wave(f, 6);
        a.turn = 12 * Wave(f, 2);
        a.side = 4 * Wave(f, 2);
        return a;
    });
    (void)tail2;
    return set;
}

// ---------------------------------------------------------------------------------------
// Monsters.

// The common five: walk, attack, pause, look both ways, shock.
struct MonsterClips {
    std::string walk, attack, pause, perekrest, shock;
};

// The vilka: a quick biter whose head is a fork of four tines over a jaw that snaps.
CharacterSet Vilka() {
    CharacterSet set;
    set.chrName = "vilka.chr";
    set.skinName = "vilka.skin";
    set.textureName = "vilka.jpg";
    Rig& rig = set.rig;
    Atlas atlas;
    UvRect body = atlas.Swatch(0, Rgb8(150, 200, 60), 11, 2);
    UvRect belly = atlas.Swatch(1, Rgb8(220, 230, 150), 12);
    UvRect metal = atlas.Swatch(2, Rgb8(200, 205, 215), 13, 1);
    UvRect leg = atlas.Swatch(3, Rgb8(100, 140, 40), 14);
    UvRect white = Flat(atlas, 4, Rgb8(255, 250, 220));
    UvRect pupil = Flat(atlas, 5, Rgb8(180, 20, 20));
    UvRect mouth = atlas.Swatch(6, Rgb8(120, 20, 40), 15);

    BipedLayout l;
    l.prefix = "vilka ";
    l.hip = 3.6f;
    l.spine = 4.8f;
    l.neck = V3(0.5f, 0, 8.2f);
    l.headOrient = UpFrame();
    l.eye = V3(1.6f, 1.1f, 12.6f);
    l.shoulder = V3(0.3f, 2.3f, 7.6f);
    l.elbow = V3(0.6f, 3.0f, 6.0f);
    l.wrist = V3(1.0f, 3.1f, 4.8f);
    l.thigh = V3(0, 1.3f, 3.4f);
    l.knee = V3(0.4f, 1.5f, 1.9f);
    l.ankle = V3(0, 1.5f, 0.6f);
    Biped b = BuildBiped(rig, l);
    int jaw = rig.AddBone("vilka Jaw", b.head, V3(0.6f, 0, 9.2f));

    rig.AddBlend(Ellipsoid(V3(0, 0, 5.8f), V3(2.2f, 2.3f, 3.0f), 8, 12, body), b.pelvis, b.spine, V3(0, 0, 3),
                 V3(0, 0, 8.6f), 0.35f, 0.7f);
    rig.Add(Ellipsoid(V3(1.2f, 0, 5.6f), V3(1.3f, 1.8f, 2.2f), 6, 10, belly), b.spine);
    // The upper head: a flat fork base with four tines pointing forward, eyes on top.
    rig.Add(Ellipsoid(V3(1.0f, 0, 10.6f), V3(2.4f, 2.3f, 1.6f), 7, 12, body), b.head);
    for (int t = 0; t < 4; ++t) {
        float y = -1.5f + t * 1.0f;
        rig.Add(Limb(V3(2.4f, y, 10.0f), V3(5.6f, y * 1.1f, 9.7f), 0.32f, 0.12f, 6, metal), b.head);
    }
    // The jaw: a lower fork of three shorter tines.
    rig.Add(Ellipsoid(V3(1.6f, 0, 9.0f), V3(1.8f, 1.9f, 0.8f), 6, 10, mouth), jaw);
    for (int t = 0; t < 3; ++t) {
        float y = -1.0f + t * 1.0f;
        rig.Add(Limb(V3(2.6f, y, 9.0f), V3(5.0f, y, 9.3f), 0.28f, 0.1f, 6, metal), jaw);
    }
    AddEyes(rig, b, 0.9f, white, pupil);
    AddLimbs(rig, b, 0.45f, 0.4f, 0.6f, 0.5f, leg, leg, metal, 0.55f, metal, V3(1.2f, 0.6f, 0.45f));
    set.picture = atlas.image;

    auto extra = [jaw](Pose& p, const Angles& a) { p.Set(jaw, RotY(a.extra[0])); };
    auto clip = [&](const std::string& name, int frames, int ft, std::function<Angles(float)> f) {
        set.clips.push_back(MakeClip(name, frames, ft, rig, b, f, extra));
    };
    // Run at 0.8 units per tick, drawn at 0.8: 1 model unit per tick.
    {
        const float cycle = 264;
        float amp = StrideAmplitude(0.8f / 0.8f / kTick, cycle, l.hip - l.ankle.z);
        clip("vilka_run.anm", 8, 33, [=](float f) {
            Angles a;
            a.lean = 14;
            a.nod = -10;
            Stride(a, f, amp, 70, 30, 0.25f);
            a.extra[0] = 8 + 6 * Wave(f, 2);
            return a;
        });
    }
    // Bite: the jaw opens wide and snaps shut when 20 % of the state is left.
    {
        const float length = 800, bite = (0.8f * length - 200) / length;
        clip("vilka_ataka.anm", 20, 40, [=](float f) {
            std::vector<Key> k(5);
            k[0].at = 0;
            k[0].pose.extra[0] = 10;
            k[1].at = bite - 0.2f;
            k[1].pose.extra[0] = 40;
            k[1].pose.nod = -20;
            k[1].pose.lean = -12;
            k[1].pose.x = -0.5f;
            k[2].at = bite;
            k[2].pose.extra[0] = -2;
            k[2].pose.nod = 15;
            k[2].pose.lean = 25;
            k[2].pose.x = 1.5f;
            k[2].pose.armFwdL = k[2].pose.armFwdR = 50;
            k[3].at = bite + 0.15f;
            k[3].pose.extra[0] = 5;
            k[3].pose.lean = 10;
            k[4].at = 1;
            k[4].pose.extra[0] = 10;
            return Sample(k, f);
        });
    }
    clip("vilka_pause.anm", 16, 100, [](float f) {
        Angles a = Breath(f, 1.5f);
        a.extra[0] = 6 + 6 * Wave(f, 2);
        return a;
    });
    clip("vilka_perekrest.anm", 18, 100, [](float f) {
        Angles a = LookBothWays(f, 1800, 30, 45);
        a.extra[0] = 6;
        return a;
    });
    clip("vilka_shock.anm", 12, 50, [](float f) {
        Angles a = Flinch(f, 1.0f);
        a.extra[0] = 30 * std::sin(std::min(1.0f, f * 1.5f) * kPi);
        return a;
    });
    return set;
}

// The sniper: lanky, in a helmet, with a gun held level at the waist. While it aims the
// muzzle is 3.75 ahead and 10 up in the model, which its scale of 0.8 puts 3 ahead and 8 up
// (its root path takes back the root offset of its kind).
constexpr float kSniperMuzzleX = 3.75f, kSniperMuzzleZ = 10.0f;

CharacterSet Sniper() {
    CharacterSet set;
    set.chrName = "sniper.chr";
    set.skinName = "sniper.skin";
    set.textureName = "sniper.jpg";
    Rig& rig = set.rig;
    Atlas atlas;
    UvRect uniform = atlas.Swatch(0, Rgb8(110, 120, 60), 21, 2);
    UvRect skin = atlas.Swatch(1, Rgb8(190, 150, 200), 22);
    UvRect helmet = atlas.Swatch(2, Rgb8(80, 90, 45), 23, 1);
    UvRect boots = atlas.Swatch(3, Rgb8(50, 40, 30), 24);
    UvRect gun = atlas.Swatch(4, Rgb8(120, 125, 140), 25, 1);
    UvRect wood = atlas.Swatch(5, Rgb8(140, 90, 40), 26, 1);
    UvRect white = Flat(atlas, 6, Rgb8(255, 255, 200));
    UvRect pupil = Flat(atlas, 7, Rgb8(10, 10, 10));

    BipedLayout l;
    l.prefix = "sniper ";
    l.hip = 8.0f;
    l.spine = 9.5f;
    l.neck = V3(0, 0, 15.0f);
    l.headOrient = UpFrame();
    l.eye = V3(1.9f, 0.8f, 18.0f);
    l.shoulder = V3(0, 2.2f, 14.2f);
    l.elbow = V3(1.0f, 2.3f, 11.8f);
    l.wrist = V3(1.9f, 0.8f, 10.2f);
    l.thigh = V3(0, 1.2f, 7.6f);
    l.knee = V3(0.2f, 1.3f, 4.0f);
    l.ankle = V3(0, 1.3f, 0.8f);
    Biped b = BuildBiped(rig, l);
    const float gripX = 0.6f;
    int gunBone = rig.AddBone("sniper Gun", b.spine, V3(gripX, 0, kSniperMuzzleZ));

    rig.AddBlend(Ellipsoid(V3(0, 0, 11.5f), V3(1.7f, 2.2f, 3.6f), 8, 12, uniform), b.pelvis, b.spine, V3(0, 0, 7.5f),
                 V3(0, 0, 15.0f), 0.3f, 0.6f);
    rig.Add(Ellipsoid(V3(0.2f, 0, 17.4f), V3(2.0f, 1.9f, 2.1f), 8, 12, skin), b.head);
    rig.Add(Ellipsoid(V3(0.0f, 0, 18.6f), V3(2.3f, 2.2f, 1.3f), 6, 12, helmet), b.head);
    rig.Add(Ellipsoid(V3(1.6f, 0, 19.3f), V3(1.3f, 1.9f, 0.2f), 3, 10, helmet), b.head);
    AddEyes(rig, b, 0.6f, white, pupil);
    // The gun: stock, body and a long barrel ending at the muzzle.
    rig.Add(Ellipsoid(V3(gripX - 0.9f, 0, kSniperMuzzleZ - 0.2f), V3(1.5f, 0.5f, 0.8f), 4, 8, wood), gunBone);
    rig.Add(Limb(V3(gripX + 0.2f, 0, kSniperMuzzleZ), V3(gripX + 1.8f, 0, kSniperMuzzleZ), 0.6f, 0.6f, 6, gun), gunBone);
    rig.Add(Limb(V3(gripX + 1.6f, 0, kSniperMuzzleZ), V3(kSniperMuzzleX, 0, kSniperMuzzleZ), 0.3f, 0.28f, 6, gun),
            gunBone);
    rig.Add(Limb(V3(gripX + 0.9f, 0, kSniperMuzzleZ + 0.6f), V3(gripX + 2.2f, 0, kSniperMuzzleZ + 0.6f), 0.2f, 0.2f, 6, gun),
            gunBone);
    AddLimbs(rig, b, 0.5f, 0.45f, 0.65f, 0.55f, uniform, uniform, skin, 0.45f, boots, V3(1.3f, 0.6f, 0.55f));
    set.picture = atlas.image;

    // extra[0]: the gun's pitch (up for positive), extra[1]: its drop toward the hip.
    auto extra = [gunBone](Pose& p, const Angles& a) { p.Set(gunBone, RotY(-a.extra[0])); };
    auto clip = [&](const std::string& name, int frames, int ft, std::function<Angles(float)> f) {
        set.clips.push_back(MakeClip(name, frames, ft, rig, b, f, extra));
    };
    {
        const float cycle = 800;
        float amp = StrideAmplitude(0.45f / 0.8f / kTick, cycle, l.hip - l.ankle.z);
        clip("sniper_beg.anm", 16, 50, [=](float f) {
            Angles a;
            a.lean = 4;
            Stride(a, f, amp, 45, 0, 0.3f);
            a.extra[0] = 15 + 3 * Wave(f, 2);
            return a;
        });
    }
    // The shot comes when 80 % of the state is left: 200 ms in, just as the fade ends, so
    // the clip starts aimed, recoils, and comes back to aim for the next shot.
    clip("sniper_ataka.anm", 20, 50, [](float f) {
        std::vector<Key> k(5);
        k[0].at = 0;
        k[1].at = 0.05f;
        k[2].at = 0.12f;
        k[2].pose.extra[0] = 20;
        k[2].pose.lean = -6;
        k[2].pose.nod = -8;
        k[3].at = 0.4f;
        k[3].pose.extra[0] = 6;
        k[3].pose.lean = -2;
        k[4].at = 0.8f;
        Angles a = Sample(k, f);
        a.kneeL = a.kneeR = 8;
        a.legL = 4;
        a.legR = 4;
        return a;
    });
    clip("sniper_pause.anm", 20, 100, [](float f) {
        Angles a = Breath(f, 1.0f);
        a.armOutL = a.armOutR = 0;
        a.elbowL = a.elbowR = 0;
        a.extra[0] = 12 + 3 * Wave(f, 1);
        return a;
    });
    // Looks along facing + 6 when two thirds of the state are left, facing + 2 at one third.
    clip("sniper_perekrest.anm", 24, 100, [](float f) {
        Angles a = LookBothWays(f, 2400, 45, 40);
        a.armOutL = a.armOutR = 0;
        a.elbowL = a.elbowR = 0;
        a.extra[0] = 8;
        return a;
    });
    clip("sniper_shock.anm", 14, 50, [](float f) {
        Angles a = Flinch(f, 0.8f);
        a.armOutL = a.armOutR = 0;
        a.elbowL = a.elbowR = 0;
        a.extra[0] = 35 * std::sin(std::min(1.0f, f * 1.4f) * kPi);
        return a;
    });
    return set;
}

// The dlinnyi: tall, thin and long-armed; it casts from its hands held together 6.2 ahead
// and 9.2 up.
CharacterSet Dlinnyi() {
    CharacterSet set;
    set.chrName = "dlinnyi.chr";
    set.skinName = "dlinnyi.skin";
    set.textureName = "dlinnyi.jpg";
    Rig& rig = set.rig;
    Atlas atlas;
    UvRect robe = atlas.Swatch(0, Rgb8(90, 50, 150), 31, 1);
    UvRect skin = atlas.Swatch(1, Rgb8(120, 200, 210), 32, 2);
    UvRect dark = atlas.Swatch(2, Rgb8(40, 30, 70), 33);
    UvRect gold = atlas.Swatch(3, Rgb8(230, 200, 60), 34);
    UvRect white = Flat(atlas, 4, Rgb8(255, 255, 120));
    UvRect pupil = Flat(atlas, 5, Rgb8(40, 0, 60));

    BipedLayout l;
    l.prefix = "dlinnyi ";
    l.hip = 9.5f;
    l.spine = 11.0f;
    l.neck = V3(0, 0, 16.0f);
    l.headOrient = DownYFrame();
    l.eye = V3(1.3f, 0.75f, 18.0f);
    l.shoulder = V3(0, 1.8f, 15.2f);
    l.elbow = V3(0, 1.9f, 10.9f);
    l.wrist = V3(0, 2.0f, 6.5f);
    l.thigh = V3(0, 1.0f, 9.2f);
    l.knee = V3(0.3f, 1.1f, 4.8f);
    l.ankle = V3(0, 1.1f, 0.6f);
    Biped b = BuildBiped(rig, l);

    rig.AddBlend(Ellipsoid(V3(0, 0, 12.6f), V3(1.3f, 1.7f, 4.0f), 8, 12, robe), b.pelvis, b.spine, V3(0, 0, 8.6f),
                 V3(0, 0, 16.6f), 0.3f, 0.6f);
    rig.Add(Limb(V3(0, 0, 15.6f), V3(0, 0, 17.2f), 0.5f, 0.5f, 6, skin), b.head);
    rig.Add(Ellipsoid(V3(0.3f, 0, 17.9f), V3(1.4f, 1.2f, 1.7f), 8, 12, skin), b.head);
    rig.Add(Limb(V3(-0.1f, 0, 19.0f), V3(-0.7f, 0, 19.7f), 0.9f, 0.1f, 8, dark), b.head);
    rig.Add(Limb(V3(-0.1f, 0, 18.9f), V3(-0.1f, 0, 19.05f), 1.0f, 1.0f, 8, gold), b.head);
    // Its eyes are shrunk to 0.6 by the game, so they are made large.
    AddEyes(rig, b, 1.0f, white, pupil);
    AddLimbs(rig, b, 0.4f, 0.35f, 0.5f, 0.4f, robe, dark, skin, 0.55f, dark, V3(1.3f, 0.5f, 0.5f));
    set.picture = atlas.image;

    // Arm aim for the cast: the whole arm straight from the shoulder toward a hand just
    // beside the casting point.
    const float armLen = Length(l.wrist - l.shoulder);
    auto castArm = [=](float side, float spread) {
        V3 shoulder = side > 0 ? l.shoulder : Mirror(l.shoulder);
        V3 target(6.2f, side * spread, 9.2f);
        V3 dir = Normalized(target - shoulder);
        return std::make_pair(RotateOnto(Normalized((side > 0 ? l.wrist : Mirror(l.wrist)) - shoulder), dir),
                              shoulder + dir * armLen);
    };
    int armL = b.armL, armR = b.armR;
    // extra[0] > 0: the arms are set by the cast (its weight).
    auto extra = [=](Pose& p, const Angles& a) {
        if (a.extra[0] <= 0) return;
        float spread = 0.55f + a.extra[1];
        p.Set(armL, castArm(1, spread).first);
        p.Set(armR, castArm(-1, spread).first);
    };
    auto clip = [&](const std::string& name, int frames, int ft, std::function<Angles(float)> f) {
        set.clips.push_back(MakeClip(name, frames, ft, rig, b, f, extra));
    };
    {
        const float cycle = 1000;
        float amp = StrideAmplitude(0.5f / kTick, cycle, l.hip - l.ankle.z);
        clip("dlinnyi_beg.anm", 20, 50, [=](float f) {
            Angles a;
            a.lean = 6;
            a.nod = -8;
            Stride(a, f, amp, 45, 18, 0.35f);
            return a;
        });
    }
    // The cast loops for as long as the bolt lasts; its first 200 ms are the wind-up. The
    // arms stay on the casting point in every key, only the body and head tremble.
    clip("dlinnyi_ataka.anm", 16, 50, [](float f) {
        Angles a;
        a.extra[0] = 1;
        a.extra[1] = 0.15f * Wave(f, 2);
        a.nod = 6 + 4 * Wave(f, 4);
        a.tilt = 5 * Wave(f, 2, 0.2f);
        a.kneeL = a.kneeR = 10;
        a.legL = a.legR = 5;
        return a;
    });
    clip("dlinnyi_pause.anm", 24, 100, [](float f) {
        Angles a = Breath(f, 1.2f);
        a.side = 4 * Wave(f, 1);
        return a;
    });
    clip("dlinnyi_perekrest.anm", 24, 100, [](float f) { return LookBothWays(f, 2400, 25, 50); });
    clip("dlinnyi_shock.anm", 14, 50, [](float f) { return Flinch(f, 0.9f); });
    return set;
}

// The bugai: a heavy bull on two thick legs, horned, with a barrel of a body; it kicks
// twice per attack.
CharacterSet Bugai() {
    CharacterSet set;
    set.chrName = "bugai.chr";
    set.skinName = "bugai.skin";
    set.textureName = "bugai.jpg";
    Rig& rig = set.rig;
    Atlas atlas;
    UvRect hide = atlas.Swatch(0, Rgb8(130, 70, 40), 41, 2);
    UvRect muzzle = atlas.Swatch(1, Rgb8(220, 160, 140), 42);
    UvRect horn = atlas.Swatch(2, Rgb8(240, 230, 200), 43, 1);
    UvRect hoof = atlas.Swatch(3, Rgb8(50, 35, 30), 44);
    UvRect ring = atlas.Swatch(4, Rgb8(230, 200, 70), 45);
    UvRect white = Flat(atlas, 5, Rgb8(255, 240, 220));
    UvRect pupil = Flat(atlas, 6, Rgb8(140, 0, 0));
    UvRect shorts = atlas.Swatch(7, Rgb8(200, 40, 40), 46, 1);

    BipedLayout l;
    l.prefix = "bugai ";
    l.hip = 4.2f;
    l.spine = 5.2f;
    l.neck = V3(0.8f, 0, 8.2f);
    l.headOrient = UpFrame();
    l.eye = V3(2.9f, 1.3f, 9.6f);
    l.shoulder = V3(0.3f, 3.6f, 8.0f);
    l.elbow = V3(0.6f, 4.3f, 5.8f);
    l.wrist = V3(1.0f, 4.4f, 3.9f);
    l.thigh = V3(0, 1.9f, 4.0f);
    l.knee = V3(0.3f, 2.1f, 2.1f);
    l.ankle = V3(0, 2.1f, 0.7f);
    Biped b = BuildBiped(rig, l);

    rig.AddBlend(Ellipsoid(V3(0, 0, 6.4f), V3(3.4f, 3.8f, 3.1f), 9, 14, hide), b.pelvis, b.spine, V3(0, 0, 3.3f),
                 V3(0, 0, 9.5f), 0.3f, 0.65f);
    rig.Add(Ellipsoid(V3(0, 0, 4.0f), V3(2.8f, 3.1f, 1.4f), 5, 12, shorts), b.pelvis);
    rig.Add(Ellipsoid(V3(1.6f, 0, 9.2f), V3(2.4f, 2.4f, 2.1f), 8, 12, hide), b.head);
    rig.Add(Ellipsoid(V3(3.6f, 0, 8.3f), V3(1.2f, 1.7f, 1.1f), 6, 10, muzzle), b.head);
    rig.Add(Limb(V3(4.3f, 0.7f, 7.6f), V3(4.3f, -0.7f, 7.6f), 0.2f, 0.2f, 6, ring), b.head);
    for (int side = -1; side <= 1; side += 2) {
        float s = float(side);
        rig.Add(Limb(V3(1.2f, 1.8f * s, 10.6f), V3(1.5f, 3.2f * s, 11.0f), 0.5f, 0.35f, 6, horn), b.head);
        rig.Add(Limb(V3(1.5f, 3.2f * s, 11.0f), V3(2.3f, 3.3f * s, 11.3f), 0.35f, 0.08f, 6, horn), b.head);
    }
    AddEyes(rig, b, 0.55f, white, pupil);
    AddLimbs(rig, b, 0.95f, 0.85f, 1.1f, 0.9f, hide, hide, hoof, 1.0f, hoof, V3(1.2f, 1.0f, 0.7f));
    set.picture = atlas.image;

    auto clip = [&](const std::string& name, int frames, int ft, std::function<Angles(float)> f) {
        set.clips.push_back(MakeClip(name, frames, ft, rig, b, f));
    };
    {
        const float cycle = 400;
        float amp = StrideAmplitude(0.7f / kTick, cycle, l.hip - l.ankle.z);
        clip("bugai_beg.anm", 8, 50, [=](float f) {
            Angles a;
            a.lean = 10;
            a.nod = -6;
            Stride(a, f, amp, 55, 25, 0.3f);
            a.armOutL = a.armOutR = 15;
            return a;
        });
    }
    // Two kicks: the swings come when 80 % and 40 % of the state are left, the blows at 70 %
    // and 30 %; the clip starts 200 ms into the state, after its fade, drawn back for the first.
    {
        const float length = 1400;
        auto at = [=](float elapsed) { return (elapsed * length - 200) / length; };
        clip("bugai_ataka.anm", 28, 50, [=](float f) {
            Angles back, kickR, back2, kickL, rest;
            back.legR = -40;
            back.kneeR = 70;
            back.lean = -8;
            back.armOutL = back.armOutR = 30;
            back.armFwdL = 30;
            kickR.legR = 90;
            kickR.kneeR = 0;
            kickR.lean = -22;
            kickR.x = 1.6f;
            kickR.armOutL = kickR.armOutR = 40;
            kickR.armFwdR = 40;
            back2 = back;
            std::swap(back2.legL, back2.legR);
            std::swap(back2.kneeL, back2.kneeR);
            std::swap(back2.armFwdL, back2.armFwdR);
            kickL = kickR;
            std::swap(kickL.legL, kickL.legR);
            std::swap(kickL.kneeL, kickL.kneeR);
            std::swap(kickL.armFwdL, kickL.armFwdR);
            rest.lean = 5;
            rest.armOutL = rest.armOutR = 20;
            std::vector<Key> k = {{0.0f, back},           {std::max(0.01f, at(0.2f)), back}, {at(0.3f), kickR},
                                  {at(0.3f) + 0.12f, rest}, {at(0.6f), back2},               {at(0.7f), kickL},
                                  {at(0.7f) + 0.14f, rest}, {1.0f, back}};
            return Sample(k, f);
        });
    }
    clip("bugai_pause.anm", 20, 100, [](float f) {
        Angles a = Breath(f, 1.5f);
        a.armOutL = a.armOutR = 18;
        a.elbowL = a.elbowR = 25;
        a.nod = 6 * Wave(f, 2);
        return a;
    });
    clip("bugai_perekrest.anm", 20, 100, [](float f) {
        Angles a = LookBothWays(f, 2000, 35, 40);
        a.armOutL += 10;
        a.armOutR += 10;
        return a;
    });
    clip("bugai_shock.anm", 12, 50, [](float f) { return Flinch(f, 0.7f); });
    return set;
}

// The game draws each kind shifted by its root offset; every clip's root path takes that
// back, so the body stands centred on its position with its feet on the ground. Clips that
// only the menu plays, on a character without the offset, are left out.
void TakeBackRootOffset(CharacterSet& set, const V3& rootOffset, const std::vector<std::string>& menuOnly) {
    for (Clip& clip : set.clips) {
        if (std::find(menuOnly.begin(), menuOnly.end(), clip.name) != menuOnly.end()) continue;
        auto pose = clip.pose;
        clip.pose = [pose, rootOffset](float t) {
            Pose p = pose(t);
            p.root = p.root - rootOffset;
            return p;
        };
    }
}

}  // namespace

std::vector<CharacterSet> AllCharacters() {
    std::vector<CharacterSet> all;
    all.push_back(Hero());
    TakeBackRootOffset(all.back(), V3(-1, 0, 0), {"glavnyi_sintezator.anm", "history.anm"});
    all.push_back(Vilka());
    TakeBackRootOffset(all.back(), V3(0, 0, -0.5f), {});
    all.push_back(Sniper());
    TakeBackRootOffset(all.back(), V3(-2, 0, -1), {});
    all.push_back(Dlinnyi());
    all.push_back(Bugai());
    TakeBackRootOffset(all.back(), V3(-1, 0, 0), {});
    return all;
}

}  // namespace content::chars
