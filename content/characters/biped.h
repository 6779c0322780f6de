// The two-legged skeleton all five characters share (the hero and the monsters differ in
// their bodies, proportions and extra bones), and the joint angles their animations are
// written in.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "content/characters/rig.h"

namespace content::chars {

// Bone positions of a biped in model space (x forward, y left, z up), the left side given.
struct BipedLayout {
    std::string prefix;  // bone name prefix ("glavnyi ")
    float hip = 3;       // pelvis height
    float spine = 4;     // spine joint height
    V3 neck;             // head joint
    M3 headOrient;       // frame of the head bone
    V3 eye;              // left eye centre (right mirrored)
    V3 shoulder, elbow, wrist;
    V3 thigh, knee, ankle;
};

struct Biped {
    int root = -1, pelvis = -1, spine = -1, head = -1, eyeL = -1, eyeR = -1;
    int armL = -1, foreL = -1, armR = -1, foreR = -1;
    int thighL = -1, calfL = -1, footL = -1, thighR = -1, calfR = -1, footR = -1;
    BipedLayout layout;
};

Biped BuildBiped(Rig& rig, const BipedLayout& l);

// Joint angles in degrees (model axes), and the root path point. Every field is a float,
// so poses blend field by field.
struct Angles {
    float bodyPitch = 0, bodyRoll = 0, bodySpin = 0;  // whole body about the ground point
    float hipSpin = 0;
    float lean = 0, side = 0, twist = 0;           // spine: forward, to the right, to the left
    float nod = 0, tilt = 0, turn = 0;             // head: down, to the right, to the left
    float armFwdL = 0, armOutL = 0, elbowL = 0, armTwistL = 0;
    float armFwdR = 0, armOutR = 0, elbowR = 0, armTwistR = 0;
    float legL = 0, kneeL = 0, legOutL = 0, footL = 0;  // leg forward, knee bend
    float legR = 0, kneeR = 0, legOutR = 0, footR = 0;
    float x = 0, y = 0, z = 0;  // root path
    float extra[4] = {0, 0, 0, 0};  // the kind's own bones
};
Angles Mix(const Angles& a, const Angles& b, float t);

// Turns joint angles into a pose of the biped; `extra` applies the kind's own bones.
Pose ToPose(size_t bones, const Biped& b, const Angles& a,
            const std::function<void(Pose&, const Angles&)>& extra = nullptr);

// Key poses at fractions of the clip (0 .. 1), eased from one to the next. A looping
// clip should end on the pose it starts with.
struct Key {
    float at;
    Angles pose;
};
Angles Sample(const std::vector<Key>& keys, float fraction);

// One stride of a walk or run at `phase` (0 .. 1 per cycle of two steps): each foot moves
// back at a constant rate while it is down and swings forward lifted, the arms swing
// against the legs. `amp` is the leg's swing to either side in degrees.
void Stride(Angles& a, float phase, float amp, float knee, float arm, float bob);
// The swing that keeps a planted foot still on the ground: the foot moves back by
// speed x cycle / 2 while down, so a leg of this length (hip to ankle) turns by
// asin((that / 2) / length) to either side.
float StrideAmplitude(float unitsPerMs, float cycleMs, float legLength);

// A clip of a biped from a function of the clip fraction (0 .. 1).
Clip MakeClip(const std::string& name, int frames, int frameTime, const Rig& rig, const Biped& b,
              const std::function<Angles(float)>& angles,
              const std::function<void(Pose&, const Angles&)>& extra = nullptr);

}  // namespace content::chars
