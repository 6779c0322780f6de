/*
 * Builds triangle meshes from simple solids and writes them, with their object descriptions, in
 * the game's formats. A mesh is a list of positions, three position indices per triangle in
 * `corners`, and one uv per corner in `uvs`; the last two must stay in step. Because uvs belong to
 * corners, triangles can share a vertex and still show different parts of a picture. Faces run
 * counter-clockwise seen from outside, and whatever mirrors a mesh has to reverse them. Round
 * solids come from Lathe and flat outlines from Extrude, while Append and Transform place the
 * pieces before EncodeMsh writes them.
 */
#include "content/formats/mesh.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "content/formats/bytes.h"

namespace content {

static constexpr float kDeg = 3.14159265358979f / 180.0f;

// Works in a local array, so `out` may be one of the inputs, as it is in Then.
static void Mul(float out[3][3], const float a[3][3], const float b[3][3]) {
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    std::memcpy(out, r, sizeof r);
}

// Applies step s after the current transform: p' = S (M p + t).
static void Then(Xform& x, const float s[3][3]) {
    // The step goes on the left and also acts on the offset, so the calls on an Xform take effect
    // in the order they are written. Move(1, 0, 0) then RotZ(90) puts the origin at (0, 1, 0); the
    // other order leaves it at (1, 0, 0).
    Mul(x.m, s, x.m);
    V3 t = x.t;
    x.t = {s[0][0] * t.x + s[0][1] * t.y + s[0][2] * t.z, s[1][0] * t.x + s[1][1] * t.y + s[1][2] * t.z,
           s[2][0] * t.x + s[2][1] * t.y + s[2][2] * t.z};
}

// A negative factor mirrors along its axis, which Mirrors picks up later so that the faces can be
// turned back outward.
Xform& Xform::Scale(float sx, float sy, float sz) {
    float s[3][3] = {{sx, 0, 0}, {0, sy, 0}, {0, 0, sz}};
    Then(*this, s);
    return *this;
}
// Positive angles turn y towards z here, z towards x in RotY and x towards y in RotZ.
Xform& Xform::RotX(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    float r[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    Then(*this, r);
    return *this;
}
Xform& Xform::RotY(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    float r[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    Then(*this, r);
    return *this;
}
Xform& Xform::RotZ(float deg) {
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    float r[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    Then(*this, r);
    return *this;
}
Xform& Xform::Move(float x, float y, float z) {
    t = t + V3(x, y, z);
    return *this;
}
bool Xform::Mirrors() const {
    // The determinant's sign tells whether left and right are exchanged. Scale(-1, 1, 1) gives -1
    // and mirrors; Scale(-1, -1, 1) gives 1, as it is just a half turn about z.
    float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return det < 0;
}

// Adds indices and uvs together, which keeps the two lists in step. The indices are not checked
// against the positions.
void Mesh::AddTriangle(int a, int b, int c, UV ua, UV ub, UV uc) {
    corners.insert(corners.end(), {a, b, c});
    uvs.insert(uvs.end(), {ua, ub, uc});
}

void Mesh::Tri(const V3& a, const V3& b, const V3& c, UV ua, UV ub, UV uc) {
    int i = AddVertex(a), j = AddVertex(b), k = AddVertex(c);
    AddTriangle(i, j, k, ua, ub, uc);
}

void Mesh::Quad(const V3& a, const V3& b, const V3& c, const V3& d, UV ua, UV ub, UV uc, UV ud) {
    int i = AddVertex(a), j = AddVertex(b), k = AddVertex(c), l = AddVertex(d);
    // Both triangles share the diagonal from a to c, so four points that do not lie in one plane
    // fold along it.
    AddTriangle(i, j, k, ua, ub, uc);
    AddTriangle(i, k, l, ua, uc, ud);
}

void Mesh::Card(const V3& a, const V3& b, const V3& c, const V3& d, const UvRect& r) {
    // One face: alpha-tested pictures are drawn without back-face culling, and a second,
    // coinciding face would fight the first for the depth buffer.
    Quad(a, b, c, d, r);
}

void Mesh::Append(const Mesh& o, const Xform& x) {
    // Taken before the new positions go in, since the other mesh counts its vertices from 0: with
    // 8 vertices already here, its corner 2 becomes 10. Only geometry is copied; the other mesh's
    // smooth flag, placement and rotation are not. `o` must be a different mesh, as `positions`
    // grows while o's are being read.
    int base = (int)positions.size();
    for (const V3& p : o.positions) positions.push_back(x.Apply(p));
    bool flip = x.Mirrors();
    for (size_t t = 0; t + 2 < o.corners.size(); t += 3) {
        if (flip) {
            // Mirroring turns a triangle's winding round, so two corners are swapped to face it
            // outward again. Their uvs swap with them, or the picture would be twisted.
            AddTriangle(base + o.corners[t], base + o.corners[t + 2], base + o.corners[t + 1], o.uvs[t], o.uvs[t + 2],
                        o.uvs[t + 1]);
        } else {
            AddTriangle(base + o.corners[t], base + o.corners[t + 1], base + o.corners[t + 2], o.uvs[t], o.uvs[t + 1],
                        o.uvs[t + 2]);
        }
    }
}

void Mesh::Transform(const Xform& x) {
    for (V3& p : positions) p = x.Apply(p);
    if (x.Mirrors())
        for (size_t t = 0; t + 2 < corners.size(); t += 3) {
            std::swap(corners[t + 1], corners[t + 2]);
            std::swap(uvs[t + 1], uvs[t + 2]);
        }
}

void Mesh::Bounds(V3& lo, V3& hi) const {
    // Starts inside out so that the first point sets both ends. A mesh without points leaves lo at
    // 1e9 and hi at -1e9, which a caller can tell by lo being above hi.
    lo = {1e9f, 1e9f, 1e9f};
    hi = {-1e9f, -1e9f, -1e9f};
    for (const V3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
}

// One face of a box: corners counter-clockwise from outside, with extents (w, h) for density mapping.
static void BoxFace(Mesh& m, const V3& a, const V3& b, const V3& c, const V3& d, float w, float h, const UvRect& r,
                    float density, float uOff, float vOff) {
    // With a density the uvs follow the size and position of the face and `r` is ignored. A side 2
    // wide starting at x = 1 with density 0.5 runs from u = 0.5 to 1.5, so the picture keeps its
    // scale and must repeat beyond 0..1. Without one, the face is stretched over `r`.
    if (density > 0) {
        float u0 = uOff * density, v0 = vOff * density;
        float u1 = u0 + w * density, v1 = v0 + h * density;
        m.Quad(a, b, c, d, UV{u0, v1}, UV{u1, v1}, UV{u1, v0}, UV{u0, v0});
    } else {
        m.Quad(a, b, c, d, r);
    }
}

// lo must lie below hi on each axis; exchanging the two on one axis turns the box inside out.
Mesh Box(const V3& lo, const V3& hi, const UvRect& r, float density) {
    Mesh m;
    float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    // -y, +x, +y, -x sides (bottom row of the picture at the bottom of the side), top, bottom.
    BoxFace(m, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, dx, dz, r, density, lo.x,
            -hi.z);
    BoxFace(m, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, dy, dz, r, density, lo.y,
            -hi.z);
    // This side runs from hi.x down to lo.x, so its u starts at -hi.x and still grows from left to
    // right as seen from outside.
    BoxFace(m, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, dx, dz, r, density, -hi.x,
            -hi.z);
    BoxFace(m, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, dy, dz, r, density, -hi.y,
            -hi.z);
    BoxFace(m, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, dx, dy, r, density, lo.x,
            lo.y);
    BoxFace(m, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, dx, dy, r, density, lo.x,
            lo.y);
    return m;
}

Mesh BevelBox(const V3& lo, const V3& hi, float e, const UvRect& r, float density) {
    Mesh m;
    // The upright sides stop e below the top, and sloping faces lead from there to a top face
    // drawn in by e all round. e must stay under half the width and depth and under the height, or
    // faces cross over.
    float z1 = hi.z - e;
    V3 a0{lo.x, lo.y, lo.z}, b0{hi.x, lo.y, lo.z}, c0{hi.x, hi.y, lo.z}, d0{lo.x, hi.y, lo.z};
    V3 a1{lo.x, lo.y, z1}, b1{hi.x, lo.y, z1}, c1{hi.x, hi.y, z1}, d1{lo.x, hi.y, z1};
    V3 a2{lo.x + e, lo.y + e, hi.z}, b2{hi.x - e, lo.y + e, hi.z}, c2{hi.x - e, hi.y - e, hi.z}, d2{lo.x + e, hi.y - e, hi.z};
    float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = z1 - lo.z;
    BoxFace(m, a0, b0, b1, a1, dx, dz, r, density, lo.x, -z1);
    BoxFace(m, b0, c0, c1, b1, dy, dz, r, density, lo.y, -z1);
    BoxFace(m, c0, d0, d1, c1, dx, dz, r, density, -hi.x, -z1);
    BoxFace(m, d0, a0, a1, d1, dy, dz, r, density, -hi.y, -z1);
    // The length of the slope, which goes e inwards and e up: e times the square root of 2. It
    // gives the picture its true height on the sloping faces.
    float s = e * 1.4142f;
    BoxFace(m, a1, b1, b2, a2, dx, s, r, density, lo.x, 0);
    BoxFace(m, b1, c1, c2, b2, dy, s, r, density, lo.y, 0);
    BoxFace(m, c1, d1, d2, c2, dx, s, r, density, -hi.x, 0);
    BoxFace(m, d1, a1, a2, d2, dy, s, r, density, -hi.y, 0);
    BoxFace(m, a2, b2, c2, d2, dx - 2 * e, dy - 2 * e, r, density, lo.x + e, lo.y + e);
    BoxFace(m, d0, c0, b0, a0, dx, dy, r, density, lo.x, lo.y);
    return m;
}

// Turns a profile of (radius, z) points about the z axis. The points must go from bottom to top;
// in the other order the walls face inwards.
Mesh Lathe(const std::vector<std::pair<float, float>>& prof, int sides, const UvRect& r, bool closeBottom,
           bool closeTop, float phaseDeg) {
    Mesh m;
    int n = (int)prof.size();
    if (n < 2 || sides < 3) return m;
    // Rings of shared vertices; one extra column closes the uv seam.
    std::vector<std::vector<int>> ring(n);
    for (int i = 0; i < n; ++i)
        for (int s = 0; s <= sides; ++s) {
            float a = (phaseDeg + 360.0f * s / sides) * kDeg;
            float rad = prof[i].first;
            // The extra column reuses the ring's first vertex, so the surface is closed, while its
            // uv still reaches the right end of the picture. Without it the last strip would run
            // back from nearly 1 to 0 and squeeze in the whole picture reversed.
            ring[i].push_back(s == sides ? ring[i][0] : m.AddVertex({rad * std::cos(a), rad * std::sin(a), prof[i].second}));
        }
    for (int i = 0; i + 1 < n; ++i)
        for (int s = 0; s < sides; ++s) {
            // v goes by the point's place in the profile, not by height: of three points the
            // middle one gets 0.5, wherever it lies.
            UV ua = r.At((float)s / sides, 1 - (float)i / (n - 1)), ub = r.At((float)(s + 1) / sides, 1 - (float)i / (n - 1));
            UV uc = r.At((float)(s + 1) / sides, 1 - (float)(i + 1) / (n - 1)),
               ud = r.At((float)s / sides, 1 - (float)(i + 1) / (n - 1));
            int a = ring[i][s], b = ring[i][s + 1], c = ring[i + 1][s + 1], d = ring[i + 1][s];
            // A ring of radius zero is a single point, so the triangle with its edge on that ring
            // would have no area and is left out. A cone's tip or a sphere's pole thus gets one
            // triangle per side.
            if (prof[i].first > 1e-5f) m.AddTriangle(a, b, c, ua, ub, uc);
            if (prof[i + 1].first > 1e-5f) m.AddTriangle(a, c, d, ua, uc, ud);
        }
    auto cap = [&](int i, bool top) {
        // An end that already closes to a point needs no cap.
        if (prof[i].first <= 1e-5f) return;
        float z = prof[i].second;
        std::vector<int> v;
        for (int s = 0; s < sides; ++s) {
            float a = (phaseDeg + 360.0f * s / sides) * kDeg;
            v.push_back(m.AddVertex({prof[i].first * std::cos(a), prof[i].first * std::sin(a), z}));
        }
        int c = m.AddVertex({0, 0, z});
        UV uc = r.At(0.5f, 0.5f);
        for (int s = 0; s < sides; ++s) {
            int s2 = (s + 1) % sides;
            float a1 = (phaseDeg + 360.0f * s / sides) * kDeg, a2 = (phaseDeg + 360.0f * s2 / sides) * kDeg;
            // The cap shows a disc cut from the picture: the rim lies on the circle that touches
            // the edges of `r`, around its middle.
            UV u1 = r.At(0.5f + 0.5f * std::cos(a1), 0.5f - 0.5f * std::sin(a1));
            UV u2 = r.At(0.5f + 0.5f * std::cos(a2), 0.5f - 0.5f * std::sin(a2));
            // The top is seen from above and the bottom from below, so their triangles run in
            // opposite directions.
            if (top) m.AddTriangle(c, v[s], v[s2], uc, u1, u2);
            else m.AddTriangle(c, v[s2], v[s], uc, u2, u1);
        }
    };
    if (closeBottom) cap(0, false);
    if (closeTop) cap(n - 1, true);
    return m;
}

// A radius of zero at either end makes a cone, since Lathe then leaves out that cap and the flat
// triangles.
Mesh Cylinder(float r0, float r1, float z0, float z1, int sides, const UvRect& r, bool caps, float phaseDeg) {
    return Lathe({{r0, z0}, {r1, z1}}, sides, r, caps, caps, phaseDeg);
}

Mesh Sphere(float radius, int rings, int segments, const UvRect& r) {
    std::vector<std::pair<float, float>> prof;
    for (int i = 0; i <= rings; ++i) {
        float a = -90.0f + 180.0f * i / rings;
        // Both poles are set to exactly zero, because the cosine of 90 degrees in floats is only
        // close to it. With 4 rings the profile angles are -90, -45, 0, 45 and 90; with 1 ring
        // both points are poles and no surface results.
        prof.push_back({i == 0 || i == rings ? 0.0f : radius * std::cos(a * kDeg), radius * std::sin(a * kDeg)});
    }
    Mesh m = Lathe(prof, segments, r, false, false);
    m.smooth = true;
    return m;
}

// The outline must run counter-clockwise and z0 must be below z1, or the faces turn inwards. Fewer
// than three points give an empty mesh.
Mesh Extrude(const std::vector<std::pair<float, float>>& poly, float z0, float z1, const UvRect& side,
             const UvRect& cap) {
    Mesh m;
    int n = (int)poly.size();
    if (n < 3) return m;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    float perim = 0;
    for (int i = 0; i < n; ++i) {
        lo[0] = std::min(lo[0], poly[i].first);
        hi[0] = std::max(hi[0], poly[i].first);
        lo[1] = std::min(lo[1], poly[i].second);
        hi[1] = std::max(hi[1], poly[i].second);
        int j = (i + 1) % n;
        perim += std::hypot(poly[j].first - poly[i].first, poly[j].second - poly[i].second);
    }
    float run = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        float len = std::hypot(poly[j].first - poly[i].first, poly[j].second - poly[i].second);
        V3 a{poly[i].first, poly[i].second, z0}, b{poly[j].first, poly[j].second, z0};
        V3 c{poly[j].first, poly[j].second, z1}, d{poly[i].first, poly[i].second, z1};
        // u follows the distance walked along the outline, so the picture is not stretched on long
        // edges. On a 1 x 1 square the corners fall at 0, 0.25, 0.5, 0.75 and 1.
        float s0 = run / perim, s1 = (run + len) / perim;
        m.Quad(a, b, c, d, side.At(s0, 1), side.At(s1, 1), side.At(s1, 0), side.At(s0, 0));
        run += len;
    }
    // Caps by ear clipping (polygon counter-clockwise in x, y).
    auto capUv = [&](float x, float y) {
        // The cap picture spans the outline's bounding box; the small minimum avoids dividing by
        // zero for an outline without width or depth.
        return cap.At((x - lo[0]) / std::max(1e-6f, hi[0] - lo[0]), 1 - (y - lo[1]) / std::max(1e-6f, hi[1] - lo[1]));
    };
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    std::vector<std::array<int, 3>> tris;
    // Twice the signed area of the triangle a, b, c: positive when it turns counter-clockwise.
    auto cross = [&](int a, int b, int c) {
        return (poly[b].first - poly[a].first) * (poly[c].second - poly[a].second) -
               (poly[b].second - poly[a].second) * (poly[c].first - poly[a].first);
    };
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool cut = false;
        for (size_t k = 0; k < idx.size(); ++k) {
            int a = idx[(k + idx.size() - 1) % idx.size()], b = idx[k], c = idx[(k + 1) % idx.size()];
            // Only a corner that bulges outwards can be cut off; at a straight or inward corner
            // the triangle would be empty or lie outside the outline.
            if (cross(a, b, c) <= 1e-7f) continue;
            bool inside = false;
            for (int p : idx) {
                if (p == a || p == b || p == c) continue;
                // A remaining point within the triangle or on its border blocks the cut, as the
                // cap would otherwise cover area beyond the outline there.
                if (cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            tris.push_back({a, b, c});
            // Cutting off the tip b leaves a smaller outline, and the search starts again on it.
            // For a square 0, 1, 2, 3 the first cut is (3, 0, 1), and the three points left make
            // the last triangle, (1, 2, 3).
            idx.erase(idx.begin() + k);
            cut = true;
            break;
        }
        // No corner can be cut, as with a square given clockwise. The loop ends here with the caps
        // made so far; the side walls are already in the mesh.
        if (!cut) break;
    }
    if (idx.size() == 3) tris.push_back({idx[0], idx[1], idx[2]});
    for (auto& t : tris) {
        // Each triangle serves both caps: p at z1 in its own order, q at z0 with two corners
        // swapped so that it faces down.
        V3 p[3], q[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = {poly[t[k]].first, poly[t[k]].second, z1};
            q[k] = {poly[t[k]].first, poly[t[k]].second, z0};
        }
        m.Tri(p[0], p[1], p[2], capUv(p[0].x, p[0].y), capUv(p[1].x, p[1].y), capUv(p[2].x, p[2].y));
        m.Tri(q[0], q[2], q[1], capUv(q[0].x, q[0].y), capUv(q[2].x, q[2].y), capUv(q[1].x, q[1].y));
    }
    return m;
}

Mesh ExtrudeXZ(const std::vector<std::pair<float, float>>& poly, float y0, float y1, const UvRect& side,
               const UvRect& cap) {
    // Build along z, then turn z into y: (x, y, z) -> (x, -z, y) keeps the handedness.
    Mesh m = Extrude(poly, -y1, -y0, side, cap);
    Xform x;
    // The outline's second coordinate becomes z. Extruding from -y1 to -y0 makes up for the sign:
    // for y0 = 2 and y1 = 3 the solid is built at z from -3 to -2 and lands at y from 3 to 2.
    x.RotX(90);
    m.Transform(x);
    return m;
}

// A fixed scramble of two numbers into 0..1, both ends included. It keeps no state, so the same
// seed gives the same rock in each run; the products are meant to wrap, which unsigned numbers do
// by definition.
static float Hash01(unsigned a, unsigned b) {
    unsigned h = a * 374761393u + b * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / (float)0xFFFFFF;
}

Mesh Rock(const V3& size, unsigned seed, float rough, const UvRect& r) {
    const int rings = 5, segs = 9;
    std::vector<std::pair<float, float>> prof;
    for (int i = 0; i <= rings; ++i) {
        float a = -90.0f + 180.0f * i / rings;
        prof.push_back({i == 0 || i == rings ? 0.0f : std::cos(a * kDeg), std::sin(a * kDeg)});
    }
    // Starts from a sphere of radius 1, so `size` acts as half the extent on each axis. The seed
    // turns it by up to 40 degrees, the width of one of the 9 segments.
    Mesh m = Lathe(prof, segs, r, false, false, Hash01(seed, 99) * 40);
    // Displace by the undisplaced point, so vertices that coincide (the poles) stay together
    // and the surface stays closed.
    for (size_t i = 0; i < m.positions.size(); ++i) {
        V3& p = m.positions[i];
        unsigned key = (unsigned)std::lround(p.x * 1000) * 73856093u ^ (unsigned)std::lround(p.y * 1000) * 19349663u ^
                       (unsigned)std::lround(p.z * 1000) * 83492791u;
        // The factor lies between 1 - rough and 1 + rough: for rough = 0.2, from 0.8 to 1.2. It is
        // the same on all three axes, so a point moves straight out from or in towards the centre.
        float k = 1.0f + (Hash01(seed, key) - 0.5f) * 2 * rough;
        p = {p.x * size.x * k, p.y * size.y * k, p.z * size.z * k};
        if (p.z < 0) p.z *= 0.25f;  // flat underside, sunk into the ground
    }
    return m;
}

// Writes a fixed part of 37 bytes, then positions, corner indices and uvs. The number of uvs is
// not stored, so there must be exactly three per triangle. Four vertices and two triangles take 37
// + 48 + 24 + 48 = 157 bytes.
Bytes EncodeMsh(const Mesh& m) {
    Bytes b = {'M', 'S', 'H', (std::uint8_t)(m.smooth ? 1 : 0)};
    PutF32(b, m.placement.x);
    PutF32(b, m.placement.y);
    PutF32(b, m.placement.z);
    PutF32(b, m.rotation.x);
    PutF32(b, m.rotation.y);
    PutF32(b, m.rotation.z);
    b.push_back(0);
    PutI32(b, (std::int32_t)m.positions.size());
    PutI32(b, (std::int32_t)(m.corners.size() / 3));
    for (const V3& p : m.positions) {
        PutF32(b, p.x);
        PutF32(b, p.y);
        PutF32(b, p.z);
    }
    for (int c : m.corners) PutI32(b, c);
    // The reader turns every stored v into 1 - v.
    for (const UV& uv : m.uvs) {
        // Stored flipped to cancel what the reader does: v = 0.25 is written as 0.75 and read back
        // as 0.25.
        PutF32(b, uv.u);
        PutF32(b, 1.0f - uv.v);
    }
    return b;
}

static std::string Num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", f);
    return buf;
}

// Writes the object as key=value lines, each list preceded by its count and numbered from 0. Names
// go in as they are, so a line break or an empty name would spoil the entry.
Bytes EncodeCgo(const std::vector<CgoMesh>& meshes, const std::vector<CgoBound>& bounds) {
    std::string t;
    t += "nummeshes=" + std::to_string(meshes.size()) + "\n";
    for (size_t i = 0; i < meshes.size(); ++i) {
        t += "mesh" + std::to_string(i) + "=" + meshes[i].mesh + "\n";
        t += "texture" + std::to_string(i) + "=" + meshes[i].texture + "\n";
    }
    t += "numbounds=" + std::to_string(bounds.size()) + "\n";
    for (size_t j = 0; j < bounds.size(); ++j) {
        std::string k = "bound" + std::to_string(j) + ".";
        const CgoBound& bd = bounds[j];
        t += k + "name=" + bd.name + "\n";
        t += k + "b_circle=" + (bd.circle ? "1" : "0") + "\n";
        t += k + "center.x=" + Num(bd.centre.x) + "\n";
        t += k + "center.y=" + Num(bd.centre.y) + "\n";
        t += k + "center.z=" + Num(bd.centre.z) + "\n";
        // The shape decides which size key is written: a circle has a radius, anything else only
        // its dx.
        if (bd.circle) t += k + "radius=" + Num(bd.radius) + "\n";
        else t += k + "dx=" + Num(bd.extent) + "\n";
    }
    return CrLf(t);
}

Bytes CrLf(const std::string& text) {
    Bytes b;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Existing carriage returns are dropped and one is put before each line feed, so text that
        // already has Windows line ends comes out unchanged instead of with doubled ones.
        if (c == '\r') continue;
        if (c == '\n') b.push_back('\r');
        b.push_back((std::uint8_t)c);
    }
    return b;
}

}  // namespace content
