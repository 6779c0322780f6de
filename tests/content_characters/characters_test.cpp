// The characters the content tool makes: its writers read back with the game's readers,
// and the built Data folder holds every character and animation the game loads, posed by
// the game's own Character code the way the rig meant, sized for each kind, with the
// attack, walk and look-around poses where the game's timings expect them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "content/characters/characters.h"
#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/assets/geom_object.h"
#include "core/assets/static_mesh.h"
#include "core/assets/skin_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"
#include "tests/content_characters/character_fixture.h"
#include "tests/support/built_data.h"

namespace fs = std::filesystem;
using namespace content;
using namespace content::chars;
using characters_fixture::Kind;

namespace {

constexpr float kTick = 33.0f;

const std::vector<CharacterSet>& Generated() {
    static const std::vector<CharacterSet> all = AllCharacters();
    return all;
}

Matrix GameRotation(const V3& euler) {
    Quaternion q;
    q.FromEuler(euler.x, euler.y, euler.z);
    Matrix m;
    q.ToMatrix(m);
    return m;
}

float MaxDifference(const Matrix& g, const M3& m) {
    float d = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d = std::max(d, std::fabs(g.m[i][j] - m.m[i][j]));
    return d;
}

TEST(CharacterWriters, EulerTriplesRebuildTheRotationTheGameMakes) {
    InitMathTables();
    // Single turns, mixed turns, and the straight-up and straight-down cases where two of
    // the angles meet.
    const M3 cases[] = {RotX(30),
                        RotY(-75),
                        RotZ(170),
                        Euler(20, -40, 65),
                        Mul(RotZ(120), RotX(-80)),
                        Mul(Mul(RotY(89.9f), RotZ(30)), RotX(10)),
                        RotY(90),
                        Mul(RotY(-90), RotZ(45)),
                        RotateOnto(V3(0, 0, -1), V3(6.2f, -1.2f, -6))};
    for (const M3& m : cases) {
        V3 e = EulerRadOf(m);
        EXPECT_LT(MaxDifference(GameRotation(e), m), 2e-3f) << e.x << " " << e.y << " " << e.z;
        EXPECT_LT(MaxDifference(GameRotation(e), FromEulerRad(e)), 2e-3f);
    }
}

TEST(CharacterWriters, EveryFileReadsBackWithTheGameReaders) {
    for (const CharacterSet& c : Generated()) {
        SCOPED_TRACE(c.chrName);
        Bytes chr = EncodeChr(c.skinName, c.textureName);
        char skinName[32], textureName[128];
        ASSERT_TRUE(ReadChrNames(chr.data(), chr.size(), skinName, textureName, sizeof textureName));
        EXPECT_EQ(c.skinName, skinName);
        EXPECT_EQ(c.textureName, textureName);

        Bytes skin = EncodeSkin(c.rig);
        SkinMesh mesh;
        ASSERT_TRUE(ParseSkinMesh(&mesh, skin.data(), skin.size()));
        EXPECT_EQ(mesh.boneCount, int(c.rig.bones.size()));
        EXPECT_EQ(mesh.vertexCount, int(c.rig.vertices.size()));
        EXPECT_EQ(mesh.faceCount * 3, int(c.rig.corners.size()));
        EXPECT_LE(mesh.renderVertexCount, 65536);
        for (int v = 0; v < mesh.vertexCount; ++v) {
            float sum = 0;
            for (const SkinInfluence& in : mesh.skinVertices[v].influences) sum += in.weight;
            ASSERT_NEAR(sum, 1.0f, 1e-4f) << "vertex " << v;
        }
        for (int b = 0; b < mesh.boneCount; ++b) EXPECT_LE(mesh.bones[b].childCount, 5);
        mesh.Free();

        for (const Clip& clip : c.clips) {
            Bytes anm = EncodeAnm(c.rig, clip);
            Animation a;
            ASSERT_TRUE(ParseAnimation(&a, anm.data(), anm.size())) << clip.name;
            EXPECT_EQ(a.trackCount, int(c.rig.bones.size())) << clip.name;
            EXPECT_EQ(a.length, clip.Length()) << clip.name;
            a.Free();
        }
    }
}

TEST(CharacterWriters, TheSameSourcesGiveTheSameBytes) {
    std::vector<CharacterSet> again = AllCharacters();
    ASSERT_EQ(again.size(), Generated().size());
    for (size_t i = 0; i < again.size(); ++i) {
        const CharacterSet& a = Generated()[i];
        const CharacterSet& b = again[i];
        EXPECT_EQ(EncodeSkin(a.rig), EncodeSkin(b.rig)) << a.chrName;
        ASSERT_EQ(a.clips.size(), b.clips.size());
        for (size_t k = 0; k < a.clips.size(); ++k)
            EXPECT_EQ(EncodeAnm(a.rig, a.clips[k]), EncodeAnm(b.rig, b.clips[k])) << a.clips[k].name;
        EXPECT_EQ(EncodeJpeg(a.picture), EncodeJpeg(b.picture)) << a.textureName;
    }
}

// The built Data folder, read through the file cache with a null device.
class CharacterData : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("characters.dat", D3D8Backend::Null); }
    static void TearDownTestSuite() { data.Close(); }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no Data folder at " << data.dataDir << " (build the data target first)";
        // Every character is inside the view.
        for (auto& plane : viewFrustum.planes) {
            plane[0] = plane[1] = plane[2] = 0.0f;
            plane[3] = 1.0e6f;
        }
    }

    static const Kind& KindNamed(const char* name) {
        static const std::vector<Kind> kinds = characters_fixture::Kinds();
        for (const Kind& k : kinds)
            if (std::strcmp(k.name, name) == 0) return k;
        return kinds[0];
    }

    // Drawn positions of every skinned vertex (heading 0: facing +x).
    static std::vector<Vector3> DrawnVertices(Character& c) {
        std::vector<Vector3> out;
        for (int v = 0; v < c.skinMesh->vertexCount; ++v)
            out.push_back(characters_fixture::Drawn(c, c.skinnedPositions[v]));
        return out;
    }

    // Skin vertices bound (by their largest weight) to one of these bones.
    static std::vector<int> VerticesOf(const Character& c, const std::set<int>& bones) {
        std::vector<int> out;
        for (int v = 0; v < c.skinMesh->vertexCount; ++v) {
            const SkinVertex& s = c.skinMesh->skinVertices[v];
            int best = 0;
            for (int k = 1; k < 3; ++k)
                if (s.influences[k].weight > s.influences[best].weight) best = k;
            if (bones.count(s.influences[best].bone)) out.push_back(v);
        }
        return out;
    }

    static inline test_support::BuiltData data;
};

