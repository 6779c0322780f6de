// Low-poly meshes as the content tool builds them, and the .msh and .cgo writers.
//
// Winding: a triangle (a, b, c) faces where (b - a) x (c - a) points; every primitive
// here faces outward. Texture coordinates are given with v growing downward in the
// picture (row 0 at the top); the writer stores them the way the game's reader expects.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "content/tool/registry.h"

namespace content {

struct V3 {
    float x = 0, y = 0, z = 0;
    V3() = default;
    V3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    V3 operator-() const { return {-x, -y, -z}; }
};
inline float Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(const V3& a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalized(const V3& a) {
    float l = Length(a);
    return l > 0 ? a * (1.0f / l) : a;
}

struct UV {
    float u = 0, v = 0;
};

// A rectangle of the texture, in 0..1 (v down), that a primitive's mapping is fitted into.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    UV At(float s, float t) const { return {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
};

// Affine transform of points: p' = R p * scale + t, built from simple steps.
struct Xform {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    V3 t;
    V3 Apply(const V3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
    }
    // Each step is applied after what the transform already does.
    Xform& Scale(float sx, float sy, float sz);
    Xform& Scale(float s) { return Scale(s, s, s); }
    Xform& RotX(float deg);
    Xform& RotY(float deg);
    Xform& RotZ(float deg);
    Xform& Move(float x, float y, float z);
    Xform& Move(const V3& v) { return Move(v.x, v.y, v.z); }
    bool Mirrors() const;  // negative determinant
};

class Mesh {
public:
    std::vector<V3> positions;
    std::vector<int> corners;  // 3 per triangle
    std::vector<UV> uvs;       // one per corner
    bool smooth = false;       // shared vertices, normals averaged
    V3 placement;              // position in the model
    V3 rotation;               // Euler angles in radians

    int AddVertex(const V3& p) {
        positions.push_back(p);
        return (int)positions.size() - 1;
    }
    void AddTriangle(int a, int b, int c, UV ua, UV ub, UV uc);
    // Flat triangle / quad with their own vertices.
    void Tri(const V3& a, const V3& b, const V3& c, UV ua, UV ub, UV uc);
    // Quad a b c d counter-clockwise seen from its front.
    void Quad(const V3& a, const V3& b, const V3& c, const V3& d, UV ua, UV ub, UV uc, UV ud);
    void Quad(const V3& a, const V3& b, const V3& c, const V3& d, const UvRect& r) {
        Quad(a, b, c, d, r.At(0, 1), r.At(1, 1), r.At(1, 0), r.At(0, 0));
    }
    // A leaf card: one quad, for alpha-tested pictures (drawn from both sides by the game).
    void Card(const V3& a, const V3& b, const V3& c, const V3& d, const UvRect& r);

    // Appends another mesh moved by a transform (its own placement is ignored).
    void Append(const Mesh& other, const Xform& x = Xform());
    void Transform(const Xform& x);
    void Bounds(V3& lo, V3& hi) const;
    int TriangleCount() const { return (int)corners.size() / 3; }
};

// Primitives. Every one is centred on the origin unless said otherwise.
// Box spanning lo..hi; each face maps the whole rect, scaled to its size by texel density
// when `density` > 0 (texture repeats per unit).
Mesh Box(const V3& lo, const V3& hi, const UvRect& r = UvRect(), float density = 0);
// Box with its top edges bevelled by `bevel`.
Mesh BevelBox(const V3& lo, const V3& hi, float bevel, const UvRect& r = UvRect(), float density = 0);
// Cylinder about z from z0 to z1; radii at the bottom and top (a cone when one is 0).
Mesh Cylinder(float r0, float r1, float z0, float z1, int sides, const UvRect& r = UvRect(), bool caps = true,
              float phaseDeg = 0);
// Sphere of radius about the origin, smooth.
Mesh Sphere(float radius, int rings, int segments, const UvRect& r = UvRect());
// Surface of revolution about z from a profile of (radius, z) points, bottom to top.
Mesh Lathe(const std::vector<std::pair<float, float>>& profile, int sides, const UvRect& r = UvRect(),
           bool closeBottom = true, bool closeTop = true, float phaseDeg = 0);
// Prism: a 2D polygon (x, y counter-clockwise) extruded along z from z0 to z1.
Mesh Extrude(const std::vector<std::pair<float, float>>& poly, float z0, float z1, const UvRect& side = UvRect(),
             const UvRect& cap = UvRect());
// Prism with its polygon in the x-z plane, extruded along y from y0 to y1 (profiles of walls, arrows).
Mesh ExtrudeXZ(const std::vector<std::pair<float, float>>& poly, float y0, float y1, const UvRect& side = UvRect(),
               const UvRect& cap = UvRect());
// Irregular rock: a subdivided, noise-displaced box.
Mesh Rock(const V3& size, unsigned seed, float roughness, const UvRect& r = UvRect());

// File bytes.
Bytes EncodeMsh(const Mesh& mesh);

struct CgoBound {
    std::string name;
    bool circle = true;
    V3 centre;
    float radius = 1;  // circle bounds
    float extent = 1;  // box bounds
};
struct CgoMesh {
    std::string mesh;     // .msh name
    std::string texture;  // texture name
};
Bytes EncodeCgo(const std::vector<CgoMesh>& meshes, const std::vector<CgoBound>& bounds);

// CR LF text from '\n' text.
Bytes CrLf(const std::string& text);

}  // namespace content
