#include "content/characters/rig.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "core/assets/asset_writer.h"
#include "core/assets/skin_format.h"

namespace content::chars {

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

Vector3 ToVector(const V3& v) { return Vector3(v.x, v.y, v.z); }

float Smooth(float e0, float e1, float x) {
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    float t = (x - e0) / (e1 - e0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

}  // namespace

M3 Mul(const M3& a, const M3& b) {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

M3 Transpose(const M3& a) {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

V3 Apply(const V3& p, const M3& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0], p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2]};
}

M3 RotX(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    M3 r;
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

M3 RotY(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    M3 r;
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

M3 RotZ(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    M3 r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// The game turns a key's triple into a quaternion that rotates about x first, then y,
// then z; as a row-vector matrix that is Rx Ry Rz.
M3 FromEulerRad(const V3& e) { return Mul(Mul(RotX(e.x / kDeg), RotY(e.y / kDeg)), RotZ(e.z / kDeg)); }

V3 EulerRadOf(const M3& m) {
    // Rx(a) Ry(b) Rz(c) has m13 = -sin b, m11 = cos b cos c, m12 = cos b sin c,
    // m23 = sin a cos b, m33 = cos a cos b.
    float sb = -m.m[0][2];
    sb = sb > 1 ? 1 : (sb < -1 ? -1 : sb);
    float b = std::asin(sb);
    if (std::fabs(sb) < 0.99999f) {
        float a = std::atan2(m.m[1][2], m.m[2][2]);
        float c = std::atan2(m.m[0][1], m.m[0][0]);
        return {a, b, c};
    }
    // Straight up or down: take c = 0; then m21 = sin a sin b and m22 = cos a.
    float a = std::atan2(m.m[1][0] * sb, m.m[1][1]);
    return {a, b, 0.0f};
}

M3 RotateOnto(V3 a, V3 b) {
    a = Normalized(a);
    b = Normalized(b);
    V3 axis = Cross(a, b);
    float s = Length(axis), c = Dot(a, b);
    if (s < 1e-6f) {
        if (c > 0) return M3();
        // Opposite: half a turn about any axis across a.
        V3 other = std::fabs(a.x) < 0.9f ? V3(1, 0, 0) : V3(0, 1, 0);
        axis = Normalized(Cross(a, other));
        s = 0;
        c = -1;
    } else {
        axis = axis * (1.0f / s);
    }
    // Column-vector Rodrigues matrix, transposed for row vectors.
    float t = 1 - c, x = axis.x, y = axis.y, z = axis.z;
    M3 col;
    col.m[0][0] = c + x * x * t;
    col.m[0][1] = x * y * t - z * s;
    col.m[0][2] = x * z * t + y * s;
    col.m[1][0] = y * x * t + z * s;
    col.m[1][1] = c + y * y * t;
    col.m[1][2] = y * z * t - x * s;
    col.m[2][0] = z * x * t - y * s;
    col.m[2][1] = z * y * t + x * s;
    col.m[2][2] = c + z * z * t;
    return Transpose(col);
}

int Rig::AddBone(const std::string& name, int parent, const V3& position, const M3& orient) {
    BoneDef b;
    b.name = name;
    b.parent = parent;
    b.position = position;
    b.orient = orient;
    bones.push_back(b);
    int index = (int)bones.size() - 1;
    if (parent >= 0) bones[parent].children.push_back(index);
    return index;
}

int Rig::Find(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return (int)i;
    return -1;
}

namespace {

// Appends a mesh, welding equal positions so that normals come out smooth, dropping the
// triangles the weld makes degenerate.
void Append(Rig& rig, const Mesh& mesh, const std::function<std::array<Influence, 3>(const V3&)>& weigh) {
    std::map<std::tuple<float, float, float>, int> welded;
    std::vector<int> index(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const V3& p = mesh.positions[i];
        auto key = std::make_tuple(p.x, p.y, p.z);
        auto it = welded.find(key);
        if (it != welded.end()) {
            index[i] = it->second;
            continue;
        }
        SkinVert v;
        v.position = p;
        v.influences = weigh(p);
        rig.vertices.push_back(v);
        index[i] = (int)rig.vertices.size() - 1;
        welded[key] = index[i];
    }
    for (size_t t = 0; t + 2 < mesh.corners.size(); t += 3) {
        int a = index[mesh.corners[t]], b = index[mesh.corners[t + 1]], c = index[mesh.corners[t + 2]];
        if (a == b || b == c || a == c) continue;
        rig.corners.insert(rig.corners.end(), {a, b, c});
        rig.uvs.insert(rig.uvs.end(), {mesh.uvs[t], mesh.uvs[t + 1], mesh.uvs[t + 2]});
    }
}

}  // namespace

void Rig::Add(const Mesh& mesh, int bone) {
    Append(*this, mesh, [bone](const V3&) {
        std::array<Influence, 3> in{};
        in[0] = {bone, 1.0f};
        return in;
    });
}

void Rig::AddBlend(const Mesh& mesh, int a, int b, const V3& from, const V3& to, float start, float end) {
    V3 axis = to - from;
    float len2 = Dot(axis, axis);
    Append(*this, mesh, [=](const V3& p) {
        float t = len2 > 0 ? Dot(p - from, axis) / len2 : 0.0f;
        float wb = Smooth(start, end, t);
        std::array<Influence, 3> in{};
        if (wb <= 0.0f) {
            in[0] = {a, 1.0f};
        } else if (wb >= 1.0f) {
            in[0] = {b, 1.0f};
        } else {
            in[0] = {a, 1.0f - wb};
            in[1] = {b, wb};
        }
        return in;
    });
}

Mesh Limb(const V3& a, const V3& b, float ra, float rb, int sides, const UvRect& r) {
    V3 d = b - a;
    float len = Length(d);
    // Rounded ends: a short taper at each end.
    float e = std::min(len * 0.25f, std::min(ra, rb) * 0.6f);
    Mesh m = Lathe({{0, -e * 0.6f}, {ra * 0.75f, -e * 0.35f}, {ra, 0}, {rb, len}, {rb * 0.75f, len + e * 0.35f},
                    {0, len + e * 0.6f}},
                   sides, r, false, false);
    M3 turn = RotateOnto(V3(0, 0, 1), d);
    for (V3& p : m.positions) p = Apply(p, turn) + a;
    return m;
}

Mesh Ellipsoid(const V3& centre, const V3& radii, int rings, int segments, const UvRect& r) {
    Mesh m = Sphere(1.0f, rings, segments, r);
    for (V3& p : m.positions) p = V3(p.x * radii.x + centre.x, p.y * radii.y + centre.y, p.z * radii.z + centre.z);
    return m;
}

void PoseBones(const Rig& rig, const Pose& pose, std::vector<V3>& positions, std::vector<M3>& frames) {
    // In model axes a bone's world rotation is its pose rotation followed by its parent's,
    // and its position follows its parent's rotation about the parent's position. Bones
    // come after their parents.
    size_t n = rig.bones.size();
    positions.assign(n, V3());
    std::vector<M3> world(n);
    frames.assign(n, M3());
    for (size_t b = 0; b < n; ++b) {
        const auto& bone = rig.bones[b];
        if (bone.parent < 0) {
            world[b] = pose.rotations[b];
            positions[b] = V3();
        } else {
            world[b] = Mul(pose.rotations[b], world[bone.parent]);
            positions[b] = Apply(bone.position - rig.bones[bone.parent].position, world[bone.parent]) +
                           positions[bone.parent];
        }
        frames[b] = Mul(bone.orient, world[b]);
    }
}

M3 TrackRotation(const Rig& rig, int bone, const M3& pose) {
    // The bone's frame is orient x world; its track is that frame relative to the parent's
    // frame: orient_b x pose x orient_parent^T.
    const auto& b = rig.bones[bone];
    M3 parentOrient = b.parent >= 0 ? rig.bones[b.parent].orient : M3();
    return Mul(Mul(b.orient, pose), Transpose(parentOrient));
}

Bytes EncodeSkin(const Rig& rig) {
    static_assert(std::tuple_size_v<decltype(SkinVert::influences)> == skin_format::kInfluences);
    const int V = (int)rig.vertices.size(), B = (int)rig.bones.size(), F = (int)rig.corners.size() / 3;
    if (rig.uvs.size() < size_t(3) * size_t(F)) return {};  // every corner has its uv
    std::vector<Vector3> offsets(static_cast<size_t>(B));
    std::vector<Bone> bones(static_cast<size_t>(B));
    for (int b = 0; b < B; ++b) {
        const auto& bone = rig.bones[b];
        if (bone.parent >= 0) {
            const auto& parent = rig.bones[bone.parent];
            offsets[b] = ToVector(Apply(bone.position - parent.position, Transpose(parent.orient)));
        }
        Bone& out = bones[b];
        out.childCount = (int32_t)bone.children.size();
        for (int k = 0; k < skin_format::kMaxChildren; ++k)
            out.children[k] = k < (int)bone.children.size() ? bone.children[k] : 0;
        std::strncpy(out.name, bone.name.c_str(), sizeof out.name - 1);
    }
    std::vector<SkinVertex> vertices(static_cast<size_t>(V));
    for (int i = 0; i < V; ++i) {
        const SkinVert& v = rig.vertices[i];
        for (size_t j = 0; j < v.influences.size(); ++j) {
            const Influence& in = v.influences[j];
            SkinInfluence& out = vertices[i].influences[j];
            out.weight = in.weight;
            if (in.weight != 0.0f) {
                const auto& bone = rig.bones[in.bone];
                out.bone = in.bone;
                out.offset = ToVector(Apply(v.position - bone.position, Transpose(bone.orient)));
            }
        }
    }
    // The game's triangles face the other way round from the primitives' (it takes the
    // normal of (c - a) x (b - a)), so each triangle is stored a, c, b. The reader turns
    // every stored v into 1 - v.
    std::vector<int32_t> corners(size_t(3) * size_t(F));
    std::vector<Vector2> uvs(corners.size());
    for (int f = 0; f < F; ++f) {
        int slot = 3 * f;
        for (int k : {0, 2, 1}) {
            const UV& uv = rig.uvs[3 * f + k];
            corners[slot] = rig.corners[3 * f + k];
            uvs[slot++] = Vector2(uv.u, 1.0f - uv.v);
        }
    }
    Bytes out(SkinMeshFileSize(V, B, F));
    if (WriteSkinMeshFile(out.data(), offsets.data(), bones.data(), B, vertices.data(), V, corners.data(), uvs.data(),
                          F) != out.size())
        return {};
    return out;
}

Bytes EncodeChr(const std::string& skinName, const std::string& textureName) {
    Bytes out(CharacterFileSize(textureName.c_str()));
    if (WriteCharacterFile(out.data(), skinName.c_str(), textureName.c_str()) != out.size()) return {};
    return out;
}

Bytes EncodeAnm(const Rig& rig, const Clip& clip) {
    const int T = (int)rig.bones.size(), K = clip.frames;
    if (K < 0) return {};
    std::vector<Pose> poses;
    poses.reserve(K);
    for (int k = 0; k < K; ++k) poses.push_back(clip.pose(float(k * clip.frameTime)));
    std::vector<Vector3> rootPath;
    rootPath.reserve(size_t(K));
    for (const Pose& p : poses) rootPath.push_back(ToVector(p.root));
    std::vector<Vector3> angles;
    angles.reserve(size_t(T) * size_t(K));
    for (int t = 0; t < T; ++t)
        for (int k = 0; k < K; ++k) angles.push_back(ToVector(EulerRadOf(TrackRotation(rig, t, poses[k].rotations[t]))));
    Bytes out(AnimationFileSize(T, K));
    if (WriteAnimationFile(out.data(), T, clip.frameTime, K, rootPath.data(), angles.data()) != out.size()) return {};
    return out;
}

}  // namespace content::chars