TEST_F(CharacterData, EveryCharacterLoadsWithItsBonesAndEveryAnimationFitsItsSkeleton) {
    for (const Kind& kind : characters_fixture::Kinds()) {
        SCOPED_TRACE(kind.chr);
        ASSERT_NE(fileCache.Find(kind.chr), nullptr) << "missing";
        Character c;
        characters_fixture::LoadAsKind(c, kind);
        ASSERT_NE(c.skinMesh, nullptr);
        ASSERT_NE(c.texture, nullptr);
        for (int k = 0; k < 3; ++k) EXPECT_GE(c.adjustBones[k], 0) << "eye or head bone " << k;
        if (std::strcmp(kind.name, "glavnyi") == 0) {
            EXPECT_GE(c.FindBone("glavnyi HeadNub"), 0);
            EXPECT_GE(c.FindBone("glavnyi Ponytail1"), 0);
        }
        for (const std::string& name : kind.animations) {
            ASSERT_NE(fileCache.Find(name.c_str()), nullptr) << name << " missing";
            Animation* a = animationLibrary.Load(name.c_str());
            EXPECT_EQ(a->trackCount, c.skinMesh->boneCount) << name;
            EXPECT_GE(a->frameCount, 2) << name;
            EXPECT_GT(a->length, 0) << name;
        }
        c.Release();
    }
}

