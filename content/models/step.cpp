// The models step: every model's meshes as .msh files and its description as a .cgo
// text, all into "geomobjs.dat".
#include <cstdio>
#include <map>

#include "content/models/models.h"
#include "content/pictures/pictures.h"
#include "content/tool/registry.h"

namespace content {

// Checks and archives the models in one pass, so a failed check returns false with earlier entries
// already handed to the output. Texture names are collected first, because a part may only use a
// known one. Each part is then encoded and looked up in a map shared by all models: a mesh name
// seen before must have identical bytes and is not archived again. A model with an empty name
// contributes its meshes but no .cgo text.
static bool MakeModels(ContentOutput& out) {
    std::vector<Model> models = AllModels();
    std::map<std::string, Bytes> written;
    std::map<std::string, bool> textures;
    for (auto& t : ModelTextures()) textures[t.name] = true;
    // Pictures painted by the pictures step under their own names.
    for (const char* n : {"bomb_sphere0.jpg", "kuvshinka.tga", "hat.jpg"}) textures[n] = true;
    for (const Model& m : models) {
        if (m.parts.size() > 8) {
            std::fprintf(stderr, "model %s has %zu meshes (at most 8)\n", m.name.c_str(), m.parts.size());
            return false;
        }
        std::vector<CgoMesh> list;
        for (const ModelPart& p : m.parts) {
            if (p.meshName.size() > 31 || p.texture.size() > 31) {
                std::fprintf(stderr, "name too long in %s: %s\n", m.name.c_str(), p.meshName.c_str());
                return false;
            }
            if (!textures.count(p.texture)) {
                std::fprintf(stderr, "model %s names an unknown texture %s\n", m.name.c_str(), p.texture.c_str());
                return false;
            }
            Bytes bytes = EncodeMsh(p.mesh);
            auto it = written.find(p.meshName);
            if (it != written.end()) {
                if (it->second != bytes) {
                    std::fprintf(stderr, "two different meshes are named %s\n", p.meshName.c_str());
                    return false;
                }
            } else {
                // The map takes its copy first, because the next statement moves the bytes away;
                // later parts with this name are compared against that copy.
                written[p.meshName] = bytes;
                out.Archive("geomobjs.dat", p.meshName, std::move(bytes));
            }
            list.push_back({p.meshName, p.texture});
        }
        if (!m.name.empty()) out.Archive("geomobjs.dat", m.name + ".cgo", EncodeCgo(list, m.bounds));
    }
    return true;
}

RG_CONTENT_STEP(20, "models", MakeModels);

}  // namespace content
