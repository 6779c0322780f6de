// The pure pieces of the gameplay camera, shared by the frame's camera and by the tick's
// decoy point (which must not read any frame value).
#pragma once

#include "core/math/math.h"

// The end sequence's ease: 0 at the end of the level, 1 after 7000 ms of t.
float EndEase(float t);
// The follow camera's view: the slant of zoom (0..1) and the eye `distance` behind focus,
// raised so that focus shows 4.46 units above the view centre.
Matrix BuildFollowView(const Vector3& focus, float zoom, float distance);
// The end sequence's tilt of 15 e degrees about x around pivot, and its 5 e drop.
void ApplyEndTilt(Matrix& view, const Vector3& pivot, float e);
// The ground point (z = 0) at the centre of a view, looked for from 25 units toward -y of
// its eye; the lightmap follows it.
Vector3 GroundPointOfView(const Matrix& view);
// Where monsters go while a level is over: the ground centre of the end camera's view for
// the hero at heroPosition, from the end timer alone (zoom 0).
Vector3 ComputeDecoyPoint(const Vector3& heroPosition, float endTimerMs);
// The camera target's clamps near the level's border (halfExtent = the level's half width).
Vector3 ClampCameraTarget(Vector3 target, float halfExtent);
