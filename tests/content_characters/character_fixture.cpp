/*
 * Sets a game Character up from a table of per-kind settings and freezes it at a chosen moment for
 * measuring. Load the kind first, then pose it, then map points with Drawn, which reads the
 * matrices those steps leave in the character.
 */
#include "tests/content_characters/character_fixture.h"

#include "core/app/app.h"
#include "core/assets/animation.h"

namespace characters_fixture {

std::vector<Kind> Kinds() {
    // Keep this order: a test pairs entry i with generated character set i and compares their .chr
    // names.
    return {
        {"glavnyi", "pups.chr", 1.0f, Vector3(-1, 0, 0), 15, 1,
         {"beg.anm", "stand.anm", "walk.anm", "pinok.anm", "zaryadka.anm", "zaryadka2.anm", "chihanie.anm",
          "zevota.anm", "glavnyi_pause_time.anm", "dance1.anm", "dance2.anm", "mahanie.anm", "poklon.anm",
          "tolkanie.anm", "shock.anm", "death.anm", "death2.anm", "glavnyi_sintezator.anm", "history.anm"}},
        {"vilka", "vilka.chr", 0.8f, Vector3(0, 0, -0.5f), 11, 1,
         {"vilka_run.anm", "vilka_ataka.anm", "vilka_pause.anm", "vilka_perekrest.anm", "vilka_shock.anm"}},
        {"sniper", "sniper.chr", 0.8f, Vector3(-2, 0, -1), 17, 1,
         {"sniper_beg.anm", "sniper_ataka.anm", "sniper_pause.anm", "sniper_perekrest.anm", "sniper_shock.anm"}},
        {"dlinnyi", "dlinnyi.chr", 1.0f, Vector3(0, 0, 0), 20, 0.6f,
         {"dlinnyi_beg.anm", "dlinnyi_ataka.anm", "dlinnyi_pause.anm", "dlinnyi_perekrest.anm", "dlinnyi_shock.anm"}},
        {"bugai", "bugai.chr", 1.0f, Vector3(-1, 0, 0), 12, 1,
         {"bugai_beg.anm", "bugai_ataka.anm", "bugai_pause.anm", "bugai_perekrest.anm", "bugai_shock.anm"}},
    };
}

void LoadAsKind(Character& c, const Kind& kind) {
    c.Load(kind.chr);
    c.modelMatrix = Matrix();
    c.modelMatrix.SetScale(kind.scale, kind.scale, kind.scale);
    c.rootOffset = kind.rootOffset;
    c.height = kind.height;
    // Only the two eye slots are set; head and extra-bone adjustments stay the caller's, and
    // PoseAt leaves them alone too.
    for (int e = 0; e < 2; ++e) {
        c.boneAdjust[e] = Matrix();
        c.boneAdjust[e].SetScale(kind.eyeScale, kind.eyeScale, kind.eyeScale);
    }
}

void PoseAt(Character& c, Animation* a, float ms, float heading) {
    c.animation = a;
    c.blending = 0;
    c.turning = 0;
    c.clock = ms;
    c.heading = heading;
    c.position = Vector3();
    c.velocity = Vector3();
    // These globals stay zero after the call; nothing restores them.
    frameTimeMs = 0.0f;
    tickFraction = 0.0f;
    c.Update();
}

// Scale comes first: at 0.8, a point 10 up is 8 up before the world matrix applies.
Vector3 Drawn(const Character& c, const Vector3& p) { return p.TransformPoint(c.modelMatrix).TransformPoint(c.worldMatrix); }

}  // namespace characters_fixture