// The game's skinning of the built files lands every vertex where the rig put it: bone
// frames, rest orientations and track rotations all agree.
TEST_F(CharacterData, TheGamePosesEveryVertexWhereTheRigPutsIt) {
    const auto kinds = characters_fixture::Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const CharacterSet& set = Generated()[i];
        ASSERT_EQ(set.chrName, kinds[i].chr);
        Character c;
        ASSERT_TRUE(c.Load(set.chrName.c_str()));
        ASSERT_EQ(c.skinMesh->vertexCount, int(set.rig.vertices.size()));
        for (const Clip& clip : set.clips) {
            Animation* a = animationLibrary.Load(clip.name.c_str());
            for (int k : {0, clip.frames / 3, clip.frames - 1}) {
                characters_fixture::PoseAt(c, a, float(k * clip.frameTime), 0);
                Pose pose = clip.pose(float(k * clip.frameTime));
                std::vector<V3> positions;
                std::vector<M3> frames;
                PoseBones(set.rig, pose, positions, frames);
                float worst = 0;
                for (size_t v = 0; v < set.rig.vertices.size(); ++v) {
                    V3 want;
                    const SkinVert& sv = set.rig.vertices[v];
                    for (const Influence& in : sv.influences) {
                        if (in.weight == 0) continue;
                        const auto& bone = set.rig.bones[in.bone];
                        // The rest pose's offset from the bone, turned as the bone turned.
                        M3 turn = Mul(Transpose(bone.orient), frames[in.bone]);
                        want = want + (Apply(sv.position - bone.position, turn) + positions[in.bone]) * in.weight;
                    }
                    const Vector3& got = c.skinnedPositions[v];
                    worst = std::max({worst, std::fabs(got.x - want.x), std::fabs(got.y - want.y),
                                      std::fabs(got.z - want.z)});
                }
                EXPECT_LT(worst, 0.02f) << clip.name << " key " << k;
                Vector3 root = a->rootPath[k];
                EXPECT_NEAR(root.x, pose.root.x, 1e-5f) << clip.name;
                EXPECT_NEAR(root.z, pose.root.z, 1e-5f) << clip.name;
            }
        }
        c.Release();
    }
}

// Standing, each kind fits its height and the culling sphere the game draws it by.
TEST_F(CharacterData, EachKindFitsItsHeightAndCullingSphere) {
    const std::map<std::string, std::string> idle = {{"glavnyi", "stand.anm"},
                                                      {"vilka", "vilka_pause.anm"},
                                                      {"sniper", "sniper_pause.anm"},
                                                      {"dlinnyi", "dlinnyi_pause.anm"},
                                                      {"bugai", "bugai_pause.anm"}};
    for (const Kind& kind : characters_fixture::Kinds()) {
        SCOPED_TRACE(kind.name);
        Character c;
        characters_fixture::LoadAsKind(c, kind);
        Animation* a = animationLibrary.Load(idle.at(kind.name).c_str());
        for (float at : {0.0f, 0.5f}) {
            characters_fixture::PoseAt(c, a, at * float(a->length), 0);
            float top = -1e9f, bottom = 1e9f, reach = 0;
            const Vector3 centre(0, 0, kind.height / 2);
            for (const Vector3& p : DrawnVertices(c)) {
                top = std::max(top, p.z);
                bottom = std::min(bottom, p.z);
                reach = std::max(reach, (p - centre).Length());
            }
            EXPECT_LE(top, kind.height) << "taller than its height";
            EXPECT_GE(top, kind.height * 0.75f) << "much shorter than its height";
            EXPECT_NEAR(bottom, 0.0f, 0.4f) << "feet off the ground";
            // The body stands over its position (the game shifts it by the kind's root offset).
            int pelvis = c.FindBone((std::string(kind.name) + " Pelvis").c_str());
            ASSERT_GE(pelvis, 0);
            Vector3 hips = characters_fixture::Drawn(c, c.bonePositions[pelvis]);
            EXPECT_NEAR(hips.x, 0.0f, 0.3f);
            EXPECT_NEAR(hips.y, 0.0f, 0.3f);
            // Feet planted apart already lie a little outside a sphere of radius height / 2
            // resting on the ground; nothing reaches much farther.
            EXPECT_LE(reach, kind.height / 2 * 1.2f) << "outside the culling sphere";
        }
        c.Release();
    }
}

