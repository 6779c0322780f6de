// The characters step: every character's skin mesh, .chr and picture, and every animation
// the game loads, checked against its skeleton before it is written.
#include <cstdio>

#include "content/characters/characters.h"
#include "content/formats/image.h"
#include "content/tool/registry.h"
#include "core/assets/skin_format.h"

namespace content::chars {

namespace {

// Goes on past a broken rule and prints each one it finds, so a single run lists everything wrong
// with a character instead of only the first problem.
bool Check(const CharacterSet& c) {
    const Rig& r = c.rig;
    bool ok = true;
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "characters: %s: %s\n", c.chrName.c_str(), what);
        ok = false;
    };
    if (r.bones.empty() || r.bones[0].parent != -1 || Length(r.bones[0].position) != 0.0f)
        fail("the root bone must be the first and sit at the origin");
    for (size_t b = 0; b < r.bones.size(); ++b) {
        if (r.bones[b].children.size() > size_t(skin_format::kMaxChildren)) fail("a bone has more than five children");
        if (r.bones[b].name.size() >= skin_format::kBoneNameSize) fail("a bone name is too long");
        // Bones must be listed parents first, so code that walks them by index meets a parent
        // before its children: bone 3 may hang from 0, 1 or 2, but not from itself or from bone 4.
        if (b > 0 && (r.bones[b].parent < 0 || r.bones[b].parent >= int(b))) fail("a bone comes before its parent");
    }
    if (r.vertices.size() > size_t(skin_format::kMaxRenderVertices)) fail("too many vertices");
    for (const SkinVert& v : r.vertices) {
        float sum = 0;
        for (const Influence& in : v.influences) sum += in.weight;
        // Float sums are seldom exact, so a thousandth either way passes. Weights of 0.33, 0.33
        // and 0.33 sum to 0.99 and are refused.
        if (sum < 0.999f || sum > 1.001f) fail("weights do not sum to 1");
    }
    if (c.skinName.size() >= 32) fail("skin name too long");
    return ok;
}

// Stops at the first character or clip that cannot be written. Whatever was archived before that
// stays in `out`, so the caller has to go by the result to know whether the set is complete.
bool MakeCharacters(ContentOutput& out) {
    for (CharacterSet& c : AllCharacters()) {
        if (!Check(c)) return false;
        Bytes skin = EncodeSkin(c.rig);
        if (skin.empty()) return false;
        out.Archive("characters.dat", c.chrName, EncodeChr(c.skinName, c.textureName));
        out.Archive("characters.dat", c.skinName, std::move(skin));
        out.Archive("textures.dat", c.textureName, EncodeJpeg(c.picture, 90));
        for (const Clip& clip : c.clips) {
            Bytes anm = EncodeAnm(c.rig, clip);
            if (anm.empty() || clip.name.size() >= 32) {
                std::fprintf(stderr, "characters: cannot write %s\n", clip.name.c_str());
                return false;
            }
            out.Archive("animations.dat", clip.name, std::move(anm));
        }
    }
    return true;
}

}  // namespace

RG_CONTENT_STEP(30, "characters", MakeCharacters);

}  // namespace content::chars
