/*
 * Builds the shared two-legged skeleton and turns sets of joint angles into poses and playable
 * clips. A skeleton is built once from a layout that gives the left side, and the bone indices it
 * returns are what later poses write to. A clip's function takes a fraction of the clip and
 * returns angles, often by blending keys or adding a stride, and those angles then become bone
 * rotations. Angles stay plain numbers until that last step, so callers can add to or overwrite
 * them freely.
 */
#include "content/characters/biped.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace content::chars {

namespace {

constexpr float kPi = 3.14159265358979f;

V3 Mirror(const V3& v) { return {v.x, -v.y, v.z}; }

float Ease(float t) { return 0.5f - 0.5f * std::cos(t * kPi); }

}  // namespace

Biped BuildBiped(Rig& rig, const BipedLayout& l) {
    Biped b;
    b.layout = l;
    const std::string& p = l.prefix;
    // The root takes the prefix without its last character, so "glavnyi " names it "glavnyi".
    // Parents are added before their children because each call needs the parent's index.
    b.root = rig.AddBone(p.empty() ? "Root" : p.substr(0, p.size() - 1), -1, V3());
    b.pelvis = rig.AddBone(p + "Pelvis", b.root, V3(0, 0, l.hip));
    b.spine = rig.AddBone(p + "Spine", b.pelvis, V3(0, 0, l.spine));
    b.head = rig.AddBone("Head", b.spine, l.neck, l.headOrient);
    b.eyeL = rig.AddBone("L Eye", b.head, l.eye);
    b.eyeR = rig.AddBone("R Eye", b.head, Mirror(l.eye));
    b.armL = rig.AddBone(p + "L UpperArm", b.spine, l.shoulder);
    b.foreL = rig.AddBone(p + "L Forearm", b.armL, l.elbow);
    b.armR = rig.AddBone(p + "R UpperArm", b.spine, Mirror(l.shoulder));
    b.foreR = rig.AddBone(p + "R Forearm", b.armR, Mirror(l.elbow));
    b.thighL = rig.AddBone(p + "L Thigh", b.pelvis, l.thigh);
    b.calfL = rig.AddBone(p + "L Calf", b.thighL, l.knee);
    b.footL = rig.AddBone(p + "L Foot", b.calfL, l.ankle);
    b.thighR = rig.AddBone(p + "R Thigh", b.pelvis, Mirror(l.thigh));
    b.calfR = rig.AddBone(p + "R Calf", b.thighR, Mirror(l.knee));
    b.footR = rig.AddBone(p + "R Foot", b.calfR, Mirror(l.ankle));
    return b;
}

Angles Mix(const Angles& a, const Angles& b, float t) {
    static_assert(std::is_trivially_copyable_v<Angles> && sizeof(Angles) % sizeof(float) == 0);
    constexpr size_t n = sizeof(Angles) / sizeof(float);
    float fa[n], fb[n];
    std::memcpy(fa, &a, sizeof a);
    std::memcpy(fb, &b, sizeof b);
    // Each angle blends linearly with no wrap at 360: halfway from 350 to 10 is 180, not 0.
    for (size_t i = 0; i < n; ++i) fa[i] += (fb[i] - fa[i]) * t;
    Angles r;
    std::memcpy(&r, fa, sizeof r);
    return r;
}

Pose ToPose(size_t bones, const Biped& b, const Angles& a, const std::function<void(Pose&, const Angles&)>& extra) {
    Pose p(bones);
    p.Set(b.root, Euler(a.bodyRoll, a.bodyPitch, a.bodySpin));
    p.Set(b.pelvis, RotZ(a.hipSpin));
    p.Set(b.spine, Euler(-a.side, a.lean, a.twist));
    p.Set(b.head, Euler(-a.tilt, a.nod, a.turn));
    // An arm hangs down: turning it about y by a negative angle brings it forward, about x
    // by a positive angle lifts the left one outward.
    p.Set(b.armL, Mul(Mul(RotZ(a.armTwistL), RotX(a.armOutL)), RotY(-a.armFwdL)));
    // Mirroring across y flips the turns about z and x but not those about y, so equal left and
    // right values give a symmetric pose.
    p.Set(b.armR, Mul(Mul(RotZ(-a.armTwistR), RotX(-a.armOutR)), RotY(-a.armFwdR)));
    p.Set(b.foreL, RotY(-a.elbowL));
    p.Set(b.foreR, RotY(-a.elbowR));
    p.Set(b.thighL, Mul(RotX(a.legOutL), RotY(-a.legL)));
    p.Set(b.thighR, Mul(RotX(-a.legOutR), RotY(-a.legR)));
    p.Set(b.calfL, RotY(a.kneeL));
    p.Set(b.calfR, RotY(a.kneeR));
    // The foot stays level with the ground unless told otherwise.
    p.Set(b.footL, RotY(a.legL - a.kneeL + a.footL));
    // The y turns down the leg cancel: leg 30 and knee 50 give -30, +50 and -20, leaving just
    // footR.
    p.Set(b.footR, RotY(a.legR - a.kneeR + a.footR));
    p.root = V3(a.x, a.y, a.z);
    // Runs last so that it can replace rotations set above, as the casting arms do.
    if (extra) extra(p, a);
    return p;
}