// Each state that lasts for an animation has room for the events placed in it, counting
// the 200 ms fade at its start.
TEST_F(CharacterData, AnimationLengthsServeTheirStates) {
    struct Need {
        const char* animation;
        float eventsFrom;  // the earliest event, as a share of the length from the start
        int minLength;
    };
    const Need needs[] = {
        {"vilka_ataka.anm", 0.8f, 300 + 33},  // bite at 20 % left, the sound at 300 ms left
        {"sniper_ataka.anm", 0.2f, 0},        // the shot at 80 % left
        {"bugai_ataka.anm", 0.2f, 0},         // swings at 80 % and 40 %, kicks at 70 % and 30 %
        {"pinok.anm", 0.6f, 0},               // the hero's blow at 40 % left
        {"chihanie.anm", 0.32f, 0},           // the sneeze at 68 % left
        {"sniper_perekrest.anm", 1.0f / 3, 0},
        {"dlinnyi_ataka.anm", 0.0f, 200 + 2 * 33},  // the wind-up of 200 ms inside one loop
        {"mahanie.anm", 0.0f, 2000},                // the hero fades over its last 2000 ms
        {"death.anm", 0.0f, 2000},
        {"death2.anm", 0.0f, 2000},
        {"dance1.anm", 0.0f, 300 + 1000},  // the dance ends 300 ms before the clip
        {"dance2.anm", 0.0f, 300 + 1000},
    };
    for (const Need& n : needs) {
        Animation* a = animationLibrary.Load(n.animation);
        if (n.eventsFrom > 0)
            EXPECT_GE(a->length * n.eventsFrom, 200.0f) << n.animation << ": an event falls inside the fade";
        EXPECT_GE(a->length, n.minLength) << n.animation;
    }
}

// While the sniper aims its muzzle is 3 ahead and 8 up of its position, where the bullet
// starts; while the dlinnyi casts its hands are 6.2 ahead and 9.2 up, where the bolt starts.
TEST_F(CharacterData, AttacksComeFromWhereTheGameFiresThem) {
    {
        Character c;
        characters_fixture::LoadAsKind(c, KindNamed("sniper"));
        Animation* a = animationLibrary.Load("sniper_ataka.anm");
        characters_fixture::PoseAt(c, a, 0, 0);
        std::vector<Vector3> drawn = DrawnVertices(c);
        Vector3 tip = *std::max_element(drawn.begin(), drawn.end(),
                                        [](const Vector3& p, const Vector3& q) { return p.x < q.x; });
        EXPECT_NEAR(tip.x, 3.0f, 0.5f);
        EXPECT_NEAR(tip.y, 0.0f, 0.3f);
        EXPECT_NEAR(tip.z, 8.0f, 0.4f);
        c.Release();
    }
    {
        Character c;
        characters_fixture::LoadAsKind(c, KindNamed("dlinnyi"));
        Animation* a = animationLibrary.Load("dlinnyi_ataka.anm");
        for (int k = 0; k < a->frameCount; ++k) {
            characters_fixture::PoseAt(c, a, float(k * a->frameTime), 0);
            Vector3 sum;
            int n = 0;
            for (const Vector3& p : DrawnVertices(c))
                if (p.x > 5.0f) {
                    sum += p;
                    ++n;
                }
            ASSERT_GT(n, 0) << "key " << k << ": nothing reaches forward";
            Vector3 hands = sum * (1.0f / float(n));
            EXPECT_NEAR(hands.x, 6.2f, 0.8f) << "key " << k;
            EXPECT_NEAR(hands.y, 0.0f, 0.5f) << "key " << k;
            EXPECT_NEAR(hands.z, 9.2f, 0.8f) << "key " << k;
        }
        c.Release();
    }
}

