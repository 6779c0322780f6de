// Builds .msh file images for tests: header, positions, corner indices, corner uvs.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

struct MshFixture {
  bool smooth = true;
  float position[3] = {0, 0, 0};
  float rotation[3] = {0, 0, 0};
  std::vector<float> positions;  // 3 per vertex
  std::vector<int32_t> corners;  // 3 per triangle
  std::vector<float> uvs;        // 2 per corner, as stored (v upwards)

  void AddVertex(float x, float y, float z) { positions.insert(positions.end(), {x, y, z}); }
  void AddTriangle(int a, int b, int c, float ua, float va, float ub, float vb, float uc, float vc) {
    corners.insert(corners.end(), {a, b, c});
    uvs.insert(uvs.end(), {ua, va, ub, vb, uc, vc});
  }

  // The file image, with the counts as stored overridable to make malformed files.
  std::vector<unsigned char> Bytes(int32_t vertexCount = -1, int32_t faceCount = -1) const {
    if (vertexCount == -1) vertexCount = static_cast<int32_t>(positions.size() / 3);
    if (faceCount == -1) faceCount = static_cast<int32_t>(corners.size() / 3);
    std::vector<unsigned char> out(37, 0);
    out[0] = 'M';
    out[1] = 'S';
    out[2] = 'H';
    out[3] = smooth ? 1 : 0;
    std::memcpy(&out[4], position, 12);
    std::memcpy(&out[16], rotation, 12);
    std::memcpy(&out[29], &vertexCount, 4);
    std::memcpy(&out[33], &faceCount, 4);
    Append(out, positions.data(), positions.size() * 4);
    Append(out, corners.data(), corners.size() * 4);
    Append(out, uvs.data(), uvs.size() * 4);
    return out;
  }

  static void Append(std::vector<unsigned char>& out, const void* data, size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + bytes);
  }

  // A unit cube of 8 shared vertices and 12 triangles; each face maps its own part of the texture, so
  // the three faces meeting at a corner give it three different uvs.
  static MshFixture Cube(bool smooth = true) {
    MshFixture m;
    m.smooth = smooth;
    for (int i = 0; i < 8; ++i) m.AddVertex(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
    // Faces as quads (a, b, c, d), clockwise seen from outside: the front faces of a
    // device that culls counter-clockwise triangles.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Each face has its own strip of the texture (u offset by the face number).
    for (int k = 0; k < 6; ++k) {
      const auto& f = faces[k];
      const float u = static_cast<float>(k);
      m.AddTriangle(f[0], f[1], f[2], u, 0, u + 1, 0, u + 1, 1);
      m.AddTriangle(f[0], f[2], f[3], u, 0, u + 1, 1, u, 1);
    }
    return m;
  }
};
