// loadTexture: the picture file into the one mipmapped skin texture.
#include "texture.h"

#include <GL/glu.h>
#include <cstdlib>

#include "bmp_reader.h"

GLuint textures[1];
RgbImage* (*readTexturePicture)(const char* fileName) = loadBmpImage;

namespace {

void makeTexture(GLuint* ids, int index, const RgbImage* image)
{
    glGenTextures(1, &ids[index]);
    glBindTexture(GL_TEXTURE_2D, ids[index]);
    // Rows are packed (3 * width bytes). Unless that is a multiple of 4, tell
    // GL so, or it reads each row sheared and past the end of the block.
    bool packedRowsNeedAlignment1 = image->width % 4 != 0;
    if (packedRowsNeedAlignment1)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->width, image->height, GL_RGB, GL_UNSIGNED_BYTE, image->data);
    if (packedRowsNeedAlignment1)
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);   // back to the default the rest of the program assumes
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

} // namespace

void loadTexture(GLuint* ids, const char* fileName, int index)
{
    if (fileName == nullptr)
        return;
    RgbImage* image = readTexturePicture(fileName);
    if (image == nullptr)
        std::exit(textureLoadFailedStatus);   // the reader has said why
    makeTexture(ids, index, image);
    freeRgbImage(image);
}

void replaceTexture(GLuint* ids, int index, const RgbImage* image)
{
    glDeleteTextures(1, &ids[index]);
    makeTexture(ids, index, image);
}