// A planted foot moves back at the speed the kind walks, and the root stays put.
TEST_F(CharacterData, WalkCyclesKeepThePlantedFootStill) {
    struct Walk {
        const char* kind;
        const char* animation;
        float unitsPerTick;
    };
    for (Walk w : {Walk{"glavnyi", "beg.anm", 1.0f}, Walk{"glavnyi", "tolkanie.anm", 0.5f},
                   Walk{"vilka", "vilka_run.anm", 0.8f}, Walk{"sniper", "sniper_beg.anm", 0.45f},
                   Walk{"dlinnyi", "dlinnyi_beg.anm", 0.5f}, Walk{"bugai", "bugai_beg.anm", 0.7f}}) {
        SCOPED_TRACE(w.animation);
        const Kind& kind = KindNamed(w.kind);
        Character c;
        characters_fixture::LoadAsKind(c, kind);
        Animation* a = animationLibrary.Load(w.animation);
        for (int k = 1; k < a->frameCount; ++k) {
            EXPECT_NEAR(a->rootPath[k].x, a->rootPath[0].x, 0.05f);
            EXPECT_NEAR(a->rootPath[k].y, a->rootPath[0].y, 0.05f);
        }
        // The lowest point of each foot, frame by frame.
        std::vector<int> left = VerticesOf(c, {c.FindBone((std::string(w.kind) + " L Foot").c_str())});
        std::vector<int> right = VerticesOf(c, {c.FindBone((std::string(w.kind) + " R Foot").c_str())});
        ASSERT_FALSE(left.empty());
        ASSERT_FALSE(right.empty());
        std::vector<float> speeds;
        auto lowest = [&](const std::vector<int>& vs, float& z) {
            Vector3 best(0, 0, 1e9f);
            for (int v : vs) {
                Vector3 p = characters_fixture::Drawn(c, c.skinnedPositions[v]);
                if (p.z < best.z) best = p;
            }
            z = best.z;
            return best.x;
        };
        float ground = 1e9f;
        std::vector<float> lx, lz, rx, rz;
        for (int k = 0; k <= a->frameCount; ++k) {
            characters_fixture::PoseAt(c, a, float((k % a->frameCount) * a->frameTime), 0);
            float z1, z2;
            lx.push_back(lowest(left, z1));
            rx.push_back(lowest(right, z2));
            lz.push_back(z1);
            rz.push_back(z2);
            ground = std::min({ground, z1, z2});
        }
        for (auto side : {std::make_pair(&lx, &lz), std::make_pair(&rx, &rz)})
            for (int k = 0; k < a->frameCount; ++k)
                if ((*side.second)[k] < ground + 0.3f && (*side.second)[k + 1] < ground + 0.3f)
                    speeds.push_back(((*side.first)[k] - (*side.first)[k + 1]) / float(a->frameTime));
        ASSERT_GE(speeds.size(), 4u);
        std::sort(speeds.begin(), speeds.end());
        float median = speeds[speeds.size() / 2];
        float want = w.unitsPerTick / kTick;
        EXPECT_NEAR(median, want, want * 0.35f) << "planted foot moves back at " << median * kTick << " per tick";
        c.Release();
    }
}

// The sniper looks along facing + 6 (its right) when two thirds of the look-around are
// left and along facing + 2 when one third is left: the head's forward turns that way.
TEST_F(CharacterData, TheSniperLooksRightThenLeftAtTheThirds) {
    Character c;
    characters_fixture::LoadAsKind(c, KindNamed("sniper"));
    Animation* a = animationLibrary.Load("sniper_perekrest.anm");
    auto yaw = [&](float ms) {
        characters_fixture::PoseAt(c, a, ms, 0);
        Vector3 eyes = (c.bonePositions[c.adjustBones[0]] + c.bonePositions[c.adjustBones[1]]) * 0.5f;
        Vector3 d = eyes - c.bonePositions[c.adjustBones[2]];
        return std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    };
    const float L = float(a->length);
    EXPECT_LT(yaw(L / 3 - 200), -45.0f);
    EXPECT_GT(yaw(2 * L / 3 - 200), 45.0f);
    EXPECT_NEAR(yaw(0), 0.0f, 10.0f);
    c.Release();
}

