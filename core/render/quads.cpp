// Quads drawn from memory and the mesh-instance queue.
#include "core/render/quads.h"

#include "core/app/app.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/resources/texture_cache.h"

// Each quad call overwrites its layout's array from index 0, so the contents last only until the
// next call that uses the same layout.
LitTexVertex litQuadVertices[6];
TexVertex texQuadVertices[6];
ColorTexVertex colorQuadVertices[6];

// Matrices lie here in queue order across all batches; a batch holds only indexes into this array,
// so neither can be reordered or emptied alone.
Matrix instanceMatrices[kMaxMeshInstances];
int instanceCount = 0;
MeshBatch batches[kMaxMeshBatches];
int batchCount = 0;

namespace {

// The texture coordinates of the quads that take none: they rely on wrap addressing.
const Vector2 kFlippedUv[4] = {Vector2(0, 0), Vector2(0, -1), Vector2(-1, -1), Vector2(-1, 0)};
// Corner order of the two triangles (p0, p1, p2) and (p0, p2, p3).
const int kListCorners[6] = {0, 1, 2, 0, 2, 3};

// Spreads four corners over six vertices: corners 0 and 2 are written twice because the two
// triangles share that diagonal.
void DrawTexList(const Vector3* p, const Vector2* uv) {
  for (int i = 0; i < 6; ++i) {
    texQuadVertices[i].position = p[kListCorners[i]];
    texQuadVertices[i].uv = uv[kListCorners[i]];
  }
  DrawUserPrimitives(texQuadVertices, 2, TexVertex::kFormat, D3DPT_TRIANGLELIST);
}

void DrawColorList(const Vector3* p, const Vector2* uv, const Color* c) {
  for (int i = 0; i < 6; ++i) {
    colorQuadVertices[i].position = p[kListCorners[i]];
    colorQuadVertices[i].diffuse = c[kListCorners[i]];
    colorQuadVertices[i].uv = uv[kListCorners[i]];
  }
  DrawUserPrimitives(colorQuadVertices, 2, ColorTexVertex::kFormat, D3DPT_TRIANGLELIST);
}

}  // namespace

void DrawTexturedQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  const Vector3 p[4] = {p0, p1, p2, p3};
  DrawTexList(p, kFlippedUv);
}

void DrawTexturedQuadUv(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                        const Vector2& uv0, const Vector2& uv1, const Vector2& uv2,
                        const Vector2& uv3) {
  const Vector3 p[4] = {p0, p1, p2, p3};
  const Vector2 uv[4] = {uv0, uv1, uv2, uv3};
  DrawTexList(p, uv);
}

void DrawLitQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                 const Vector3& n0, const Vector3& n1, const Vector3& n2, const Vector3& n3) {
  const Vector3 p[4] = {p0, p1, p2, p3};
  const Vector3 n[4] = {n0, n1, n2, n3};
  for (int i = 0; i < 6; ++i) {
    litQuadVertices[i].position = p[kListCorners[i]];
    litQuadVertices[i].normal = n[kListCorners[i]];
    litQuadVertices[i].uv = kFlippedUv[kListCorners[i]];
  }
  DrawUserPrimitives(litQuadVertices, 2, LitTexVertex::kFormat, D3DPT_TRIANGLELIST);
}

void DrawColoredQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                     Color colour) {
  const Vector3 p[4] = {p0, p1, p2, p3};
  // These coordinates run from 0 to 1, not 0 to -1 as in kFlippedUv. A quarter of the way along an
  // edge this samples 0.25, while -0.25 wraps to 0.75, so the image is mirrored on both axes
  // compared with the other quads.
  const Vector2 uv[4] = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
  const Color c[4] = {colour, colour, colour, colour};
  DrawColorList(p, uv, c);
}

void DrawColoredQuadCorners(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                            const Vector3& p3, Color c0, Color c1, Color c2, Color c3) {
  const Vector3 p[4] = {p0, p1, p2, p3};
  const Color c[4] = {c0, c1, c2, c3};
  DrawColorList(p, kFlippedUv, c);
}

void DrawColoredQuadUv(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                       const Vector2& uv0, const Vector2& uv1, const Vector2& uv2,
                       const Vector2& uv3, Color c0, Color c1, Color c2, Color c3) {
  const Vector3 p[4] = {p0, p1, p2, p3};
  const Vector2 uv[4] = {uv0, uv1, uv2, uv3};
  const Color c[4] = {c0, c1, c2, c3};
  DrawColorList(p, uv, c);
}

void DrawColoredQuadStrip(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                          const Vector3& p3, const Vector2& uv0, const Vector2& uv1,
                          const Vector2& uv2, const Vector2& uv3, Color colour) {
  // The strip's triangles are (p1, p2, p0) and, with the swapped winding of every second strip
  // triangle, (p2, p3, p0). These are the list's two triangles with the same facing, so culling
  // treats both forms alike. The uv array must follow the same order.
  const Vector3 p[4] = {p1, p2, p0, p3};
  const Vector2 uv[4] = {uv1, uv2, uv0, uv3};
  for (int i = 0; i < 4; ++i) {
    colorQuadVertices[i].position = p[i];
    colorQuadVertices[i].diffuse = colour;
    colorQuadVertices[i].uv = uv[i];
  }
  DrawUserPrimitives(colorQuadVertices, 2, ColorTexVertex::kFormat, D3DPT_TRIANGLESTRIP);
}

