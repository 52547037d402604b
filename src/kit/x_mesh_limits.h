// The most an X mesh file may hold for the mesh loaders to read it (CanonicalXMesh refuses a file
// past any of them, saying which). The mesh library and the loaders do work that grows faster
// than what they read (every material of a mesh's list walks all its faces, every bone goes
// through the vertices of every material, every frame is matched with the bones), and a
// compressed file holds far more than its size, so what a file may hold is bounded whatever its
// size.
//
// The data set's meshes (TD\seb, TD\procs, TD\TallowBrook) hold at most 45 KB, 4 frames, one mesh
// of 4 materials and 3 bones, 120 vertices, 60 triangles (180 corners) and 144 skin weights. The
// mesh library's sample X files hold at most 0.84 MB, 57 frames, 3 meshes, 3 materials, 37 bones
// in a mesh, 4,132 vertices, 6,656 triangles (19,968 corners), 6,780 skin weights, and no face of
// more than 3 corners. Each limit is far above the data set and several times the samples, and
// the worst file within all of them loads in about a second or less in either loader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// Bytes of the file, of what a compressed file inflates to, and of the canonical file it is
// rewritten as for the mesh library.
inline constexpr size_t kXMeshMaxBytes = size_t{8} << 20;
// Frames in the file.
inline constexpr uint32_t kXMeshMaxFrames = 1024;
// Meshes in the file.
inline constexpr uint32_t kXMeshMaxMeshes = 128;
// Materials of one mesh's material list, its own and those it refers to.
inline constexpr uint32_t kXMeshMaxMaterialsPerMesh = 64;
// Materials in the file: the top-level ones and those each list holds (a material several lists
// refer to is written in each).
inline constexpr uint32_t kXMeshMaxMaterials = 1024;
// Bones (SkinWeights) of one mesh.
inline constexpr uint32_t kXMeshMaxBonesPerMesh = 128;
// Skin weights of all the bones of the file.
inline constexpr uint32_t kXMeshMaxSkinWeights = 32768;
// Vertices of all the meshes of the file.
inline constexpr uint32_t kXMeshMaxVertices = 16384;
// Faces of all the meshes of the file.
inline constexpr uint32_t kXMeshMaxFaces = 8192;
// Corners of one face.
inline constexpr uint32_t kXMeshMaxCornersPerFace = 64;
// Face corners of all the meshes of the file.
inline constexpr uint32_t kXMeshMaxFaceCorners = 24576;

// Texels (decoded pixels) the textures of one model may take together: one 4096 x 4096 picture.
// The file check does not count them (a file names its textures; their pictures are other files,
// each of which may be small and legitimate: deflate packs 4096 x 4096 texels into some 73 KB),
// so the loaders count them from each texture file's header before decoding it, and a model
// whose textures would pass the bound loads with the rest of its materials untextured
// (kit/texture_texels.h). The data set's textures are 128 x 128 and 64 x 64.
inline constexpr uint64_t kXMeshMaxTextureTexels = uint64_t{4096} * 4096;

}  // namespace kit
