// Pickups: the level objects the hero collects by walking over them (keys, batteries, bomb
// packs, the clock, three lives, the pineapple, the invisibility potion). Here they get
// their idle animation: each kind spins, tilts and bobs in its own way, and a bomb pack is
// drawn as four glowing bomb spheres. What a pickup gives is the hero's business. The
// menu's bonus showcase draws nine of them with the same operations.
//
// Threads: frame code only (Update, Render, DrawBombSphere on the main thread). BuildShadow
// runs while a level loads (its draws come before the streams are reset for play) or when
// the menu sets up its showcase.
#pragma once

#include "world/objects/level_object.h"

struct TextureEntry;

class PickupObject : public LevelObject {
public:
    // The idle animation: the world matrix by kind, then swayTimer += frame time.
    void Update() override;
    // spinClock += frame time; a bomb pack draws its four spheres, any other the model.
    void Render() override;
    // Bakes nothing: draws spinClock = RandomSigned(1000), then spinPhase = RandomInt(360).
    void BuildShadow() override;
    // One sphere of this bomb pack (map character `kind`) centred at `centre`.
    void DrawBombSphere(const Vector3& centre, int kind);

    float spinPhase = 0.0f;  // degrees, so pickups of one kind turn out of step
    float spinClock = 0.0f;  // ms, drives the pack spheres' wobble and glow
};

// The three sphere pictures again, in the order "bomb_sphere0.jpg", "bomb_sphere1.jpg",
// "bomb_sphere2.jpg" (required).
extern TextureEntry* pickupBombTextures[3];
void LoadPickupBombTextures();

// Makes a pickup for the loader.
struct LevelPlacement;
LevelObject* MakePickupObject(const LevelPlacement& placement);
