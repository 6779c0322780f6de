// Skinned characters as the content tool builds them: a skeleton with rest positions
// and rest orientations, a skin made of primitives bound to its bones, key-framed
// animations sampled from pose functions, and the writers of the skin-mesh, ".chr" and
// ".anm" files.
//
// Poses are authored in model axes: a bone's pose rotation turns it, and everything
// below it, relative to its parent as if every bone's frame were the model's own (x
// forward, y to the left, z up). The writers turn that into each bone's own frame, so a
// bone may carry a rest orientation (the head frames the game turns and the hat sits
// on) without changing how an animation is written.
//
// Rotations use the game's row-vector convention: a point p becomes p M, and "A then B"
// is A B.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "content/formats/mesh.h"
#include "content/tool/registry.h"

namespace content::chars {

struct M3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
M3 Mul(const M3& a, const M3& b);  // a then b
M3 Transpose(const M3& a);
V3 Apply(const V3& p, const M3& m);  // p m
// The game's rotation matrices, angles in degrees.
M3 RotX(float deg);
M3 RotY(float deg);
M3 RotZ(float deg);
// The rotation of a key-frame's Euler triple in radians, as the game builds it.
M3 FromEulerRad(const V3& e);
// The Euler triple in radians that FromEulerRad turns back into this rotation.
V3 EulerRadOf(const M3& m);
// The shortest rotation that turns direction a onto direction b.
M3 RotateOnto(V3 a, V3 b);
// A pose rotation from degrees about x, then y, then z (model axes).
inline M3 Euler(float x, float y, float z) { return Mul(Mul(RotX(x), RotY(y)), RotZ(z)); }

struct Influence {
    int bone = 0;
    float weight = 0;
};

struct SkinVert {
    V3 position;  // model space, rest pose
    std::array<Influence, 3> influences{};
};

struct Rig {
    struct BoneDef {
        std::string name;
        int parent = -1;
        V3 position;  // model space, rest pose
        M3 orient;    // the bone's frame in model space at rest
        std::vector<int> children;
    };
    std::vector<BoneDef> bones;
    std::vector<SkinVert> vertices;
    std::vector<int> corners;  // 3 per triangle, outward as the mesh primitives give them
    std::vector<UV> uvs;       // per corner, v down in the picture

    int AddBone(const std::string& name, int parent, const V3& position, const M3& orient = M3());
    int Find(const std::string& name) const;  // -1 when absent

    // Appends a mesh primitive bound rigidly to one bone.
    void Add(const Mesh& mesh, int bone);
    // Appends a mesh bound to bone a, blending into bone b along the segment from `from` to
    // `to`: a point's share of b grows smoothly from 0 at `start` to 1 at `end` (fractions of
    // the segment).
    void AddBlend(const Mesh& mesh, int a, int b, const V3& from, const V3& to, float start, float end);
};

// A tube from a to b (radii ra, rb), closed at both ends, for limbs.
Mesh Limb(const V3& a, const V3& b, float ra, float rb, int sides, const UvRect& r);
// An ellipsoid with its centre and radii.
Mesh Ellipsoid(const V3& centre, const V3& radii, int rings, int segments, const UvRect& r);

// A pose: a rotation per bone (model axes, relative to the parent) and the root path point.
struct Pose {
    std::vector<M3> rotations;
    V3 root;
    explicit Pose(size_t bones) : rotations(bones) {}
    void Set(int bone, const M3& r) {
        if (bone >= 0) rotations[bone] = r;
    }
    void Turn(int bone, const M3& r) {  // adds r after what the bone already has
        if (bone >= 0) rotations[bone] = Mul(rotations[bone], r);
    }
};

struct Clip {
    std::string name;    // file name, ".anm"
    int frames = 2;      // key frames
    int frameTime = 40;  // ms
    // The pose at time t in ms, 0 <= t < frames x frameTime.
    std::function<Pose(float t)> pose;
    int Length() const { return frames * frameTime; }
};

// Model-space rest positions of the bones and every bone's frame for a pose (as the game
// computes them, for checks).
void PoseBones(const Rig& rig, const Pose& pose, std::vector<V3>& positions, std::vector<M3>& frames);

// File writers. An empty result means the rig or clip cannot be written (its counts do
// not add up to the layout).
Bytes EncodeSkin(const Rig& rig);
Bytes EncodeChr(const std::string& skinName, const std::string& textureName);
Bytes EncodeAnm(const Rig& rig, const Clip& clip);
// The rotation a bone's track stores for a pose rotation (its own frame, relative to its
// parent's frame).
M3 TrackRotation(const Rig& rig, int bone, const M3& pose);

}  // namespace content::chars
