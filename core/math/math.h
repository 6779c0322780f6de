// Value types and numeric helpers shared by the whole game: vectors, the 4 x 4
// matrix, the rotation quaternion, colours, the device's light and material
// records, the vertex layouts, and a few geometry helpers.
//
// Conventions: row vectors (p' = p x M, translation in row 3); a Matrix is 16
// floats row-major, m[row][column], laid out as the device's matrix record; angles
// are in degrees except where a name says radians; all arithmetic is single
// precision; every length and normalisation uses the table square root FastSqrt.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/math/random.h"

#if __has_include("platform/d3d8/d3d8.h")
#include "platform/d3d8/d3d8.h"
#define RG_HAVE_D3DMATRIX 1
#else
struct D3DMATRIX;
#endif

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.295776f;
inline constexpr float kPi = 3.14159265f;

// ---- angle and number helpers ----
inline float SinF(float r) { return float(std::sin(double(r))); }
inline float CosF(float r) { return float(std::cos(double(r))); }
inline float SinDeg(float d) { return SinF(d * kDegToRad); }
inline float CosDeg(float d) { return CosF(d * kDegToRad); }
inline float AcosF(float x) { return float(std::acos(double(x))); }
inline float AtanF(float x) { return float(std::atan(double(x))); }
inline float TanF(float x) { return float(std::tan(double(x))); }
inline float AbsF(float x) { return std::fabs(x); }
inline float CeilF(float x) { return std::ceil(x); }
inline float FloorF(float x) { return std::floor(x); }
inline float SqrtF(float x) { return std::sqrt(x); }

struct Vector3;
struct Matrix;

// ---- Vector2 ----
struct Vector2 {
    float x, y;

    Vector2() : x(0), y(0) {}
    Vector2(float x_, float y_) : x(x_), y(y_) {}
    explicit Vector2(const Vector3& v);

    void Set(float x_, float y_) { x = x_; y = y_; }
    Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    float Dot(const Vector2& o) const { return x * o.x + y * o.y; }
    float Length() const { return FastSqrt(x * x + y * y); }
    void Normalize() {
        float l = Length();
        if (l == 0.0f) return;
        float k = 1.0f / l;
        x *= k; y *= k;
    }
    // Heading in degrees in [0, 360]: 0 along +x, 90 along +y. Normalises in place
    // first; a zero vector gives 90.
    float AngleDeg() {
        Normalize();
        float cx = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
        float a = AcosF(cx) * kRadToDeg;
        return y < 0.0f ? 360.0f - a : a;
    }
};

// ---- Vector3 ----
struct Vector3 {
    float x, y, z;