void DrawBillboard(const Vector3& position, float size, const Matrix& view) {
  DrawBillboardRect(position, size, size, view);
}

void DrawBillboardRect(const Vector3& position, float width, float height, const Matrix& view) {
  // Half extents go to each side of the centre, so width and height are full sizes: a width of 2
  // reaches one right axis to the left and one to the right.
  Vector3 r = view.GetRightAxis() * (width / 2);
  Vector3 u = view.GetUpAxis() * (height / 2);
  DrawTexturedQuad(position - r - u, position - r + u, position + r + u, position + r - u);
}

void DrawBeam(const Vector3& from, const Vector3& to, float width, Color colour) {
  // The cross product is perpendicular to both the beam and the viewing axis, which turns the flat
  // quad towards the camera. The axis comes from the global viewMatrix, so that must hold the
  // current camera before the call.
  Vector3 side = (from - to).Cross(-viewMatrix.GetLookAxis());
  side.Normalize();
  // The whole width goes to each side of the line, so a width of 0.5 gives a beam 1 unit across.
  side *= width;
  DrawColoredQuad(to - side, to + side, from + side, from - side, colour);
}

int QueueMeshInstance(StaticMesh* mesh, TextureEntry* texture, const Matrix& world) {
  // A null mesh also gives 0. This keeps null out of the batches, so the flush can use batch.mesh
  // unchecked; a null texture is accepted and handled there.
  if (!mesh || instanceCount >= kMaxMeshInstances || batchCount >= kMaxMeshBatches) return 0;
  // The batch of this pair that still has room; a pair queued more than a batch holds
  // continues in a further batch.
  MeshBatch* batch = nullptr;
  // For 300 instances of one pair, the first 256 fill one batch and the other 44 go to a second,
  // because a full batch no longer matches.
  for (int i = 0; i < batchCount; ++i) {
    if (batches[i].mesh == mesh && batches[i].texture == texture &&
        batches[i].count < kMaxBatchInstances) {
      batch = &batches[i];
      break;
    }
  }
  if (!batch) {
    if (batchCount >= kMaxMeshBatches) return 0;
    batch = &batches[batchCount++];
    batch->mesh = mesh;
    batch->texture = texture;
    // Slots are reused after a flush, which resets only the counters, so the old count must be
    // cleared here.
    batch->count = 0;
  }
  instanceMatrices[instanceCount] = world;
  // The index is at most 510 and fits 16 bits. It must be stored before instanceCount grows, since
  // it names the matrix just written.
  batch->instance[batch->count++] = static_cast<uint16_t>(instanceCount);
  return ++instanceCount;
}

// Batches are drawn in the order they were first queued. The mesh and texture pointers are read
// only now, so both objects must live from queueing until this call. On return, culling is CCW,
// alpha test and blending are off, and the world transform is that of the last instance drawn.
void FlushMeshInstances() {
  SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  for (int b = 0; b < batchCount; ++b) {
    MeshBatch& batch = batches[b];
    StaticMesh* mesh = batch.mesh;
    unsigned char alphaTest = batch.texture ? batch.texture->alphaTest : 0;
    BindTexture(batch.texture);
    // Stage 0 then takes generated camera-space reflection vectors in place of the mesh's own
    // texture coordinates, until the end of the batch selects coordinate set 0 again.
    if (mesh->reflective)
      d3dDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX,
                                      D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    if (mesh->doubleSided) SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest ? TRUE : FALSE);
    // An alpha-tested texture turns culling off even for a mesh that is not double-sided, so this
    // must come after the doubleSided choice.
    if (alphaTest) {
      SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      // With a source alpha of 0.25, the normal pass gives 0.25 source + 0.75 destination; the
      // shadow pass adds the source at full strength, still over 0.75 destination.
      SetRenderState(D3DRS_SRCBLEND, shadowPassActive ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    // A mesh whose buffers could not be made is not drawn.
    if (mesh->vertexBuffer && (!mesh->indexed || mesh->indexBuffer)) {
      // Buffers and vertex format are set once per batch; only the world matrix changes between
      // its instances.
      d3dDevice->SetStreamSource(0, mesh->vertexBuffer, mesh->stride);
      d3dDevice->SetVertexShader(mesh->vertexFormat);
      if (mesh->indexed) d3dDevice->SetIndices(mesh->indexBuffer, 0);
      for (int i = 0; i < batch.count; ++i) {
        SetWorldTransform(&instanceMatrices[batch.instance[i]]);
        if (mesh->indexed)
          d3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, mesh->vertexCount, 0,
                                          mesh->faceCount);
        else
          d3dDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, mesh->faceCount);
        triangleCount += mesh->faceCount;
      }
    }
    // Undoes this batch's states so that the next one starts from the same base; a double-sided
    // mesh would otherwise leave culling off for its successors.
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (mesh->reflective) d3dDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  }
  SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  instanceCount = 0;
  batchCount = 0;
}
