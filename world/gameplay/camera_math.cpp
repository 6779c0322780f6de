// The camera's view construction, shared by the frame and the tick's decoy point.
#include "core/math/math.h"
#include "world/gameplay/camera.h"

// A sine from -90 to 90 degrees, scaled to 0..1: t = 3500 gives 0.5. It is not clamped, so past
// 7000 the value falls again.
float EndEase(float t) { return (SinF(kPi * t / 7000.0f - kPi / 2.0f) + 1.0f) / 2.0f; }

Matrix BuildFollowView(const Vector3& focus, float zoom, float distance) {
    Matrix view;
    view.RotateX(zoom * 6.0f - 138.0f);
    // The axes are read after the rotation, so the offsets follow the slant. Full zoom brings a
    // distance of 77.5 down to 62.5.
    view.Translate(view.GetUpAxis() * 4.46f + view.GetLookAxis() * (distance - zoom * 15.0f) - focus);
    return view;
}

void ApplyEndTilt(Matrix& view, const Vector3& pivot, float e) {
    view.RotateAroundPoint(Vector3(1.0f, 0.0f, 0.0f), pivot, -15.0f * e);
    view.Translate(-view.GetUpAxis() * (e * 5.0f));
}

Vector3 GroundPointOfView(const Matrix& view) {
    Vector3 look = view.GetLookAxis();
    Vector3 eye = view.GetEyePosition() + Vector3(0.0f, -25.0f, 0.0f);
    float t = RayPlaneParameter(look, eye, Vector3(0.0f, 0.0f, 1.0f), 0.0f);
    return eye + look * t;
}

Vector3 ComputeDecoyPoint(const Vector3& heroPosition, float endTimerMs) {
    float e = EndEase(endTimerMs);
    // Repeats the distance blend of UpdateCamera, so 77.5 must stay equal to
    // kDefaultCameraDistance; e = 0.5 gives 68.75.
    Matrix view = BuildFollowView(heroPosition, 0.0f, (1.0f - e) * 77.5f + 60.0f * e);
    ApplyEndTilt(view, heroPosition, e);
    return GroundPointOfView(view);
}

// The margins differ by side: a halfExtent of 320 allows x from -240 to 240, but y from -245 to
// 280.
Vector3 ClampCameraTarget(Vector3 target, float halfExtent) {
    if (target.x > halfExtent - 80.0f) target.x = halfExtent - 80.0f;
    if (target.x < -(halfExtent - 80.0f)) target.x = -(halfExtent - 80.0f);
    if (target.y > halfExtent - 40.0f) target.y = halfExtent - 40.0f;
    if (target.y < -(halfExtent - 75.0f)) target.y = -(halfExtent - 75.0f);
    return target;
}