    Vector3() : x(0), y(0), z(0) {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3(const Vector3& o) = default;
    Vector3& operator=(const Vector3& o) = default;

    void Set(const float& x_, const float& y_, const float& z_) { x = x_; y = y_; z = z_; }
    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    Vector3 Cross(const Vector3& o) const {
        return Vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    float LengthSq() const { return x * x + y * y + z * z; }
    float Length() const { return FastSqrt(x * x + y * y + z * z); }
    void Normalize() {
        float l = Length();
        if (l == 0.0f) return;
        float k = 1.0f / l;
        x *= k; y *= k; z *= k;
    }
    Vector3 Lerp(const Vector3& o, float t) const {
        float u = 1.0f - t;
        return Vector3(x * u + o.x * t, y * u + o.y * t, z * u + o.z * t);
    }
    // The point times a matrix, translation included, no division by w.
    Vector3 TransformPoint(const Matrix& m) const;

    operator float*() { return &x; }
    operator const float*() const { return &x; }
};

inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

inline float Vec3Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// ---- Matrix ----
struct Matrix {
    union {
        float m[4][4];
        struct {
            float m11, m12, m13, m14;
            float m21, m22, m23, m24;
            float m31, m32, m33, m34;
            float m41, m42, m43, m44;
        };
    };

    Matrix() { SetIdentity(); }
    Matrix(const Matrix& o) { std::memcpy(m, o.m, sizeof m); }
    Matrix& operator=(const Matrix& o) { std::memcpy(m, o.m, sizeof m); return *this; }

    void SetIdentity() {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
    }

    // Called on M with argument N: returns N x M (the argument is the left factor).
    Matrix operator*(const Matrix& n) const;
    // Called on M with argument N: M = N x M.
    Matrix& operator*=(const Matrix& n) { *this = *this * n; return *this; }

    // M = R x M for the rotation about one axis (degrees).
    void RotateX(float deg);
    void RotateY(float deg);
    void RotateZ(float deg);
    // M = T x M.
    void Translate(float x, float y, float z);
    void Translate(const Vector3& v) { Translate(v.x, v.y, v.z); }
    void Translate(const float* v) { Translate(v[0], v[1], v[2]); }

    void SetScale(float x, float y, float z) { m11 = x; m22 = y; m33 = z; }
    void SetRotationZ(float deg);
    void SetRotationY(float deg);
    void SetRotationX(float deg);
    // M = R x M for the rotation of deg degrees about the unit axis (x, y, z).
    void RotateAxis(float deg, float x, float y, float z);
    // The transposed 3 x 3 part applied to v.
    Vector3 RotateByRows(const Vector3& v) const;
    // M = T(-point) x R x T(point) x M, R the rotation about axis by deg degrees.
    void RotateAroundPoint(const Vector3& axis, const Vector3& point, float deg);
    // Left-handed view matrix; the fourth column is left as it was.
    void LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
    // Orthographic projection: fills the whole matrix.
    Matrix& OrthoLH(float w, float h, float zn, float zf);
    // Left-handed perspective projection (fov in radians): fills the whole matrix.
    Matrix& PerspectiveFovLH(float fov, float aspect, float zn, float zf);

    Vector3 GetTranslation() const { return Vector3(m41, m42, m43); }
    Vector3 GetRightAxis() const { return Vector3(m11, m21, m31); }
    Vector3 GetUpAxis() const { return Vector3(m12, m22, m32); }
    Vector3 GetLookAxis() const { return Vector3(m13, m23, m33); }
    Vector3 GetEyePosition() const;

    float& Element(int i) { return m[(i >> 2) & 3][i & 3]; }
    float Element(int i) const { return m[(i >> 2) & 3][i & 3]; }

    operator D3DMATRIX*() { return reinterpret_cast<D3DMATRIX*>(this); }
    operator const D3DMATRIX*() const { return reinterpret_cast<const D3DMATRIX*>(this); }
};

inline Vector3 Vector3::TransformPoint(const Matrix& M) const {
    return Vector3(x * M.m11 + y * M.m21 + z * M.m31 + M.m41,
                   x * M.m12 + y * M.m22 + z * M.m32 + M.m42,
                   x * M.m13 + y * M.m23 + z * M.m33 + M.m43);
}

// ---- Quaternion ----
struct Quaternion {
    float x, y, z, w;

    Quaternion() : x(0), y(0), z(0), w(0) {}
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Quaternion(const Quaternion& o) = default;
    Quaternion& operator=(const Quaternion& o) = default;

    float& operator[](int i) { return (&x)[i & 3]; }
    float operator[](int i) const { return (&x)[i & 3]; }
    void Assign(const Quaternion& o) { *this = o; }
    void Set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }

    // Hamilton product this x other.
    Quaternion operator*(const Quaternion& o) const {
        return Quaternion(w * o.x + x * o.w + y * o.z - z * o.y,
                          w * o.y - x * o.z + y * o.w + z * o.x,
                          w * o.z + x * o.y - y * o.x + z * o.w,
                          w * o.w - x * o.x - y * o.y - z * o.z);
    }
    float Length() const { return FastSqrt(x * x + y * y + z * z + w * w); }
    void Normalize() {
        float l = Length();
        if (l > 0.0f) { x /= l; y /= l; z /= l; w /= l; }
    }
    // Rotation of deg degrees about (ax, ay, az), which need not be unit length.
    Quaternion& FromAxisAngle(float deg, float ax, float ay, float az);
    // (qz x qy) x qx from angles in radians; not normalised again.
    Quaternion& FromEuler(float rx, float ry, float rz);
    // Writes the 3 x 3 rotation part of m; the other seven elements stay.
    void ToMatrix(Matrix& m) const;
    // Spherical interpolation towards other; changes neither input.
    Quaternion Slerp(const Quaternion& other, float t) const;
};

// ---- colours ----
// A packed colour: 0xAARRGGBB as a little-endian 32-bit integer (bytes in memory
// blue, green, red, alpha).
struct Color {
    uint32_t value;