// The head frames are the ones the game turns: the sniper's turn about the head's x and the
// dlinnyi's turn about the head's y by -a both look to the left for a positive a.
TEST_F(CharacterData, HeadAdjustmentsTurnTheHeadsTowardTheHero) {
    struct Case {
        const char* kind;
        const char* animation;
        bool aboutX;
    };
    for (Case k : {Case{"sniper", "sniper_pause.anm", true}, Case{"dlinnyi", "dlinnyi_pause.anm", false}}) {
        SCOPED_TRACE(k.kind);
        Character c;
        characters_fixture::LoadAsKind(c, KindNamed(k.kind));
        Animation* a = animationLibrary.Load(k.animation);
        auto look = [&](float angle) {
            c.boneAdjust[2] = Matrix();
            if (k.aboutX) {
                c.boneAdjust[2].RotateX(angle);
            } else {
                c.boneAdjust[2].RotateY(-angle);
            }
            characters_fixture::PoseAt(c, a, 0, 0);
            Vector3 eyes = (c.bonePositions[c.adjustBones[0]] + c.bonePositions[c.adjustBones[1]]) * 0.5f;
            Vector3 d = eyes - c.bonePositions[c.adjustBones[2]];
            return std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
        };
        float rest = look(0);
        EXPECT_NEAR(look(50) - rest, 50.0f, 8.0f);
        EXPECT_NEAR(look(-50) - rest, -50.0f, 8.0f);
        c.Release();
    }
}

// The hat the invisible hero wears sits upright on his head, and his ponytail, turned by
// -40 about z as the game does then, stays under its brim.
TEST_F(CharacterData, TheHatSitsOnTheHeadAndThePonytailTucksUnderIt) {
    Character c;
    characters_fixture::LoadAsKind(c, KindNamed("glavnyi"));
    const int nub = c.FindBone("glavnyi HeadNub"), tail = c.FindBone("glavnyi Ponytail1");
    ASSERT_GE(nub, 0);
    ASSERT_GE(tail, 0);
    Animation* a = animationLibrary.Load("stand.anm");
    characters_fixture::PoseAt(c, a, 0, 0);
    // The hat's placement as the hero draws it, from its own frame to the model.
    // a then b, for row vectors (the product operator takes its argument as the left factor).
    auto then = [](const Matrix& a, const Matrix& b) { return b * a; };
    Matrix rx, ry, shift;
    rx.RotateX(12);
    ry.RotateY(90);
    shift.m42 = -0.6f;
    Matrix hat = then(then(then(rx, ry), shift), c.boneMatrices[nub]);
    Vector3 base = Vector3(0, 0, 0).TransformPoint(hat) + c.bonePositions[nub];
    Vector3 up = Vector3(0, 0, 1).TransformPoint(hat) - Vector3(0, 0, 0).TransformPoint(hat);
    EXPECT_GT(up.z, 0.9f) << "the hat does not point up";
    float headTop = -1e9f;
    for (int v : VerticesOf(c, {c.adjustBones[2]})) headTop = std::max(headTop, c.skinnedPositions[v].z);
    EXPECT_NEAR(base.z, headTop - 0.6f, 0.8f) << "the brim is not on the crown";
    EXPECT_NEAR(std::hypot(base.x, base.y), 0.6f, 0.8f);

    std::set<int> tailBones = {tail};
    for (int k = 0; k < c.skinMesh->bones[tail].childCount; ++k) tailBones.insert(c.skinMesh->bones[tail].children[k]);
    std::vector<int> tailVertices = VerticesOf(c, tailBones);
    ASSERT_FALSE(tailVertices.empty());
    auto highest = [&]() {
        float z = -1e9f;
        for (int v : tailVertices) z = std::max(z, c.skinnedPositions[v].z);
        return z;
    };
    EXPECT_GT(highest(), base.z) << "the ponytail should stand up out of the hair";
    c.boneAdjust[3] = Matrix();
    c.boneAdjust[3].RotateZ(-40);
    c.extraBone = tail;
    characters_fixture::PoseAt(c, a, 0, 0);
    EXPECT_LT(highest(), base.z) << "tucked, the ponytail still reaches above the brim";
    c.Release();
}

// The deaths end lying still: the body is frozen near the clip's end, and the last key
// blends back toward the first, so the last stretch holds one pose on the ground.
TEST_F(CharacterData, DeathsEndLyingStill) {
    Character c;
    characters_fixture::LoadAsKind(c, KindNamed("glavnyi"));
    for (const char* name : {"death.anm", "death2.anm"}) {
        Animation* a = animationLibrary.Load(name);
        for (float share : {0.7f, 0.9f}) {
            characters_fixture::PoseAt(c, a, share * float(a->length), 0);
            // The neck, 7 up while he stands, is down by the ground.
            EXPECT_LT(c.bonePositions[c.adjustBones[2]].z, 3.5f) << name << " at " << share;
        }
    }
    c.Release();
}

