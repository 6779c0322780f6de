// Skinned, skeletally animated models. A ".chr" file names a skin mesh and a
// texture; the character plays one animation at a time, cross-fades to another,
// turns smoothly toward a heading, and every rendered frame poses its skeleton,
// skins its vertices on the processor and writes them into its own vertex buffer.
//
// Tick code writes the position, velocity and animation and calls the blend and turn
// operations (under the simulation lock); drawing code calls Update and Render.
#pragma once

#include <cstdint>

#include "core/math/math.h"
#include "platform/d3d8/d3d8.h"

#include <cstddef>

struct Animation;
struct SkinMesh;
struct TextureEntry;

// Reads the two names of a ".chr" image: the skin-mesh name, which must end inside
// its 32 bytes, and the texture name after it, which must end inside the file and fit
// textureCapacity. False when either does not.
bool ReadChrNames(const unsigned char* bytes, size_t size, char* skinName, char* textureName,
                  size_t textureCapacity);

class Character {
public:
    static constexpr float kDefaultBlendMs = 200.0f;
    static constexpr float kDefaultTurnMs = 200.0f;
    static constexpr DWORD kVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    static constexpr UINT kVertexStride = 32;

    Character();
    // Releases what the character owns (vertex buffer and pose arrays).
    virtual ~Character();
    // A character owns its buffer and arrays: copying one would free them twice.
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    virtual void Think() {}
    // Loads the ".chr" and everything it names. A missing or malformed file stops the
    // program with the loading error. What an earlier load made is released first.
    virtual bool Load(const char* path);
    virtual void Update();
    virtual void Render();

    void Reset();
    void Release();
    int FindBone(const char* name) const;
    void BlendTo(Animation* target);
    void BlendToTimed(Animation* target, float ms);
    void TurnTo(float degrees);
    void TurnToTimed(float degrees, float ms);
    void FaceDirection(int f);
    void UpdateTurning();

    // The rotation of bone track t at the current clock, faded toward the blend
    // target's first key frame while a fade runs. A track the animation lacks is
    // the identity.
    Matrix SampleBone(int track) const;
    void UpdateBones(int bone, int parent);
    void ComputeNormals();

    // Fade progress as the tick sees it: BlendTo starts it, AdvanceFadeTick moves it
    // by one tick. The frame's own fade clock (blendElapsed) follows the frame time,
    // so tick code that must not depend on the frame rate asks this instead of
    // `blending`.
    void AdvanceFadeTick(float ms);
    bool FadeRunningForTick() const { return tickFadeElapsed < blendDuration; }
    // Ends any fade on both clocks at once (blending 0, both clocks at blendDuration), so
    // neither the frame nor the tick sees a fade left over from before a reset.
    void EndFade();

    Vector3 position;
    float heading = 0.0f;
    Matrix worldMatrix;
    Matrix modelMatrix;
    float health = 0.0f;
    float maxHealth = 0.0f;
    float lifeBarTimer = 0.0f;
    float height = 0.0f;
    Vector3 rootOffset;
    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    int32_t renderVertexCount = 0;
    const int32_t* renderToSkin = nullptr;  // the skin mesh's, not owned
    Vector3* skinnedPositions = nullptr;
    Vector3* skinnedNormals = nullptr;
    SkinMesh* skinMesh = nullptr;
    TextureEntry* texture = nullptr;
    Animation* animation = nullptr;
    Animation* blendTarget = nullptr;
    Vector3* bonePositions = nullptr;
    Matrix* boneMatrices = nullptr;
    float blendFactor = 0.0f;
    float frameFraction = 0.0f;
    int32_t frameIndex = 0;
    float clock = 0.0f;
    Matrix boneAdjust[4];
    int32_t adjustBones[4] = {-1, -1, -1, -1};  // L Eye, R Eye, Head, extraBone
    unsigned char blending = 0;
    unsigned char turning = 0;
    unsigned char culled = 0;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    Vector3 velocity;
    Vector3 drawPosition;
    float drawHeading = 0.0f;
    float targetHeading = 0.0f;
    float turnRate = 0.0f;
    int32_t facing = 0;
    float speedFactor = 1.0f;
    float tickFadeElapsed = 0.0f;

    int32_t& extraBone = adjustBones[3];  // the owner's own bone (the hero's ponytail)

private:
    // The skin mesh's influences and corners laid out at load time for the per-frame
    // loops, with the per-frame bone rows and face normals (defined in character.cpp).
    struct SkinLayout;

    bool HasPlayableAnimation() const;
    void SkinVertices();
    // ComputeNormals from the layout's padded copy of the posed positions.
    void NormalsFromPosed(SkinLayout& layout);
    void WriteVertexBuffer();
    // The layout of the current skin mesh, made again only when the mesh changed.
    SkinLayout* Layout();

    SkinLayout* skinLayout = nullptr;
};
