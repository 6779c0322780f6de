/*
 * Fixed tables of asset names, plus level-model sizes in cells, that content checks can walk
 * through. Each function builds a fresh vector by value and shares no state, so callers may sort
 * or trim their copy. Pictures and loose meshes are spelled as full file names with extensions,
 * while models are bare names. Each footprint reuses a bare name from the model list, so renaming
 * a model means changing both tables.
 */
#include "tests/content/content_list.h"

#include <cstdio>

namespace content_list {

std::vector<std::string> Pictures() {
    std::vector<std::string> p = {"white.jpg",       "flare.jpg",        "iconmain.tga",     "iconbatary.tga",
                                  "iconkey.tga",     "icontablo.tga",    "iconshorty.tga",   "iconsniper.tga",
                                  "icondlinny.tga",  "iconbugay.tga",    "iconbomb1.tga",    "bomb_sphere0.jpg",
                                  "bomb_sphere1.jpg", "bomb_sphere2.jpg", "exploflare.jpg",  "water.jpg",
                                  "kuvshinka.tga",   "exploanim.tga",    "dirt01.jpg",       "dirt02.jpg",
                                  "dirt03.jpg",      "font.tga",         "podsvet.jpg",      "menutex.tga",
                                  "vantlogo.jpg",    "vantoria.jpg",     "menulogo.tga",     "hat.jpg"};
    // Adds 22 numbered names to the 28 above, 50 in all; the plain water.jpg in the list is a
    // separate entry.
    for (int i = 1; i <= 22; ++i) {
        char n[32];
        // The format switches at 10 to keep two digits: 9 gives water09.jpg and 10 gives
        // water10.jpg. The longest result is 11 characters and a terminator, well inside the
        // 32-byte buffer.
        std::snprintf(n, sizeof n, i < 10 ? "water0%i.jpg" : "water%i.jpg", i);
        p.push_back(n);
    }
    return p;
}

std::vector<std::string> Models() {
    // Order matters here: the last two entries stand outside the loader's sequence, so a new
    // template belongs at its loading position, before "bomb".
    return {"stone01", "stone01a", "stone02", "stone02a", "stone03", "stone03a", "box", "metalbox", "buket",
            "palm1", "palm2", "flower", "grass1", "paporotnik1", "paporotnik2", "kust01", "oduvan1", "oduvan2",
            "paling01", "paling02", "paling01_bok", "paling02_bok", "paling_stolb", "zabor01", "zabor01_bok",
            "zabor02", "zabor02_bok", "zabor03", "zabor03_bok", "zabor04", "zabor04_bok", "kirpich_base",
            "kirpich_base_opt", "kirpich_bashnya", "penek1", "penek2", "penek3", "tree1", "tree2", "tree1dry",
            "tree2dry", "bochka", "vorota", "zamok", "reshetka", "reshetka_bok", "key", "exit", "lazer", "mirror",
            "bottom0", "bottom1", "bottom2", "bottom3", "bottom1a", "bottom2a", "bottom3a", "bomb2", "batareyka",
            "tablo", "strelka", "bonus_life", "bonus_life05", "bonus_life025", "bonus_ananas", "bonus_clock",
            "bonus_nevidimka", "bomb", "sintezator"};
}

std::vector<std::string> LooseMeshes() {
    return {"kuvshinka_cvetok.msh", "kuvshinka_list.msh", "nevidimka.msh", "key.msh", "budilnik_zvonok.msh"};
}

// Covers only part of the model list: bonuses, the key and the dry trees, for example, have no
// entry, so a lookup by model name must allow for a miss.
std::vector<Footprint> Footprints() {
    // Sizes count cells, not units: exit at 4 x 4 spans 20 x 20 units, and vorota at 2 x 1 spans
    // 10 x 5. Plants at the end carry false, so their 1 x 1 is not a bound they must stay inside.
    return {{"stone01", 2, 2, true},        {"stone01a", 1, 1, true},     {"stone02", 2, 2, true},
            {"stone02a", 1, 1, true},       {"stone03", 2, 2, true},      {"stone03a", 1, 1, true},
            {"box", 2, 2, true},            {"metalbox", 2, 2, true},     {"bochka", 2, 2, true},
            {"mirror", 2, 2, true},         {"lazer", 2, 2, true},        {"exit", 4, 4, true},
            {"vorota", 2, 1, true},         {"zamok", 4, 1, true},        {"kirpich_base", 1, 1, true},
            {"kirpich_base_opt", 1, 1, true}, {"kirpich_bashnya", 1, 1, true}, {"paling01", 1, 1, true},
            {"paling02", 1, 1, true},       {"paling01_bok", 1, 1, true}, {"paling02_bok", 1, 1, true},
            {"paling_stolb", 1, 1, true},   {"zabor01", 1, 1, true},      {"zabor02", 1, 1, true},
            {"zabor03", 1, 1, true},        {"zabor04", 1, 1, true},      {"zabor01_bok", 1, 1, true},
            {"zabor02_bok", 1, 1, true},    {"zabor03_bok", 1, 1, true},  {"zabor04_bok", 1, 1, true},
            {"reshetka", 1, 1, true},       {"reshetka_bok", 1, 1, true}, {"tablo", 1, 1, true},
            {"strelka", 1, 1, true},        {"penek1", 1, 1, true},       {"penek2", 1, 1, true},
            {"penek3", 1, 1, true},         {"bottom0", 1, 1, true},      {"bottom1", 1, 1, true},
            {"bottom2", 1, 1, true},        {"bottom3", 1, 1, true},      {"bottom1a", 1, 1, true},
            {"bottom2a", 1, 1, true},       {"bottom3a", 1, 1, true},     {"kust01", 1, 1, false},
            {"tree1", 1, 1, false},         {"tree2", 1, 1, false},       {"palm1", 1, 1, false},
            {"flower", 1, 1, false},        {"grass1", 1, 1, false}};
}

}  // namespace content_list
