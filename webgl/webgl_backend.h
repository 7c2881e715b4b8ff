// The WebGL 2 side of the GL layer: the one shader program and vertex buffer
// (made on first use, once the page's context exists), drawing the pending
// batch, and uploading mipmap levels. Only this unit calls WebGL.
#pragma once

#include <vector>

#include "mipmaps.h"

void drawPendingBatch();                  // one upload, one draw per run; empties the batch
void uploadMipmapLevels(const std::vector<MipLevel>& levels, int bytesPerPixel);
int unpackAlignment();                    // as the program last set it (4 by default)
int maxTextureSize();

// GL calls WebGL 2 has as they are, made after the pending batch is drawn.
void passEnable(unsigned cap, bool on);
void passClear(unsigned mask);
void passViewport(int x, int y, int width, int height);
void passBindTexture(unsigned target, unsigned texture);
void passTexParameteri(unsigned target, unsigned name, int value);
void passFlush();
