/*
 * Implements the matrix, quaternion and geometry routines declared in the header. Matrix
 * operations put the new transform on the left, so with row vectors the transform added last acts
 * first on a point. Rotations about a point go through a quaternion, which is turned into a matrix
 * and multiplied in. The geometry helpers work on plain vectors and handle degenerate input
 * through early returns or the rule that normalising a zero vector leaves it zero.
 */
#include "core/math/math.h"

namespace {

// new row i = sum over j of R[i][j] * old row j, for the three rows of a 3 x 3 R.
void PremultiplyRotation(Matrix& M, const float R[3][3]) {
    // Every new row needs all three old ones, so the results are gathered here before M is
    // overwritten. Row 3, the translation, is not touched.
    float rows[3][4];
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
            rows[i][c] = R[i][0] * M.m[0][c] + R[i][1] * M.m[1][c] + R[i][2] * M.m[2][c];
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c) M.m[i][c] = rows[i][c];
}

// Rows a and b become (c * a + s * b, -s * a + c * b).
void RotateRows(Matrix& M, int a, int b, float c, float s) {
    for (int k = 0; k < 4; ++k) {
        float ra = M.m[a][k], rb = M.m[b][k];
        M.m[a][k] = c * ra + s * rb;
        M.m[b][k] = -s * ra + c * rb;
    }
}

}  // namespace

// The argument is the left factor, so a row vector passes through n first and through this matrix
// second.
Matrix Matrix::operator*(const Matrix& n) const {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = n.m[i][0] * m[0][j] + n.m[i][1] * m[1][j] + n.m[i][2] * m[2][j] + n.m[i][3] * m[3][j];
    return r;
}

void Matrix::RotateX(float deg) { RotateRows(*this, 1, 2, CosDeg(deg), SinDeg(deg)); }

// Ry rows (c, 0, -s), (0, 1, 0), (s, 0, c): row 0 = c r0 - s r2, row 2 = s r0 + c r2.
void Matrix::RotateY(float deg) { RotateRows(*this, 0, 2, CosDeg(deg), -SinDeg(deg)); }

void Matrix::RotateZ(float deg) { RotateRows(*this, 0, 1, CosDeg(deg), SinDeg(deg)); }

void Matrix::Translate(float x, float y, float z) {
    // Only row 3 changes, and the offset runs along the matrix's own axes. After RotateZ(90) on an
    // identity, row 0 is (0, 1, 0), so Translate(1, 0, 0) moves by 1 along y.
    for (int c = 0; c < 4; ++c) m[3][c] += x * m[0][c] + y * m[1][c] + z * m[2][c];
}

// Writes just the four rotation elements and keeps the rest, so the result is a pure rotation only
// when the matrix was an identity before.
void Matrix::SetRotationZ(float deg) {
    float c = CosDeg(deg), s = SinDeg(deg);
    m11 = c; m12 = s; m21 = -s; m22 = c;
}

void Matrix::SetRotationY(float deg) {
    float c = CosDeg(deg), s = SinDeg(deg);
    m11 = c; m13 = -s; m31 = s; m33 = c;
}

void Matrix::SetRotationX(float deg) {
    float c = CosDeg(deg), s = SinDeg(deg);
    m22 = c; m23 = s; m32 = -s; m33 = c;
}

void Matrix::RotateAxis(float deg, float x, float y, float z) {
    float c = CosDeg(deg), s = SinDeg(deg), e = 1.0f - c;
    // For the axis (0, 0, 1) this reduces to the rows (c, s, 0), (-s, c, 0), (0, 0, 1), the same
    // turn as RotateZ. An axis that is not unit length would distort the matrix.
    const float R[3][3] = {
        {c + x * x * e, x * y * e + z * s, x * z * e - y * s},
        {x * y * e - z * s, c + y * y * e, y * z * e + x * s},
        {x * z * e + y * s, y * z * e - x * s, c + z * z * e},
    };
    PremultiplyRotation(*this, R);
}

