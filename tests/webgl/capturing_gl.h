// A capturing GL for comparing mipmaps with the real libGLU: it defines the
// few GL calls gluBuild2DMipmaps makes and keeps each glTexImage2D level as
// packed rows, read with the unpack state GLU had set for it.
#pragma once

#include <vector>

#include "mipmaps.h"

void clearCapturedLevels();
const std::vector<MipLevel>& capturedLevels();   // in the order GLU uploaded them
const std::vector<int>& capturedLevelNumbers();
