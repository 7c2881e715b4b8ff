// The record of what the GL layer has put on the GPU, kept so that all of it
// can be made again when the browser takes the WebGL context away and later
// gives a new one: the program's textures (its own names, the WebGL texture
// standing for each, their parameters and mipmap levels), the bound texture,
// the capabilities the program turned on or off, the viewport and the unpack
// alignment. Plain C++: the GPU calls of a replay go through GpuCalls.
#pragma once

#include <vector>

#include "mipmaps.h"

// What a replay needs of the GPU. Texture calls act on GL_TEXTURE_2D.
struct GpuCalls {
    unsigned (*createTexture)();                   // a new GPU texture
    void (*bindTexture)(unsigned gpuTexture);      // 0: none
    void (*uploadLevels)(const std::vector<MipLevel>& levels, int bytesPerPixel);
    void (*texParameter)(unsigned name, int value);
    void (*enable)(unsigned cap, bool on);
    void (*viewport)(int x, int y, int width, int height);
    void (*unpackAlignment)(int alignment);
};

// Texture names as the program sees them. A new name is the lowest one not in
// use; gpuTexture is the GPU texture that stands for it until the next replay.
unsigned recordNewTexture(unsigned gpuTexture);
void recordAdoptTexture(unsigned name, unsigned gpuTexture);   // a name the program bound unasked, as GL allows
bool isTextureName(unsigned name);
unsigned gpuTextureFor(unsigned name);        // 0 for 0 and for names not in use
void recordDeleteTexture(unsigned name);      // deleting the bound texture leaves none bound

// The binding and what goes into the bound texture. Parameters and levels with
// no texture bound are not kept: WebGL refuses them.
void recordBindTexture(unsigned name);
unsigned recordedBoundTexture();
void recordTexParameter(unsigned name, int value);
void recordLevels(std::vector<MipLevel> levels, int bytesPerPixel);   // replaces any earlier ones

void recordEnable(unsigned cap, bool on);
void recordViewport(int x, int y, int width, int height);
void recordUnpackAlignment(int alignment);    // only GL's 1, 2, 4 and 8; others change nothing
int recordedUnpackAlignment();                // 4 until the program sets it

// Everything in the record, issued again in a fresh context: each texture
// (created, bound, levels, parameters) in name order, then the binding, the
// capabilities, the viewport and the alignment. Each texture's name then
// stands for its new GPU texture.
void replayRecord(const GpuCalls& calls);

void resetRecord();                           // as a program that has set nothing