Vector3 Matrix::RotateByRows(const Vector3& v) const {
    return Vector3(m11 * v.x + m12 * v.y + m13 * v.z, m21 * v.x + m22 * v.y + m23 * v.z,
                   m31 * v.x + m32 * v.y + m33 * v.z);
}

void Matrix::RotateAroundPoint(const Vector3& axis, const Vector3& point, float deg) {
    Quaternion q;
    q.FromAxisAngle(deg, axis.x, axis.y, axis.z);
    Matrix R;
    q.ToMatrix(R);
    // Each step multiplies on the left, so the calls run in reverse of their effect. From an
    // identity, with axis z, point (1, 0, 0) and 90 degrees, the origin goes to (-1, 0, 0), turns
    // to (0, -1, 0) and ends at (1, -1, 0).
    Translate(point);
    *this = *this * R;
    Translate(-point.x, -point.y, -point.z);
}

void Matrix::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    Vector3 z = target - eye;
    z.Normalize();
    Vector3 y = up;
    y.Normalize();
    // Neither x nor y is corrected afterwards, so up must be perpendicular to the viewing
    // direction for the three axes to be orthonormal.
    Vector3 x = y.Cross(z);
    m11 = x.x; m21 = x.y; m31 = x.z;
    m12 = y.x; m22 = y.y; m32 = y.z;
    m13 = z.x; m23 = z.y; m33 = z.z;
    m41 = -Vec3Dot(x, eye);
    m42 = -Vec3Dot(y, eye);
    m43 = -Vec3Dot(z, eye);
}

Matrix& Matrix::OrthoLH(float w, float h, float zn, float zf) {
    std::memset(m, 0, sizeof m);
    m11 = 2.0f / w;
    m22 = 2.0f / h;
    // Depth zn maps to 0 and zf to 1, so the two must differ.
    m33 = 1.0f / (zf - zn);
    m43 = zn / (zn - zf);
    m44 = 1.0f;
    return *this;
}

Matrix& Matrix::PerspectiveFovLH(float fov, float aspect, float zn, float zf) {
    float half = fov / 2.0f;
    float c = CosF(half) / SinF(half);
    std::memset(m, 0, sizeof m);
    m11 = c / aspect;
    m22 = c;
    m33 = zf / (zf - zn);
    // Copies the view depth into w for the later division. At z = zn the depth result is 0; at z =
    // zf it is zf, which becomes 1 after dividing by w.
    m34 = 1.0f;
    m43 = zn * zf / (zn - zf);
    return *this;
}

// Undoes a view matrix by multiplying the negated translation by the transposed 3 x 3 part. This
// equals the inverse only while that part is a pure rotation without scale.
Vector3 Matrix::GetEyePosition() const {
    float tx = m41, ty = m42, tz = m43;
    return Vector3(-(m11 * tx + m12 * ty + m13 * tz), -(m21 * tx + m22 * ty + m23 * tz),
                   -(m31 * tx + m32 * ty + m33 * tz));
}

Quaternion& Quaternion::FromAxisAngle(float deg, float ax, float ay, float az) {
    float s = SinDeg(deg / 2.0f), c = CosDeg(deg / 2.0f);
    Set(ax * s, ay * s, az * s, c);
    Normalize();
    return *this;
}

Quaternion& Quaternion::FromEuler(float rx, float ry, float rz) {
    Quaternion qx(SinF(rx / 2.0f), 0, 0, CosF(rx / 2.0f));
    Quaternion qy(0, SinF(ry / 2.0f), 0, CosF(ry / 2.0f));
    Quaternion qz(0, 0, SinF(rz / 2.0f), CosF(rz / 2.0f));
    *this = (qz * qy) * qx;
    return *this;
}

void Quaternion::ToMatrix(Matrix& M) const {
    M.m11 = 1.0f - 2.0f * (y * y + z * z);
    M.m12 = 2.0f * (x * y + z * w);
    M.m13 = 2.0f * (x * z - y * w);
    M.m21 = 2.0f * (x * y - z * w);
    M.m22 = 1.0f - 2.0f * (x * x + z * z);
    M.m23 = 2.0f * (y * z + x * w);
    M.m31 = 2.0f * (x * z + y * w);
    M.m32 = 2.0f * (y * z - x * w);
    M.m33 = 1.0f - 2.0f * (x * x + y * y);
}

