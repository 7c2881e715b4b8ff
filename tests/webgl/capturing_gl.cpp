// The GL calls libGLU makes while building mipmaps, defined here so that the
// real library runs without a context. The texture is as large as asked
// (proxy queries echo the size back) up to maxTextureSize.
#include "capturing_gl.h"

#include <GL/gl.h>
#include <cstring>

namespace {

const GLint maxTextureSize = 1024;
std::vector<MipLevel> levels;
std::vector<int> levelNumbers;
GLint unpack[4] = {0, 0, 0, 4};   // row length, skip rows, skip pixels, alignment
GLint proxyWidth = 0, proxyHeight = 0;

GLint* unpackField(GLenum name)
{
    switch (name) {
    case GL_UNPACK_ROW_LENGTH: return &unpack[0];
    case GL_UNPACK_SKIP_ROWS: return &unpack[1];
    case GL_UNPACK_SKIP_PIXELS: return &unpack[2];
    case GL_UNPACK_ALIGNMENT: return &unpack[3];
    default: return nullptr;
    }
}

int bytesPerPixel(GLenum format)
{
    return format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE ? 1 : 0;
}

} // namespace

void clearCapturedLevels()
{
    levels.clear();
    levelNumbers.clear();
    unpack[0] = unpack[1] = unpack[2] = 0;
    unpack[3] = 4;
}

const std::vector<MipLevel>& capturedLevels()
{
    return levels;
}

const std::vector<int>& capturedLevelNumbers()
{
    return levelNumbers;
}

extern "C" {

void glGetIntegerv(GLenum name, GLint* value)
{
    if (name == GL_MAX_TEXTURE_SIZE)
        *value = maxTextureSize;
    else if (GLint* field = unpackField(name))
        *value = *field;
    else
        *value = 0;
}

void glPixelStorei(GLenum name, GLint value)
{
    if (GLint* field = unpackField(name))
        *field = value;
}

void glGetTexLevelParameteriv(GLenum, GLint, GLenum name, GLint* value)
{
    *value = name == GL_TEXTURE_WIDTH ? proxyWidth : name == GL_TEXTURE_HEIGHT ? proxyHeight : 0;
}

// GLU reads the version to learn which pixel formats GL takes.
const GLubyte* glGetString(GLenum)
{
    return (const GLubyte*)"2.1";
}

void glTexImage2D(GLenum target, GLint level, GLint, GLsizei width, GLsizei height, GLint,
                  GLenum format, GLenum type, const void* pixels)
{
    if (target == GL_PROXY_TEXTURE_2D) {
        bool fits = width <= maxTextureSize && height <= maxTextureSize;
        proxyWidth = fits ? width : 0;
        proxyHeight = fits ? height : 0;
        return;
    }
    int bytes = bytesPerPixel(format);
    if (type != GL_UNSIGNED_BYTE || bytes == 0 || pixels == nullptr)
        return;
    size_t rowPixels = unpack[0] > 0 ? unpack[0] : width;
    size_t stride = (rowPixels * bytes + unpack[3] - 1) / unpack[3] * unpack[3];
    const unsigned char* first = (const unsigned char*)pixels + unpack[1] * stride + unpack[2] * bytes;
    MipLevel captured = {width, height, std::vector<unsigned char>((size_t)width * height * bytes)};
    for (int row = 0; row < height; row++)
        std::memcpy(&captured.pixels[(size_t)row * width * bytes], first + row * stride, (size_t)width * bytes);
    levels.push_back(captured);
    levelNumbers.push_back(level);
}

} // extern "C"
