// The WebGL 2 side of the GL layer: the one shader program, vertex array and
// buffers (made when the window's context is created, and again after the
// context is lost and restored), drawing the pending batch, uploading mipmap
// levels, and the restore itself. Only this unit calls WebGL (the window
// layer makes the context).
#pragma once

#include <vector>

#include "mipmaps.h"

// The shaders start compiling as soon as the context is there (the window
// layer calls this); graphicsReady is false while the browser still compiles
// them in parallel (KHR_parallel_shader_compile), true once the program can
// draw. Without the extension it reads the statuses, waiting as the browser makes it.
void startGraphics();
bool graphicsReady();

// The clip positions uploaded (the rest of the vertices and the indices only
// when they changed), one draw per run; empties the batch.
void drawPendingBatch();
void uploadMipmapLevels(const std::vector<MipLevel>& levels, int bytesPerPixel);
int maxTextureSize();
unsigned createGpuTexture();              // a dead one (or 0) while the context is lost
void deleteGpuTexture(unsigned texture);  // after the pending batch, which may sample it
void setPixelStore(unsigned name, int value);   // no draw: it changes only later uploads

// GL calls WebGL 2 has as they are, made after the pending batch is drawn.
void passEnable(unsigned cap, bool on);
void passClear(unsigned mask);
void passViewport(int x, int y, int width, int height);
void passBindTexture(unsigned target, unsigned texture);
void passTexParameteri(unsigned target, unsigned name, int value);

// glFlush draws the pending batch; WebGL's flush is left to the browser, at
// the end of the frame's callback.
void passFlush();

// The page calls this, exported as _plonRestoreGraphics, once the browser has
// restored a lost context and before the next frame: it makes again all the
// layer had on the GPU (see gpu_record.h).
extern "C" void plonRestoreGraphics();