    Color() {}
    Color(int r, int g, int b, int a) { Set(r, g, b, a); }
    static Color FromPacked(uint32_t v) { Color c; c.value = v; return c; }
    void Set(int r, int g, int b, int a) {
        value = (uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
    }
    operator uint32_t() const { return value; }
};

struct ColorValue {
    float r, g, b, a;

    ColorValue() : r(1), g(1), b(1), a(0) {}
    ColorValue(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    void Set(float r_, float g_, float b_, float a_) { r = r_; g = g_; b = b_; a = a_; }
};

// The device's material record, field for field.
struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power;

    Material() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
};

// The device's light record, field for field.
struct Light {
    int type;
    ColorValue diffuse, specular, ambient;
    Vector3 position, direction;
    float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;

    Light() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
};

// ---- vertex layouts ----
struct TexVertex {
    Vector3 position;
    Vector2 uv;
    static constexpr uint32_t kFormat = 0x102;
};

struct LitTexVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    static constexpr uint32_t kFormat = 0x112;

    LitTexVertex() = default;
    LitTexVertex(const LitTexVertex& o) { std::memcpy(static_cast<void*>(this), &o, sizeof *this); }
    LitTexVertex& operator=(const LitTexVertex& o) {
        std::memcpy(static_cast<void*>(this), &o, sizeof *this);
        return *this;
    }
};

struct ColorTexVertex {
    Vector3 position;
    Color diffuse;
    Vector2 uv;
    static constexpr uint32_t kFormat = 0x142;
};

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12);
static_assert(sizeof(Matrix) == 64 && sizeof(Quaternion) == 16);
static_assert(sizeof(Color) == 4 && sizeof(ColorValue) == 16);
static_assert(sizeof(Material) == 68 && sizeof(Light) == 104);
static_assert(sizeof(TexVertex) == 20 && sizeof(LitTexVertex) == 32 && sizeof(ColorTexVertex) == 24);

// ---- geometry helpers ----
// t = -(n.o + k) / (n.d); -1 when the ray is parallel to the plane.
float RayPlaneParameter(const Vector3& d, const Vector3& o, const Vector3& n, float k);

// Per-vertex normals of an indexed triangle list (three int indices per face).
// When normals is null an array of vertexCount vectors is allocated with new[] and
// handed back through it. Faces with an index outside the vertices are skipped.
void ComputeVertexNormals(int vertexCount, int faceCount, const Vector3* positions, const int* indices,
                          Vector3*& normals, int positionCount = -1);
// One normal per face; same allocation rule for faceCount vectors. positionCount,
// when given, bounds the indices (a face with a bad index gets a zero normal).
void ComputeFaceNormals(int faceCount, const Vector3* positions, const int* indices, Vector3*& normals,
                        int positionCount = -1);

// Roots of a t^2 + b t + c: r1 = (sqrt(D) - b) / 2a, r2 = (-b - sqrt(D)) / 2a.
// False (nothing written) when D < 0.
bool SolveQuadratic(float a, float b, float c, float& r1, float& r2);

// Contact times t1 <= t2 of two spheres moving linearly over [0, 1].
bool SweptSpheresIntersect(float radiusA, const Vector3& startA, const Vector3& endA, float radiusB,
                           const Vector3& startB, const Vector3& endB, float& t1, float& t2);

bool PointInTriangleByAngles(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
Vector2 ClosestPointOnSegment2D(const Vector2& a, const Vector2& b, const Vector2& p);
Vector3 ClosestPointOnTriangleEdges(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
// Distance along a unit ray to a sphere's surface; -1 when the ray misses.
float RaySphereDistance(const Vector3& origin, const Vector3& dir, const Vector3& centre, float radius);

#ifdef RG_HAVE_D3DMATRIX
static_assert(sizeof(D3DMATRIX) == sizeof(Matrix));
#endif