Quaternion Quaternion::Slerp(const Quaternion& other, float t) const {
    Quaternion q2 = other;
    float cosom = x * q2.x + y * q2.y + z * q2.z + w * q2.w;
    // q and -q are the same rotation; flipping the sign makes the interpolation take the shorter
    // way round.
    if (cosom < 0.0f) {
        cosom = -cosom;
        q2.Set(-q2.x, -q2.y, -q2.z, -q2.w);
    }
    float k1, k2;
    // Nearly equal rotations use linear weights, since the sine would be close to 0 as a divisor
    // and rounding could push cosom above 1, where acos has no result.
    if (1.0f - cosom > 0.001f) {
        float omega = AcosF(cosom);
        float s = SinF(omega);
        k1 = SinF((1.0f - t) * omega) / s;
        k2 = SinF(t * omega) / s;
    } else {
        k1 = 1.0f - t;
        k2 = t;
    }
    return Quaternion(k1 * x + k2 * q2.x, k1 * y + k2 * q2.y, k1 * z + k2 * q2.z, k1 * w + k2 * q2.w);
}

// With o = (0, 0, -5), d = n = (0, 0, 1) and k = 0 the result is 5. A plane behind the origin
// gives a negative value, which can also be -1.
float RayPlaneParameter(const Vector3& d, const Vector3& o, const Vector3& n, float k) {
    float nd = Vec3Dot(n, d);
    if (nd == 0.0f) return -1.0f;
    return -(Vec3Dot(n, o) + k) / nd;
}

namespace {

bool FaceCorners(const Vector3* positions, const int* indices, int f, int positionCount, int& i0, int& i1,
                 int& i2) {
    i0 = indices[3 * f];
    i1 = indices[3 * f + 1];
    i2 = indices[3 * f + 2];
    // A negative count switches the index check off.
    if (positionCount < 0) return true;
    return i0 >= 0 && i1 >= 0 && i2 >= 0 && i0 < positionCount && i1 < positionCount && i2 < positionCount;
}

Vector3 FaceNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    // The order of the factors sets the side: corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0,
    // -1). A triangle without area gives a zero normal.
    Vector3 n = (p2 - p0).Cross(p1 - p0);
    n.Normalize();
    return n;
}

}  // namespace

void ComputeVertexNormals(int vertexCount, int faceCount, const Vector3* positions, const int* indices,
                          Vector3*& normals, int positionCount) {
    if (vertexCount < 0) vertexCount = 0;
    if (!normals) normals = new Vector3[vertexCount > 0 ? vertexCount : 1];
    for (int i = 0; i < vertexCount; ++i) normals[i] = Vector3();
    // Corners are accumulated into vertices, so they must also lie inside the output.
    int limit = positionCount < 0 ? vertexCount : (positionCount < vertexCount ? positionCount : vertexCount);
    for (int f = 0; f < faceCount; ++f) {
        int i0, i1, i2;
        if (!FaceCorners(positions, indices, f, limit, i0, i1, i2)) continue;
        Vector3 n = FaceNormal(positions[i0], positions[i1], positions[i2]);
        // Unit normals are summed, so a small face weighs as much as a large one.
        normals[i0] += n;
        normals[i1] += n;
        normals[i2] += n;
    }
    for (int i = 0; i < vertexCount; ++i) normals[i].Normalize();
}

void ComputeFaceNormals(int faceCount, const Vector3* positions, const int* indices, Vector3*& normals,
                        int positionCount) {
    if (faceCount < 0) faceCount = 0;
    if (!normals) normals = new Vector3[faceCount > 0 ? faceCount : 1];
    for (int f = 0; f < faceCount; ++f) {
        int i0, i1, i2;
        if (!FaceCorners(positions, indices, f, positionCount, i0, i1, i2)) {
            // The slot is still filled, so normals[f] keeps matching face f.
            normals[f] = Vector3();
            continue;
        }
        normals[f] = FaceNormal(positions[i0], positions[i1], positions[i2]);
    }
}