// Keys must be in ascending order; times outside them hold the first or last pose. Two keys at the
// same time make a hard cut.
Angles Sample(const std::vector<Key>& keys, float f) {
    if (keys.empty()) return Angles();
    if (f <= keys.front().at) return keys.front().pose;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& k0 = keys[i];
        const Key& k1 = keys[i + 1];
        if (f <= k1.at) {
            float span = k1.at - k0.at;
            float t = span > 0 ? (f - k0.at) / span : 1.0f;
            // Easing brings the motion to rest at every key. A quarter of the way between two
            // keys, the blend is about 0.15.
            return Mix(k0.pose, k1.pose, Ease(t));
        }
    }
    return keys.back().pose;
}

void Stride(Angles& a, float phase, float amp, float knee, float arm, float bob) {
    auto leg = [&](float ph, float& swing, float& bend) {
        ph -= std::floor(ph);
        // With amp 30, phases 0, 0.25 and 0.5 give swings of 30, 0 and -30.
        if (ph < 0.5f) {
            // Planted: the leg turns back at a constant rate.
            swing = amp * (1.0f - 4.0f * ph);
            bend = 0.0f;
        } else {
            float s = (ph - 0.5f) * 2.0f;
            swing = -amp + 2.0f * amp * Ease(s);
            bend = knee * std::sin(s * kPi);
        }
    };
    // Leg swing and knee bend are overwritten, while the arms, hips, twist and height below are
    // added to, so leg adjustments belong after this call.
    leg(phase, a.legL, a.kneeL);
    leg(phase + 0.5f, a.legR, a.kneeR);
    // Arms swing against the legs.
    float s = std::sin((phase + 0.25f) * 2 * kPi);
    a.armFwdL += -arm * s;
    a.armFwdR += arm * s;
    a.elbowL += arm * 0.6f;
    a.elbowR += arm * 0.6f;
    a.hipSpin += amp * 0.25f * s;
    // Counters most of the hip turn, since the spine hangs from the pelvis: amp 40 gives 10 and
    // -8.
    a.twist += -amp * 0.2f * s;
    // The body is lowest while one foot takes the weight, twice a cycle.
    a.z += -bob * (0.5f + 0.5f * std::cos(phase * 4 * kPi));
}

float StrideAmplitude(float unitsPerMs, float cycleMs, float legLength) {
    // The foot travels 2 x leg x sin(amp) while the leg turns from +amp to -amp.
    float sweep = unitsPerMs * cycleMs * 0.5f;
    float s = sweep * 0.5f / legLength;
    // The cap keeps asin in its domain and limits the swing to about 72 degrees; beyond it the
    // planted foot slides.
    return std::asin(s < 0.95f ? s : 0.95f) * 180.0f / kPi;
}

Clip MakeClip(const std::string& name, int frames, int frameTime, const Rig& rig, const Biped& b,
              const std::function<Angles(float)>& angles, const std::function<void(Pose&, const Angles&)>& extra) {
    Clip c;
    c.name = name;
    c.frames = frames;
    c.frameTime = frameTime;
    const float length = float(frames * frameTime);
    const size_t bones = rig.bones.size();
    // Captures copies because the clip outlives this call. The bone count is fixed here, so add
    // every bone first.
    c.pose = [bones, b, angles, extra, length](float t) { return ToPose(bones, b, angles(t / length), extra); };
    return c;
}

}  // namespace content::chars
