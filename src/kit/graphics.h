// Drawing into the 800x600 back buffer: draw state, images, image and shape drawing.
// Every draw obeys the clip rectangle, blend mode and brightness (kit/raster.h gives the
// formulas); a bad image handle draws nothing and returns -1.
#pragma once

#include <cstdint>

namespace kit {

using KitColor = uint32_t;

// 0x00RRGGBB of the low 8 bits of each channel. Valid before InitKit.
KitColor MakeColor(int r, int g, int b);

// Mode 0 none, 1 alpha, 2 additive, 3 subtractive, 10 alpha with inverted source colour,
// 11 multiply mixed by alpha; other modes draw as 0. param is clamped to 0..255.
int SetBlendMode(int mode, int param);
// Multiplies the source colour of later draws by channel/255; each channel clamped to 0..255.
int SetDrawBrightness(int r, int g, int b);
// End-exclusive clip rectangle, intersected with the screen.
int SetClipRect(int x1, int y1, int x2, int y2);
// 1 = bilinear sampling for scaled, rotated and quad draws; 0 = nearest.
int SetTextureFilter(int mode);
// -2 (the back buffer) is the only target: 0; anything else -1.
int SetDrawTarget(int target);
// Fills the whole back buffer with black, ignoring clip, blend and brightness.
int ClearScreen(void* unused = nullptr);
// Puts everything that shapes later draws back to where a new process has it: blend mode 0 with
// parameter 0, full brightness, the whole screen as clip, nearest sampling, the default font's
// size and thickness, the 3D camera and projection centre, the drawing threads (one per core,
// the default work each, the vector loops on) and a black back buffer with nothing recorded.
// Images, fonts, models and sounds stay. For a test that must not see what an earlier one left.
void ResetDrawState();

// ---- Images ----------------------------------------------------------------------------------
// Handles of every image kind share one rule: -1, 0, deleted and foreign handles do nothing and
// give -1. Images without an alpha channel (BMP, PNG without alpha or tRNS, empty images, screen
// copies, images from memory) drop pure black when drawn with the transparency flag.

// Loads a PNG or BMP through LoadFileBytes; -1 when it is missing or cannot be decoded. `flag` is
// ignored.
int LoadImageHandle(const char* path, int flag = 0);
// Cuts a sheet into `total` cells of cellW x cellH, row-major from the top left (tile k at column
// k % perRow, row k / perRow), one handle each in outHandles[0..total). mirrored = 1 flips each
// cell left to right in place. 0, or -1 with -1 in every output when the file fails or a cell
// reaches past the sheet.
int LoadImageTiles(const char* path, int total, int perRow, int rows, int cellW, int cellH,
                   int* outHandles, int mirrored = 0);
// A view of the parent's rectangle sharing its pixels; -1 when the rectangle leaves the parent.
// The parent may be deleted before its views.
int CreateSubImage(int x, int y, int w, int h, int parent);
// A black w x h image without alpha channel (flag ignored).
int CreateEmptyImage(int w, int h, int flag);
// The image's own size; on a bad handle -1 and 0 x 0.
int GetImageSize(int image, int* w, int* h);
int DeleteImage(int image);
// Deletes every image of every origin; all image handles become stale.
int DeleteAllImages();
// Copies the end-exclusive back-buffer rectangle, as drawn so far, into the image at (0, 0),
// clipped to both. `flag` is ignored.
int CopyScreenToImage(int x1, int y1, int x2, int y2, int image, int flag);
// Decodes a BMP held in memory (the 4th byte of 32-bit pixels ignored). a3..a6 are ignored. Reuses
// the pixel store of a deleted image, so a create-and-delete every frame does not allocate.
int CreateImageFromMemory(const void* buffer, int size, const void* a3, int a4, int a5, int a6);
// Writes the end-exclusive back-buffer rectangle as a 24-bit bottom-up BMP (type 0, the only type)
// to the plain file `fileName` ("\" read as "/"); the JPEG and PNG arguments do not apply.
int SaveDrawScreen(int x1, int y1, int x2, int y2, const char* fileName, int type, int jpegQuality,
                   int jpegSampling, int pngLevel);

// ---- Image and shape drawing -------------------------------------------------------------------
// All obey the clip rectangle, blend mode and brightness; a bad image handle draws nothing and
// gives -1. Angles in radians, positive clockwise on screen.

// Top-left at (x, y), unscaled: an exact copy.
int DrawImage(int x, int y, int image, int transFlag);
// The source rectangle (srcX, srcY, w, h) unscaled with its top-left at (dstX, dstY); the part of
// it outside the image is skipped, the rest lands where it would have.
int DrawImagePart(int dstX, int dstY, int srcX, int srcY, int w, int h, int image, int transFlag);
// The image centre (integer halves of its size) on (x, y), scaled and rotated about it.
int DrawImageRotated(double x, double y, double scale, double angle, int image, int transFlag,
                     int mirror);
// Image point (pivotX, pivotY) on (x, y); image point q lands on (x, y) + R(angle)·scale·(q −
// pivot). Negative scale mirrors through the pivot, 0 draws nothing; mirror flips the image left to
// right first and the pivot is given in the flipped image.
int DrawImageRotatedPivot(double x, double y, int pivotX, int pivotY, double scale, double angle,
                          int image, int transFlag, int mirror);
// The image's top-left, top-right, bottom-right and bottom-left corners on points 1..4, drawn as
// the triangles (1, 2, 3) and (1, 3, 4) with affine mapping.
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int image,
                  int transFlag);
// End-exclusive box; filled 0 draws its one-pixel border. 0.
int DrawRect(int x1, int y1, int x2, int y2, KitColor colour, int filled);
// One-pixel line from (x1, y1) up to but not including (x2, y2); thickness is always 1. 0.
int DrawLineSegment(int x1, int y1, int x2, int y2, KitColor colour, int thickness);
int DrawPoint(int x, int y, KitColor colour);
// Filled: every pixel with (X - cx)^2 + (Y - cy)^2 <= r^2; outline: the boundary pixels of that
// set; r <= 0 draws nothing. 0.
int DrawCircleShape(int cx, int cy, int r, KitColor colour, int filled);
// Pixel centres inside the triangle, top-left fill rule; filled 0 draws the three edges. 0.
int DrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, KitColor colour, int filled);

}  // namespace kit
