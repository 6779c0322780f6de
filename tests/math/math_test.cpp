/*
 * Checks the math library against results worked out by hand or by a second route: matrices,
 * quaternions, vectors, colours and device records, then ray, sphere, triangle and mesh helpers.
 * The tables are set up once during static initialisation, before the tests run, and the tests
 * share no other state. Matrix results are mostly compared with a plain product written here, so
 * an error in the library's own multiplication can't hide itself. Vectors are rows throughout,
 * which puts translation in the fourth row and makes the left factor of a product act first.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "core/math/math.h"

namespace {

// The comma expression calls InitMathTables for its effect and gives true, so the call happens
// while globals are initialised and no test has to make it.
const bool tablesReady = (InitMathTables(), true);

// Plain row-vector product a x b, written independently of Matrix::operator*.
Matrix Product(const Matrix& a, const Matrix& b) {
    // The sum goes into a separate matrix, so the arguments stay whole while they are read.
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Elements are numbered row by row, so a reported element 13 is row 3, column 1.
void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.Element(i), b.Element(i), tol) << "element " << i;
}

void ExpectVecNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Fills a matrix row by row. The list must not hold more than 16 values; a shorter one would leave
// the identity's values in the rest.
Matrix Rows(std::initializer_list<float> v) {
    Matrix m;
    int i = 0;
    for (float f : v) m.Element(i++) = f;
    return m;
}

}  // namespace

TEST(MathTypes, ConstructionAndLayout) {
    ASSERT_TRUE(tablesReady);
    Quaternion q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 0.0f);
    // A zero length must not be divided by, or the parts would turn into NaN.
    q.Normalize();
    EXPECT_EQ(q.w, 0.0f) << "a zero quaternion stays zero";
    ColorValue cv;
    EXPECT_EQ(cv.r, 1.0f);
    EXPECT_EQ(cv.a, 0.0f);
    Material mat;
    EXPECT_EQ(mat.diffuse.r, 0.0f);
    EXPECT_EQ(mat.power, 0.0f);
    Light light;
    EXPECT_EQ(light.type, 0);
    EXPECT_EQ(light.diffuse.r, 0.0f);
    Matrix id;
    // The default matrix is the identity: indices 0, 5, 10 and 15 are the diagonal. Other tests
    // rely on this when they build a matrix by calling Translate or RotateZ on a fresh one.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(id.Element(i), (i % 5 == 0) ? 1.0f : 0.0f);
    EXPECT_EQ(&id.m41, &id.m[3][0]);

    // Packed colour: bytes in memory blue, green, red, alpha.
    Color c(0x11, 0x22, 0x33, 0x44);
    // The constructor takes red, green, blue, alpha, while the packed word holds alpha in its top
    // byte, then red, green and blue. The memory order checked below follows from a little-endian
    // machine.
    EXPECT_EQ(c.value, 0x44112233u);
    unsigned char bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[3], 0x44);

    // The device records, field for field.
    EXPECT_EQ(offsetof(Material, power), 64u);
    // The offsets add up without padding: a 4-byte type, three 16-byte colours (4 + 3 * 16 = 52),
    // then two 12-byte vectors at 52 and 64, which puts range at 76. A field added or moved would
    // shift what the device reads.
    EXPECT_EQ(offsetof(Light, diffuse), 4u);
    EXPECT_EQ(offsetof(Light, ambient), 36u);
    EXPECT_EQ(offsetof(Light, position), 52u);
    EXPECT_EQ(offsetof(Light, direction), 64u);
    EXPECT_EQ(offsetof(Light, range), 76u);
    EXPECT_EQ(offsetof(Light, phi), 100u);
    EXPECT_EQ(offsetof(ColorTexVertex, diffuse), 12u);
    EXPECT_EQ(offsetof(ColorTexVertex, uv), 16u);
    EXPECT_EQ(offsetof(LitTexVertex, uv), 24u);
}

// operator* on A with argument B returns B x A: a point goes through B, then A.
TEST(MatrixTest, ProductTakesArgumentAsLeftFactor) {
    Matrix t;
    t.Translate(5, 0, 0);
    Matrix r;
    r.RotateZ(90);
    Matrix s;
    s.SetScale(2, 3, 4);
    // Pairs whose factors don't commute, such as a turn and a move, tell the two orders apart;
    // both orders of that pair are tried.
    struct Case { Matrix a, b; } cases[] = {{t, r}, {r, t}, {s, t}, {r, s}};
    for (const auto& c : cases) {
        Matrix got = c.a * c.b;
        ExpectMatrixNear(got, Product(c.b, c.a));
        Vector3 p(1, 2, 3);
        ExpectVecNear(p.TransformPoint(got), p.TransformPoint(c.b).TransformPoint(c.a));
        // The compound form keeps the same order as the binary one: a *= b leaves b x a in a.
        Matrix inplace = c.a;
        inplace *= c.b;
        ExpectMatrixNear(inplace, got);
    }
    // Rotating first, then translating: (1,0,0) -> (0,1,0) -> (5,1,0).
    ExpectVecNear(Vector3(1, 0, 0).TransformPoint(t * r), Vector3(5, 1, 0));
}

TEST(MatrixTest, RotationsAndTranslateApplyOnTheLeft) {
    Matrix z;
    z.RotateZ(90);
    ExpectMatrixNear(z, Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // Sixteen different values, so a change to the wrong row or column, or a product taken from
    // the wrong side, shows up.
    Matrix base = Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    struct Case { int axis; float deg; } cases[] = {{0, 30}, {1, -45}, {2, 120}, {0, 200}, {1, 90}};
    for (const auto& c : cases) {
        // The comparisons give 1 for the chosen axis and 0 for the others, which makes a unit
        // vector.
        float ax = c.axis == 0, ay = c.axis == 1, az = c.axis == 2;
        Matrix rot;  // the pure rotation, built from the quaternion path
        Quaternion q;
        q.FromAxisAngle(c.deg, ax, ay, az);
        q.ToMatrix(rot);

        // The new rotation must be the left factor, so a point is turned first and then goes
        // through what the matrix already held. The wider tolerance allows for base elements up to
        // 16, which scale up the rounding error.
        Matrix viaAxis = base;
        viaAxis.RotateAxis(c.deg, ax, ay, az);
        ExpectMatrixNear(viaAxis, Product(rot, base), 1e-3f);

        Matrix viaNamed = base;
        if (c.axis == 0) viaNamed.RotateX(c.deg);
        if (c.axis == 1) viaNamed.RotateY(c.deg);
        if (c.axis == 2) viaNamed.RotateZ(c.deg);
        ExpectMatrixNear(viaNamed, Product(rot, base), 1e-3f);
        // Only the two rows of the rotation's plane change.
        int untouched = c.axis;
        // Compared exactly: the row of the rotation's own axis must be left alone, not recomputed
        // with rounding.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(viaNamed.m[untouched][k], base.m[untouched][k]);
    }

    // RotateAxis about a skew unit axis agrees with the quaternion path.
    Vector3 axis(1, 2, 2);
    // The length of (1, 2, 2) is 3, so a third of it is a unit axis.
    axis *= 1.0f / 3.0f;
    Quaternion q;
    q.FromAxisAngle(70, axis.x, axis.y, axis.z);
    Matrix rot;
    q.ToMatrix(rot);
    Matrix viaAxis;
    viaAxis.RotateAxis(70, axis.x, axis.y, axis.z);
    ExpectMatrixNear(viaAxis, rot, 1e-3f);

    Matrix tr = base;
    tr.Translate(Vector3(1, -1, 2));
    Matrix T;
    // Translating on the left adds a mix of the first three rows to the fourth. For the first
    // column that is 1 * 1 - 1 * 5 + 2 * 9 + 13 = 27, where simply adding 1 to the element would
    // give 14.
    T.m41 = 1; T.m42 = -1; T.m43 = 2;
    ExpectMatrixNear(tr, Product(T, base));

    // Set* write only their own elements.
    Matrix sr = base;
    // Only the upper left 2 x 2 block is replaced; unlike RotateZ, nothing is multiplied, so the
    // other twelve elements keep their values.
    sr.SetRotationZ(90);
    ExpectMatrixNear(sr, Rows({0, 1, 3, 4, -1, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST(MatrixTest, RotateAroundPointKeepsThePointFixed) {
    Matrix m;
    Vector3 pivot(3, 0, 1);
    m.RotateAroundPoint(Vector3(0, 1, 0), pivot, 90);
    ExpectVecNear(pivot.TransformPoint(m), pivot, 1e-3f);
    // One unit along +x from the pivot; a quarter turn about +y takes row vector
    // (1, 0, 0) to row 0 of the rotation, (0, 0, -1).
    ExpectVecNear(Vector3(4, 0, 1).TransformPoint(m), pivot + Vector3(0, 0, -1), 1e-3f);
}

TEST(MatrixTest, LookAtAndEyePosition) {
    Matrix v;
    v.LookAt(Vector3(0, 0, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    // The eye is ten units behind the origin and looks along +z, so the axes stay as they are and
    // the fourth row moves the world by +10: the eye lands on the origin.
    ExpectMatrixNear(v, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1}), 1e-4f);

    Vector3 eye(3, 7, -2);
    Matrix w;
    // The view direction is (-2, 0, 7), with no part along y. The axes are then orthonormal, and
    // the eye can be got back from the matrix.
    w.LookAt(eye, Vector3(1, 7, 5), Vector3(0, 1, 0));  // up perpendicular to the view
    ExpectVecNear(w.GetEyePosition(), eye, 2e-3f);
    ExpectVecNear(eye.TransformPoint(w), Vector3(0, 0, 0), 2e-3f);
    // Up not perpendicular to the view: column 1 is the normalised up, column 0 is
    // shorter than 1 by the sine of the angle between them.
    Matrix tilted;
    tilted.m14 = 7;  // the fourth column stays as it was
    // Look and up are 45 degrees apart, so both the sine (length of the right axis) and the cosine
    // (dot of up and look) are 0.7071.
    tilted.LookAt(Vector3(0, 0, 0), Vector3(0, 1, 1), Vector3(0, 1, 0));
    ExpectVecNear(tilted.GetUpAxis(), Vector3(0, 1, 0));
    EXPECT_NEAR(Vec3Dot(tilted.GetUpAxis(), tilted.GetLookAxis()), 0.7071f, 1e-3f);
    EXPECT_NEAR(tilted.GetRightAxis().Length(), 0.7071f, 1e-3f);
    EXPECT_EQ(tilted.m14, 7.0f);
}

TEST(MatrixTest, ProjectionElements) {
    Matrix p;
    p.m12 = 9;  // overwritten: the builders fill the whole matrix
    // The field of view is vertical, and x is scaled by the same cotangent divided by the aspect
    // ratio. The depth terms send z = 1 to 0 and z = 1500 to 1 once divided by w, which is the
    // view-space z.
    p.PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 1500);
    float c = CosF(kPi / 8) / SinF(kPi / 8);
    ExpectMatrixNear(p, Rows({c / (4.0f / 3.0f), 0, 0, 0, 0, c, 0, 0, 0, 0, 1500.0f / 1499.0f, 1, 0, 0,
                              1500.0f / (1.0f - 1500.0f), 0}));
    Matrix o;
    // Here w stays 1 and depth is linear: z = 1 gives 1/99 - 1/99 = 0 and z = 100 gives 99/99 = 1.
    // An x of 400, half the width, gives 1.
    o.OrthoLH(800, 600, 1, 100);
    ExpectMatrixNear(o, Rows({2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, 1.0f / 99, 0, 0, 0, -1.0f / 99, 1}));
}

TEST(QuaternionTest, ProductEulerAndSlerp) {
    // i x j = k
    Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0);
    Quaternion k = i * j;
    EXPECT_EQ(k.z, 1.0f);
    EXPECT_EQ((j * i).z, -1.0f);

    Quaternion e, a;
    // FromEuler takes radians and FromAxisAngle degrees, hence the conversion on the next line.
    e.FromEuler(0.6f, 0, 0);
    a.FromAxisAngle(0.6f * kRadToDeg, 1, 0, 0);
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(e[n], a[n], 1e-4f);
    // The composition order (qz x qy) x qx, against the explicit product.
    Quaternion qx(SinF(0.1f), 0, 0, CosF(0.1f)), qy(0, SinF(0.2f), 0, CosF(0.2f)), qz(0, 0, SinF(0.3f), CosF(0.3f));
    // The factors above are built from half angles: 0.1, 0.2 and 0.3 stand for turns of 0.2, 0.4
    // and 0.6.
    Quaternion expected = (qz * qy) * qx;
    e.FromEuler(0.2f, 0.4f, 0.6f);
    for (int n = 0; n < 4; ++n) EXPECT_FLOAT_EQ(e[n], expected[n]);

    Quaternion q;
    q.FromAxisAngle(40, 0, 0, 1);
    // A quaternion and its negative are the same rotation. Slerp has to take the shorter way and
    // flip the sign, so the result stays at q for each t, including t = 1, where it is q and not
    // the negated input.
    Quaternion neg(-q.x, -q.y, -q.z, -q.w);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        Quaternion s = q.Slerp(neg, t);
        for (int n = 0; n < 4; ++n) EXPECT_NEAR(s[n], q[n], 1e-5f) << "t = " << t;
    }
    // Linear branch at t = 0 returns q1 exactly; the inputs are left alone.
    Quaternion s0 = q.Slerp(q, 0.0f);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(s0[n], q[n]);
    Quaternion r;
    r.FromAxisAngle(120, 0, 0, 1);
    // Halfway between turns of 40 and 120 degrees about one axis is a turn of 80.
    Quaternion half = q.Slerp(r, 0.5f), expectHalf;
    expectHalf.FromAxisAngle(80, 0, 0, 1);
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(half[n], expectHalf[n], 1e-4f);
}

TEST(VectorTest, AngleLengthNormalize) {
    // Angles run counter-clockwise from +x and are not negative: (0, -1) gives 270, not -90. The
    // zero vector has no direction and is expected to give 90, the same as a vector straight up.
    struct Case { float x, y, angle; } cases[] = {
        {0, 0, 90}, {1, 0, 0}, {0, -1, 270}, {-1, 0, 180}, {0, 5, 90}, {3, 3, 45}, {1, -1, 315}};
    for (const auto& c : cases) {
        Vector2 v(c.x, c.y);
        EXPECT_NEAR(v.AngleDeg(), c.angle, 1e-2f) << c.x << "," << c.y;
    }
    Vector3 zero;
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    Vector3 v(3, 4, 12);
    EXPECT_NEAR(v.Length(), 13.0f, 1e-3f);
    // 9 + 16 + 144 = 169 is exact in a float, so the squared length is compared without a
    // tolerance, unlike the length.
    EXPECT_EQ(v.LengthSq(), 169.0f);
    v.Normalize();
    EXPECT_NEAR(v.Length(), 1.0f, 1e-4f);
    ExpectVecNear(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    ExpectVecNear(Vector3(0, 0, 0).Lerp(Vector3(10, 20, 30), 0.25f), Vector3(2.5f, 5, 7.5f));
    Vector3 d(2, 4, 6);
    d /= 2;
    ExpectVecNear(d, Vector3(1, 2, 3));
    // The vector converts to a pointer to its three floats, so x, y and z must lie side by side in
    // that order.
    const float* f = d;
    EXPECT_EQ(f[2], 3.0f);
}

TEST(GeometryTest, RaysRootsAndSpheres) {
    // The direction comes first, then the start point, then the plane's normal and offset. A ray
    // parallel to the plane gives -1; the second one starts 5 above it and points straight down,
    // so it gives 5.
    EXPECT_EQ(RayPlaneParameter(Vector3(1, 0, 0), Vector3(0, 5, 0), Vector3(0, 1, 0), 0), -1.0f);
    EXPECT_NEAR(RayPlaneParameter(Vector3(0, -1, 0), Vector3(0, 5, 0), Vector3(0, 1, 0), 0), 5.0f, 1e-6f);

    float r1 = 99, r2 = 99;
    EXPECT_FALSE(SolveQuadratic(1, 0, 1, r1, r2));
    EXPECT_EQ(r1, 99.0f) << "no output written when there is no root";
    // The larger root comes first: (5 + 1) / 2 = 3, then (5 - 1) / 2 = 2.
    ASSERT_TRUE(SolveQuadratic(1, -5, 6, r1, r2));
    EXPECT_NEAR(r1, 3.0f, 1e-3f);
    EXPECT_NEAR(r2, 2.0f, 1e-3f);

    // Both radii are 1, so contact is at a centre distance of 2, and time is a fraction of the
    // move. Head-on, the first sphere covers 3 of its 10 units before contact, giving 0.3; in the
    // last row the centres never come closer than 3.
    struct Case { Vector3 sa, ea, sb, eb; bool hit; float t1; } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, true, 0},     // overlapping at the start
        {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 0, 0}, true, 0.3f}, // head-on: contact at x = 3
        {{0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {10, 0, 0}, false, 0},  // contact after the move
        {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, false, 0},  // no relative motion, apart
        {{0, 0, 0}, {10, 0, 0}, {5, 3, 0}, {5, 3, 0}, false, 0},   // passes by
    };
    for (const auto& c : cases) {
        float t1 = -7, t2 = -7;
        bool hit = SweptSpheresIntersect(1, c.sa, c.ea, 1, c.sb, c.eb, t1, t2);
        EXPECT_EQ(hit, c.hit);
        // The times are compared only for a hit; t1 is the first contact and may not come after
        // t2.
        if (c.hit) {
            EXPECT_NEAR(t1, c.t1, 1e-3f);
            EXPECT_LE(t1, t2);
        }
    }

    // The near surface is at 10 - 2 = 8. The second sphere's centre is 5 away from the ray, more
    // than its radius, and a miss gives -1.
    EXPECT_NEAR(RaySphereDistance(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, 10), 2), 8.0f, 1e-3f);
    EXPECT_EQ(RaySphereDistance(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(5, 0, 10), 2), -1.0f);
}

TEST(GeometryTest, ClosestPointsAndTriangles) {
    Vector3 a(0, 0, 0), b(10, 0, 0);
    // Points beyond an end are held to that end: -5 goes to 0 and 15 to 10, while 4 lies within
    // the segment and keeps its x.
    struct Case { Vector3 p, expect; } cases[] = {
        {{-5, 3, 0}, {0, 0, 0}}, {{15, 3, 0}, {10, 0, 0}}, {{4, 3, 0}, {4, 0, 0}}};
    for (const auto& c : cases) ExpectVecNear(ClosestPointOnSegment(a, b, c.p), c.expect, 1e-3f);
    Vector2 q = ClosestPointOnSegment2D(Vector2(0, 0), Vector2(0, 4), Vector2(1, 2));
    EXPECT_NEAR(q.y, 2.0f, 1e-3f);

    Vector3 t0(0, 0, 0), t1(4, 0, 0), t2(0, 4, 0);
    EXPECT_TRUE(PointInTriangleByAngles(Vector3(1, 1, 0), t0, t1, t2));
    EXPECT_FALSE(PointInTriangleByAngles(Vector3(5, 5, 0), t0, t1, t2));
    // Both points lie outside the triangle. (3, 3) is nearest to the slanted edge x + y = 4, at
    // its middle; (-1, 2) is nearest to the edge along x = 0.
    ExpectVecNear(ClosestPointOnTriangleEdges(Vector3(3, 3, 0), t0, t1, t2), Vector3(2, 2, 0), 1e-3f);
    ExpectVecNear(ClosestPointOnTriangleEdges(Vector3(-1, 2, 0), t0, t1, t2), Vector3(0, 2, 0), 1e-3f);
}

TEST(GeometryTest, NormalsOfAnIndexedMesh) {
    // Two triangles of a square in z = 0, wound so that (p2 - p0) x (p1 - p0) is +z,
    // plus one face with an index past the vertices (a damaged file), which is skipped.
    const Vector3 pos[4] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    const int idx[9] = {0, 1, 2, 2, 1, 3, 0, 1, 99};
    // A null pointer asks ComputeVertexNormals to allocate the array; the caller then owns it and
    // frees it with delete[].
    Vector3* normals = nullptr;
    ComputeVertexNormals(4, 3, pos, idx, normals);
    ASSERT_NE(normals, nullptr);
    for (int i = 0; i < 4; ++i) ExpectVecNear(normals[i], Vector3(0, 0, 1), 1e-3f);
    delete[] normals;

    Vector3 faces[3];
    Vector3* out = faces;
    // The last argument is the vertex count, against which the indices can be checked: 99 is past
    // 4.
    ComputeFaceNormals(3, pos, idx, out, 4);
    EXPECT_EQ(out, faces) << "the caller's array is used";
    ExpectVecNear(faces[0], Vector3(0, 0, 1), 1e-3f);
    ExpectVecNear(faces[1], Vector3(0, 0, 1), 1e-3f);
    // The damaged face keeps its slot with a zero normal, so normals and faces still match by
    // index.
    ExpectVecNear(faces[2], Vector3(0, 0, 0));
}
