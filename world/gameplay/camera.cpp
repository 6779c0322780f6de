// The gameplay camera, once per frame: the free debug camera, the orbit, the zoom, the
// smoothed follow camera with its border clamps, the end-of-level sequence and the drift
// behind the outcome page. Frame code: it writes only the camera's own values.
#include "core/app/app.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "world/creatures/hero.h"
#include "world/gameplay/camera.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

namespace {
Vector3 driftDirection;  // kept between drift frames
}  // namespace

void GameplayState::UpdateCamera() {
    float k = 0.01f * frameTimeMs;
    if (k > 1.0f) k = 1.0f;

    if (freeCamera) {
        viewMatrix.Translate(cameraPan * k);
        cameraDistance += cameraPan.z * k;
        cameraPan *= 1.0f - k;
    }
    Vector3 centre = viewMatrix.GetEyePosition() + viewMatrix.GetLookAxis() * 20.0f;
    viewMatrix.RotateAroundPoint(viewMatrix.GetRightAxis(), centre, cameraOrbit.y * k);
    viewMatrix.RotateAroundPoint(Vector3(0.0f, 0.0f, 1.0f), centre, cameraOrbit.x * k);
    cameraOrbit *= 1.0f - k;

    cameraZoom += cameraZoomSpeed * k;
    cameraZoomSpeed *= 1.0f - k;
    if (cameraZoom < 0.0f) cameraZoom = 0.0f;
    if (cameraZoom > 1.0f) cameraZoom = 1.0f;

    if (outroDrift) {
        DriftCamera();
        return;
    }

    bool over = levelLost || levelWon;
    float e = over ? EndEase(float(tickMs) * tickFraction + levelEndTimer) : 0.0f;
    if (!freeCamera) {
        Vector3 focus;
        if (e == 0.0f) {
            cameraTarget = ClampCameraTarget(cameraTarget.Lerp(hero.drawPosition, k), levelHalfExtent);
            focus = cameraTarget;
        } else {
            focus = cameraTarget.Lerp(hero.drawPosition, e);
        }
        viewMatrix = BuildFollowView(focus, cameraZoom, cameraDistance);
    }

    if (!over) return;
    endCameraTimer += frameTimeMs;
    if (endCameraTimer < 7000.0f) {
        ApplyEndTilt(viewMatrix, hero.drawPosition, e);
        cameraDistance = (1.0f - e) * kDefaultCameraDistance + 60.0f * e;
    } else if (endCameraTimer < 14000.0f) {
        ApplyEndTilt(viewMatrix, hero.drawPosition, e);
        cameraDistance += 0.002f * frameTimeMs;
    } else {
        outroDrift = 1;
        cameraTarget = Vector3();
    }
}

void GameplayState::DriftCamera() {
    float h = levelHalfExtent;
    // A frame long enough to carry the target past its goal (a step over 10 units) would
    // send it off the level for good: past the goal, new points are picked as well.
    const Vector3 toGoal = driftGoal - cameraTarget;
    if (toGoal.Length() < 5.0f || Vec3Dot(toGoal, driftDirection) < 0.0f) {
        // A level too small for the wanted spread would loop for ever; a few hundred tries
        // find a pair wherever one exists.
        float wanted = float(levelSize - 35) * 5.0f;
        for (int tries = 0; tries < 1000; ++tries) {
            float ty = RandomSigned(h - 70.0f);
            float tx = RandomSigned(h - 75.0f);
            cameraTarget = Vector3(tx, ty, 0.0f);
            float gy = RandomSigned(h - 70.0f);
            float gx = RandomSigned(h - 75.0f);
            driftGoal = Vector3(gx, gy, 0.0f);
            if ((cameraTarget - driftGoal).Length() >= wanted) break;
        }
        driftDirection = driftGoal - cameraTarget;
        driftDirection.Normalize();
        driftSpeed = RandomFloat(4.712389f);
    }
    driftClock += frameTimeMs;
    cameraDistance = ((SinF(driftSpeed * driftClock * 0.0001f) + 1.0f) * 0.3f * 0.5f + 0.7f) * kDefaultCameraDistance;
    cameraTarget += driftDirection * (0.015f * frameTimeMs);
    viewMatrix.SetIdentity();
    viewMatrix.RotateX(-138.0f);
    viewMatrix.Translate(viewMatrix.GetLookAxis() * cameraDistance + viewMatrix.GetUpAxis() * 4.46f - cameraTarget);
}