// Each blow is out in front on the tick the game strikes it (the clip runs 200 ms behind
// the state, after its fade) and drawn back where the Part swings it: the bugai's two kicks,
// the hero's kick and the vilka's bite.
TEST_F(CharacterData, BlowsAreOutInFrontWhenTheGameStrikes) {
    struct Blow {
        const char* kind;
        const char* animation;
        std::vector<const char*> bones;  // what strikes
        std::vector<float> strikes;      // shares of the state elapsed
        float reach;                     // ahead of the position at least
        std::vector<float> drawnBack;    // shares at which it is behind `back`
        float back;
    };
    const Blow blows[] = {
        {"bugai", "bugai_ataka.anm", {"bugai L Foot", "bugai R Foot"}, {0.3f, 0.7f}, 5.5f, {0.2f, 0.6f}, 3.0f},
        {"glavnyi", "pinok.anm", {"glavnyi R Foot"}, {0.6f}, 4.0f, {0.45f}, 2.5f},
        {"vilka", "vilka_ataka.anm", {"vilka Jaw"}, {0.8f}, 5.5f, {0.55f}, 4.5f},
    };
    for (const Blow& blow : blows) {
        SCOPED_TRACE(blow.animation);
        Character c;
        characters_fixture::LoadAsKind(c, KindNamed(blow.kind));
        Animation* a = animationLibrary.Load(blow.animation);
        std::set<int> bones;
        for (const char* name : blow.bones) {
            ASSERT_GE(c.FindBone(name), 0) << name;
            bones.insert(c.FindBone(name));
        }
        std::vector<int> vertices = VerticesOf(c, bones);
        auto reach = [&](float elapsedShare) {
            characters_fixture::PoseAt(c, a, std::max(0.0f, elapsedShare * float(a->length) - 200), 0);
            float x = -1e9f;
            for (int v : vertices) x = std::max(x, characters_fixture::Drawn(c, c.skinnedPositions[v]).x);
            return x;
        };
        for (float at : blow.strikes) EXPECT_GT(reach(at), blow.reach) << "strike at " << at;
        for (float at : blow.drawnBack) EXPECT_LT(reach(at), blow.back) << "drawn back at " << at;
        c.Release();
    }
}

// The hero's animations stay on the cells the game keeps free for them: his own 2 x 2
// block (5 units each way from his corner), the two cells ahead for the lunging
// exercises, the border behind and to his left for the second dance (played facing +y:
// the cells at -x and -y of his block), the neighbour corner he falls toward for the
// deaths. Measured facing +x, a little slack for hands and feet.
TEST_F(CharacterData, TheHeroKeepsToTheCellsLeftFreeForHim) {
    struct Room {
        const char* animation;
        float backX, aheadX, rightY, leftY;
    };
    const float own = 7.0f, more = 11.0f;
    const std::set<std::string> special = {"zaryadka2.anm", "dance2.anm", "death.anm", "death2.anm"};
    std::vector<Room> rooms = {{"zaryadka2.anm", own, more, own, own},
                               {"dance2.anm", more, own, own, more},
                               {"death.anm", own, more + 1, own, own},
                               {"death2.anm", own, own, own, more + 1}};
    for (const std::string& name : KindNamed("glavnyi").animations)
        if (!special.count(name) && name != "glavnyi_sintezator.anm" && name != "history.anm")
            rooms.push_back({nullptr, own, own, own, own});
    Character c;
    characters_fixture::LoadAsKind(c, KindNamed("glavnyi"));
    // The ponytail is hair: it may swing over a neighbour cell.
    const int tail = c.FindBone("glavnyi Ponytail1");
    std::set<int> tailBones = {tail};
    for (int k = 0; k < c.skinMesh->bones[tail].childCount; ++k) tailBones.insert(c.skinMesh->bones[tail].children[k]);
    std::vector<int> tailList = VerticesOf(c, tailBones);
    std::set<int> hair(tailList.begin(), tailList.end());
    size_t plain = 0;
    std::vector<std::string> plainNames;
    for (const std::string& name : KindNamed("glavnyi").animations)
        if (!special.count(name) && name != "glavnyi_sintezator.anm" && name != "history.anm") plainNames.push_back(name);
    for (const Room& r : rooms) {
        std::string name = r.animation ? r.animation : plainNames[plain++];
        Animation* a = animationLibrary.Load(name.c_str());
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (int k = 0; k < a->frameCount; ++k) {
            characters_fixture::PoseAt(c, a, float(k * a->frameTime), 0);
            std::vector<Vector3> drawn = DrawnVertices(c);
            for (size_t v = 0; v < drawn.size(); ++v) {
                if (hair.count(int(v))) continue;
                const Vector3& p = drawn[v];
                lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
                lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
            }
        }
        EXPECT_GE(lo[0], -r.backX) << name << " reaches back";
        EXPECT_LE(hi[0], r.aheadX) << name << " reaches ahead";
        EXPECT_GE(lo[1], -r.rightY) << name << " reaches right";
        EXPECT_LE(hi[1], r.leftY) << name << " reaches left";
    }
    c.Release();
}

