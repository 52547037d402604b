// The most an X mesh file may hold for the mesh loaders to read it (CanonicalXMesh refuses a file
// past any of them, with the limit it passed). The mesh library and both loaders do work that
// grows faster than what they read (every material of a mesh's list walks all its faces, every
// bone is matched with the frames, every face with the bones' sets), and a compressed file holds
// far more than its size, so what a file may hold is bounded whatever its size. Each limit is
// far above what the data set's meshes hold, and the worst file within all of them loads in
// about a second in either loader.
#pragma once

#include <cstdint>

namespace kit {

// Frames in the whole file.
inline constexpr uint32_t kXMeshMaxFrames = 1024;
// Meshes in the whole file.
inline constexpr uint32_t kXMeshMaxMeshes = 256;
// Materials of one mesh's material list (after references are resolved; each is written once
// and only when a face uses it).
inline constexpr uint32_t kXMeshMaxMaterialsPerMesh = 64;
// Materials in the whole file: the top-level ones and those of every mesh's list.
inline constexpr uint32_t kXMeshMaxMaterials = 1024;
// Bones (SkinWeights) of one mesh.
inline constexpr uint32_t kXMeshMaxBonesPerMesh = 64;
// Faces of one mesh.
inline constexpr uint32_t kXMeshMaxFaces = 65536;
// Vertices of one mesh.
inline constexpr uint32_t kXMeshMaxVertices = 65536;
// Corners of one face.
inline constexpr uint32_t kXMeshMaxCornersPerFace = 64;
// Face corners of every mesh of the file together.
inline constexpr uint32_t kXMeshMaxFaceCorners = 262144;

}  // namespace kit