// The caller must rule out a = 0. For 1, -3, 2 the roots are r1 = 2 and r2 = 1; a negative a
// reverses their order.
bool SolveQuadratic(float a, float b, float c, float& r1, float& r2) {
    float d = b * b - 4.0f * a * c;
    if (d < 0.0f) return false;
    float sd = FastSqrt(d);
    r1 = (sd - b) / (2.0f * a);
    r2 = (-b - sd) / (2.0f * a);
    return true;
}

bool SweptSpheresIntersect(float radiusA, const Vector3& startA, const Vector3& endA, float radiusB,
                           const Vector3& startB, const Vector3& endB, float& t1, float& t2) {
    float r = radiusA + radiusB;
    Vector3 s = startA - startB;
    if (s.LengthSq() <= r * r) {
        t1 = t2 = 0.0f;
        return true;
    }
    // Motion relative to B turns the test into a moving point against a fixed sphere of radius r.
    // Unit spheres with A going from x = 0 to 10 and B resting at x = 5 give a = 100, b = -100, c
    // = 21, so t1 = 0.3 and t2 = 0.7.
    Vector3 v = (endA - startA) - (endB - startB);
    float a = Vec3Dot(v, v);
    // No relative motion and apart at the start: they never meet (and the
    // quadratic would divide by zero).
    if (a == 0.0f) return false;
    float b = 2.0f * Vec3Dot(s, v);
    float c = Vec3Dot(s, s) - r * r;
    float q1, q2;
    if (!SolveQuadratic(a, b, c, q1, q2)) return false;
    if (q1 > q2) { float tmp = q1; q1 = q2; q2 = tmp; }
    t1 = q1;
    t2 = q2;
    return t1 <= 1.0f;
}

bool PointInTriangleByAngles(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 va = a - p, vb = b - p, vc = c - p;
    va.Normalize();
    vb.Normalize();
    vc.Normalize();
    auto angle = [](const Vector3& u, const Vector3& v) {
        float d = Vec3Dot(u, v);
        // Rounding can push the dot product just past 1, where acos would return NaN.
        d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
        return AcosF(d);
    };
    // Seen from inside the triangle the corners span a full turn. On a corner, the zero vector
    // makes two of the angles 90 degrees, so a 60 degree corner sums to 240 and fails.
    float sum = angle(va, vb) + angle(vb, vc) + angle(vc, va);
    return AbsF(sum - 2.0f * kPi) < 0.0001f;
}

Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 dir = b - a;
    float len = dir.Length();
    dir.Normalize();
    // t is a distance along the segment, not a fraction. When a equals b, dir stays zero and the
    // result is a.
    float t = Vec3Dot(dir, p - a);
    if (t < 0.0f) return a;
    if (t > len) return b;
    return a + dir * t;
}

Vector2 ClosestPointOnSegment2D(const Vector2& a, const Vector2& b, const Vector2& p) {
    Vector2 dir = b - a;
    float len = dir.Length();
    dir.Normalize();
    float t = dir.Dot(p - a);
    if (t < 0.0f) return a;
    if (t > len) return b;
    return a + dir * t;
}

// A point inside the triangle is also moved to its nearest edge; on a tie the earlier edge wins.
Vector3 ClosestPointOnTriangleEdges(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 best = ClosestPointOnSegment(a, b, p);
    float bestD = (best - p).LengthSq();
    const Vector3 others[2] = {ClosestPointOnSegment(b, c, p), ClosestPointOnSegment(c, a, p)};
    for (const Vector3& q : others) {
        float d = (q - p).LengthSq();
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

float RaySphereDistance(const Vector3& origin, const Vector3& dir, const Vector3& centre, float radius) {
    Vector3 v = centre - origin;
    float L = v.Length();
    float p = Vec3Dot(v, dir);
    // Half the chord squared. With the centre 10 ahead and radius 2 it is 4, and the result is 10
    // - 2 = 8. An origin inside the sphere gives a negative distance.
    float d = radius * radius - (L * L - p * p);
    if (d < 0.0f) return -1.0f;
    return p - FastSqrt(d);
}
