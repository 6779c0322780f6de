/*
 * Turns line segments into jagged bolts and draws them as additive beams. Requests queued by a
 * tick stay listed until they are cleared, so BuildBeamBolts makes new bolts from them each time
 * it runs, while MakeMonsterBolt adds its bolt directly. Both go through MakeBolt, which appends
 * to one shared list. DrawLightningBolts has to run after them, since it draws that list and then
 * empties it.
 */
#include "world/effects/lightning.h"

#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"

BeamRequest beamRequests[kMaxBeamRequests];
int beamRequestCount = 0;
LightningBolt lightningBolts[kMaxLightningBolts];
int lightningBoltCount = 0;
TextureEntry* flareTexture = nullptr;

void ClearBeamRequests() { beamRequestCount = 0; }

void AddBeamRequest(const Vector3& from, const Vector3& to, Color colour) {
    if (beamRequestCount >= kMaxBeamRequests) return;
    BeamRequest& request = beamRequests[beamRequestCount++];
    request.from = from;
    request.to = to;
    request.colour = colour;
}

void MakeBolt(const Vector3& from, const Vector3& to, float step, float jaggedWidth, float coreWidth, float jitter,
              Color jaggedColour, Color coreColour) {
    if (lightningBoltCount >= kUsedLightningBolts) return;
    Vector3 d = to - from;
    float len = d.Length();
    // Coinciding ends have no direction: dividing by the length would fill the bolt with NaN.
    if (!(len >= 0.001f)) return;
    LightningBolt& bolt = lightningBolts[lightningBoltCount++];
    Vector3 side = d.Cross(Vector3(0.0f, 0.0f, 1.0f));
    d = Vector3(d.x / len, d.y / len, d.z / len);
    // Inner points sit one step apart and the last gap takes the remainder: length 12 with step 5
    // gives 3 points, at 0, 5 and 12.
    int count = int(len / step) + 1;
    if (count >= kMaxBoltPoints) {
        // Stretching the step keeps the capped points spread over the whole line: 600 units at
        // step 5 would need 121 points, so 99 are used, about 6.06 apart.
        count = kMaxBoltPoints;
        step = len / float(kMaxBoltPoints);
    }
    bolt.pointCount = count;
    bolt.jaggedColour = jaggedColour;
    bolt.coreColour = coreColour;
    bolt.jaggedWidth = jaggedWidth;
    bolt.coreWidth = coreWidth;
    side.Normalize();
    const Vector3 up(0.0f, 0.0f, 1.0f);
    bolt.points[0] = from;
    for (int i = 1; i <= count - 2; ++i) {
        Vector3 p = from + d * step * float(i);
        // Two draws per point, the angle first.
        float a = RandomSigned(180.0f);
        float s = SinDeg(a);
        float c = CosDeg(a);
        // The squares of s + c and c - s add up to 2, so o is about 1.41 long at every angle; at a
        // = 0 it is side + up. The angle picks the direction, k the distance and sign.
        Vector3 o = side * (s + c) + up * (c - s);
        float k = RandomSigned(jitter);
        bolt.points[i] = p + o * k;
    }
    bolt.points[count - 1] = to;
}

void BuildBeamBolts() {
    for (int r = 0; r < beamRequestCount; ++r) {
        const BeamRequest& request = beamRequests[r];
        Vector3 d = request.to - request.from;
        float len = d.Length();
        d.Normalize();
        bool visible = false;
        // Stops at the first visible sample. A beam of 100 units is tested at 0, 40 and 80 here,
        // and at its far end below.
        for (float s = 0.0f; s < len && !visible; s += kBeamVisibilityStep) {
            Vector3 p = request.from + d * s;
            visible = viewFrustum.IsPointVisible(p.x, p.y, p.z);
        }
        if (!visible) visible = viewFrustum.IsPointVisible(request.to.x, request.to.y, request.to.z);
        if (!visible) continue;
        MakeBolt(request.from, request.to, kBeamBoltStep, kBeamBoltJaggedWidth, kBeamBoltCoreWidth, kBeamBoltJitter,
                 BoltJaggedColour(), request.colour);
    }
}

void MakeMonsterBolt(const Vector3& from, const Vector3& to) {
    MakeBolt(from, to, kMonsterBoltStep, kMonsterBoltJaggedWidth, kMonsterBoltCoreWidth, kMonsterBoltJitter,
             BoltJaggedColour(), MonsterBoltColour());
}

void DrawLightningBolts() {
    SetRenderState(D3DRS_LIGHTING, FALSE);
    // The points are already world positions, so a transform left by an earlier draw would
    // displace them.
    Matrix identity;
    SetWorldTransform(&identity);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    BindTexture(flareTexture);
    for (int b = 0; b < lightningBoltCount; ++b) {
        const LightningBolt& bolt = lightningBolts[b];
        // A single point is a bolt shorter than its step: nothing to see.
        if (bolt.pointCount < 2) continue;
        const Vector3& first = bolt.points[0];
        const Vector3& last = bolt.points[bolt.pointCount - 1];
        Vector3 e = last - first;
        e.Normalize();
        // Each jagged segment reaches 0.05 into the next, so the line shows no gaps.
        e = e * 0.05f;
        for (int i = 0; i + 1 < bolt.pointCount; ++i)
            DrawBeam(bolt.points[i], bolt.points[i + 1] + e, bolt.jaggedWidth, bolt.jaggedColour);
        DrawBeam(first, last, bolt.coreWidth, bolt.coreColour);
    }
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    // Without this reset, old bolts would be drawn again and fill the list until MakeBolt refused
    // new ones.
    lightningBoltCount = 0;
}