// In the menu the hero stands at the origin with heading 120 before the keyboard at
// (-2.5, 3, 0) turned by 210: through the whole clip his hands are on the board and the
// rest of him stays out of it.
TEST_F(CharacterData, TheHeroPlaysTheSynthesizerWithoutWalkingIntoIt) {
    ASSERT_NE(fileCache.Find("sintezator.cgo"), nullptr);
    auto* synth = static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad("sintezator.cgo"));
    ASSERT_NE(synth, nullptr);
    StaticMesh* board = nullptr;
    for (int i = 0; i < synth->meshCount; ++i)
        if (std::strncmp(synth->meshes[i]->name, "sintezator.", 11) == 0) board = synth->meshes[i];
    ASSERT_NE(board, nullptr) << synth->meshes[0]->name;
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (int v = 0; v < board->vertexCount; ++v) {
        Vector3 p = board->vertices[v].position.TransformPoint(board->local);
        lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // From the world into the synthesizer's own frame.
    auto toSynth = [](const Vector3& p) {
        Vector3 d = p - Vector3(-2.5f, 3.0f, 0);
        float c = std::cos(-210.0f * 3.14159265f / 180), s = std::sin(-210.0f * 3.14159265f / 180);
        return Vector3(d.x * c - d.y * s, d.x * s + d.y * c, d.z);
    };

    Character c;
    c.Load("pups.chr");
    Animation* a = animationLibrary.Load("glavnyi_sintezator.anm");
    const int foreL = c.FindBone("glavnyi L Forearm"), foreR = c.FindBone("glavnyi R Forearm");
    std::vector<int> hands = VerticesOf(c, {foreL, foreR});
    std::set<int> handSet(hands.begin(), hands.end());
    for (int k = 0; k < a->frameCount; ++k) {
        characters_fixture::PoseAt(c, a, float(k * a->frameTime), 120);
        for (int fore : {foreL, foreR}) {
            // The hand: the forearm's vertex farthest from the elbow.
            Vector3 tip;
            float far = -1;
            for (int v : VerticesOf(c, {fore})) {
                float d = (c.skinnedPositions[v] - c.bonePositions[fore]).Length();
                if (d > far) far = d, tip = c.skinnedPositions[v];
            }
            Vector3 q = toSynth(characters_fixture::Drawn(c, tip));
            EXPECT_TRUE(q.x > lo.x && q.x < hi.x && q.y > lo.y - 0.3f && q.y < hi.y + 0.3f) << "key " << k;
            EXPECT_GT(q.z, lo.z) << "key " << k;
            EXPECT_LT(q.z, hi.z + 1.5f) << "key " << k;
        }
        int inside = 0;
        for (int v = 0; v < c.skinMesh->vertexCount; ++v) {
            if (handSet.count(v)) continue;
            Vector3 q = toSynth(characters_fixture::Drawn(c, c.skinnedPositions[v]));
            inside += q.x > lo.x && q.x < hi.x && q.y > lo.y && q.y < hi.y && q.z > lo.z && q.z < hi.z;
        }
        EXPECT_EQ(inside, 0) << "key " << k;
    }
    c.Release();
}

}  // namespace
