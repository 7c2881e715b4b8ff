// GL 1.x and GLU entry points of the web build, under GL's own names, so the
// program's drawing code compiles unchanged. Immediate-mode calls feed the
// CPU side; anything drawn in order against the geometry draws it first.
// Whatever reaches the GPU is also written in the GPU record, so that a lost
// context can be rebuilt; the program's texture names are the record's, each
// standing for a WebGL texture that a restore replaces.
#include <GL/gl.h>
#include <GL/glu.h>
#include <utility>

#include "gpu_record.h"
#include "matrices.h"
#include "mipmaps.h"
#include "primitives.h"
#include "webgl_backend.h"

extern "C" {

void glBegin(GLenum mode) { beginPrimitive(mode); }
void glEnd() { endPrimitive(); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex(x, y, z); }
void glTexCoord2f(GLfloat s, GLfloat t) { texCoord(s, t); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { colour(r, g, b); }

void glMatrixMode(GLenum mode) { matrixMode(mode); }
void glLoadIdentity() { loadIdentity(); }
void glPushMatrix() { pushMatrix(); }
void glPopMatrix() { popMatrix(); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { translate(x, y, z); }
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { rotate(angle, x, y, z); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { scale(x, y, z); }
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    perspective(fovy, aspect, zNear, zFar);
}

// Texturing is decided per vertex here, so turning it on or off needs no draw.
void glEnable(GLenum cap)
{
    if (cap == GL_TEXTURE_2D) {
        setTexturing(true);
    } else {
        recordEnable(cap, true);
        passEnable(cap, true);
    }
}

void glDisable(GLenum cap)
{
    if (cap == GL_TEXTURE_2D) {
        setTexturing(false);
    } else {
        recordEnable(cap, false);
        passEnable(cap, false);
    }
}

// Front and back faces always share one mode here: the program never culls
// and only ever sets both.
void glPolygonMode(GLenum face, GLenum mode)
{
    (void)face;
    setWireframe(mode == GL_LINE);
}

void glClear(GLbitfield mask) { passClear(mask); }
void glFlush() { passFlush(); }

// Set while the context is lost too (the page may reshape then): the record
// keeps the latest for the restore.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    recordViewport(x, y, width, height);
    passViewport(x, y, width, height);
}

void glGenTextures(GLsizei n, GLuint* textures)
{
    for (GLsizei i = 0; i < n; i++)
        textures[i] = recordNewTexture(createGpuTexture());
}

void glDeleteTextures(GLsizei n, const GLuint* textures)
{
    for (GLsizei i = 0; i < n; i++)
        if (textures[i] != 0 && isTextureName(textures[i])) {
            deleteGpuTexture(gpuTextureFor(textures[i]));
            recordDeleteTexture(textures[i]);
        }
}

// Only 2D textures are kept in the record: GL 1.x has no other kind that
// WebGL has too. A name the program never asked for becomes a texture when
// bound, as in GL.
void glBindTexture(GLenum target, GLuint texture)
{
    if (target == GL_TEXTURE_2D) {
        if (texture != 0 && !isTextureName(texture))
            recordAdoptTexture(texture, createGpuTexture());
        recordBindTexture(texture);
    }
    passBindTexture(target, gpuTextureFor(texture));
}

void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    if (target == GL_TEXTURE_2D)
        recordTexParameter(name, value);
    passTexParameteri(target, name, value);
}

// The layer uploads its levels as packed rows whatever the program set; the
// program's alignment is the one its pictures are read with. Other names go
// to WebGL unrecorded, so a restore does not bring them back: the program
// sets none.
void glPixelStorei(GLenum name, GLint value)
{
    if (name == GL_UNPACK_ALIGNMENT)
        recordUnpackAlignment(value);
    setPixelStore(name, value);
}

// Bytes per pixel from GL's format names; 0 for what the layer does not take.
static int bytesPerPixel(GLenum format, GLenum type)
{
    if (type != GL_UNSIGNED_BYTE)
        return 0;
    return format == GL_RGB ? 3 : format == GL_RGBA ? 4 : 0;
}

GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* data)
{
    (void)internalFormat;   // the levels keep the picture's own channels
    int bytes = bytesPerPixel(format, type);
    if (target != GL_TEXTURE_2D || bytes == 0)
        return GLU_INVALID_ENUM;
    if (width < 1 || height < 1 || data == nullptr)
        return GLU_INVALID_VALUE;
    drawPendingBatch();   // geometry already issued samples the texture as it was
    std::vector<MipLevel> levels = buildMipmapLevels((const unsigned char*)data, width, height, bytes,
                                                     recordedUnpackAlignment(), maxTextureSize());
    uploadMipmapLevels(levels, bytes);
    recordLevels(std::move(levels), bytes);
    return 0;
}

} // extern "C"
