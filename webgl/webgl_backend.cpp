// WebGL 2 drawing for the GL layer. Vertices arrive already in clip space, so
// one program serves everything: colour, times the skin texel where texturing
// was on (GL_MODULATE). The texture bound at draw time is the one sampled.
// Owns the shader program, vertex array and buffers; after a lost context is
// restored they are made anew, and the GPU record is replayed.
//
// A frame's vertices go up in two buffers: their clip positions, new every
// frame, and the rest (texture coordinate, colour, texturing), which with the
// indices is the same frame after frame and is sent only when it changes.
// Each upload costs in proportion to its size where the browser copies it to
// another process (Firefox: about 5 ms per MB here), so this is most of what
// a frame's GL work can save.
#include "webgl_backend.h"

#include <cstddef>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <webgl/webgl1.h>
#include <webgl/webgl2.h>

#include "buffer_upload.h"
#include "gpu_record.h"
#include "primitives.h"

extern "C" {
// window_library.js
int plon_parallel_shader_compile();
void plon_window_context_restored();
}

namespace {

const char* const vertexShader = R"(#version 300 es
layout(location = 0) in vec4 clip;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 colour;
layout(location = 3) in float textured;
out vec2 vTexCoord;
out vec3 vColour;
flat out float vTextured;
void main()
{
    gl_Position = clip;
    vTexCoord = texCoord;
    vColour = colour;
    vTextured = textured;
}
)";

const char* const fragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D skin;
in vec2 vTexCoord;
in vec3 vColour;
flat in float vTextured;
out vec4 fragColour;
void main()
{
    vec4 c = vec4(vColour, 1.0);
    if (vTextured > 0.5)
        c *= texture(skin, vTexCoord);
    fragColour = c;
}
)";

GLuint program = 0;            // made at the window's start, and again after a restore
bool programReady = false;     // linked, in use, with its vertex array and buffers bound
GLuint vertexArray = 0;
GLuint clipBuffer = 0;         // the batch's clip positions
GLuint lookBuffer = 0;         // the rest of each vertex
GLuint indexBuffer = 0;
UploadedCopy uploadedLooks;
UploadedCopy uploadedIndices;
GLuint shaders[2] = {0, 0};

const GLenum completionStatus = 0x91B1;   // COMPLETION_STATUS_KHR

GLuint compile(GLenum kind, const char* source)
{
    GLuint shader = emscripten_glCreateShader(kind);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

// Compiling and linking only: no status is read, so where the browser
// compiles in parallel nothing here waits for it.
void startProgram()
{
    program = emscripten_glCreateProgram();
    shaders[0] = compile(GL_VERTEX_SHADER, vertexShader);
    shaders[1] = compile(GL_FRAGMENT_SHADER, fragmentShader);
    emscripten_glAttachShader(program, shaders[0]);
    emscripten_glAttachShader(program, shaders[1]);
    emscripten_glLinkProgram(program);
    programReady = false;
}

// The statuses, read once the link is done (or, without parallel compiling,
// when the program is first needed), then the program's one-time set-up.
void finishProgram()
{
    GLint ok = 0;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        for (GLuint shader : shaders) {
            GLint compiled = 0;
            emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            if (!compiled) {
                char log[512];
                emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
                std::fprintf(stderr, "GL layer: shader does not compile: %s\n", log);
            }
        }
        std::fprintf(stderr, "GL layer: shader program does not link\n");
    }
    emscripten_glUseProgram(program);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(program, "skin"), 0);

    // The program, the vertex array and its index buffer stay bound: nothing
    // else in the layer binds others.
    emscripten_glGenVertexArrays(1, &vertexArray);
    emscripten_glBindVertexArray(vertexArray);
    emscripten_glGenBuffers(1, &clipBuffer);
    emscripten_glGenBuffers(1, &lookBuffer);
    emscripten_glGenBuffers(1, &indexBuffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, clipBuffer);
    emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, lookBuffer);
    const GLsizei stride = sizeof(VertexLook);
    emscripten_glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(VertexLook, texCoord));
    emscripten_glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(VertexLook, colour));
    emscripten_glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(VertexLook, textured));
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (GLuint i = 0; i < 4; i++)
        emscripten_glEnableVertexAttribArray(i);
    forgetUpload(uploadedLooks);
    forgetUpload(uploadedIndices);
    programReady = true;
}

} // namespace

void startGraphics()
{
    if (program == 0)
        startProgram();
}

bool graphicsReady()
{
    startGraphics();
    if (programReady)
        return true;
    if (plon_parallel_shader_compile()) {
        GLint done = 0;
        emscripten_glGetProgramiv(program, completionStatus, &done);
        if (!done)
            return false;
    }
    finishProgram();
    return true;
}

void drawPendingBatch()
{
    Batch& batch = pendingBatch();
    if (batch.indices.empty())
        return;
    startGraphics();
    if (!programReady)
        finishProgram();
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, clipBuffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, batch.clip.size() * sizeof(float), batch.clip.data(), GL_STREAM_DRAW);
    const size_t lookBytes = batch.looks.size() * sizeof(VertexLook);
    if (needsUpload(uploadedLooks, batch.looks.data(), lookBytes)) {
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, lookBuffer);
        emscripten_glBufferData(GL_ARRAY_BUFFER, lookBytes, batch.looks.data(), GL_DYNAMIC_DRAW);
    }
    const size_t indexBytes = batch.indices.size() * sizeof(unsigned);
    if (needsUpload(uploadedIndices, batch.indices.data(), indexBytes))
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, batch.indices.data(), GL_DYNAMIC_DRAW);
    for (const DrawRun& run : batch.runs)
        emscripten_glDrawElements(run.lines ? GL_LINES : GL_TRIANGLES, run.count, GL_UNSIGNED_INT,
                                  (void*)(run.first * sizeof(unsigned)));
    batch.clip.clear();
    batch.looks.clear();
    batch.indices.clear();
    batch.runs.clear();
}

void uploadMipmapLevels(const std::vector<MipLevel>& levels, int bytesPerPixel)
{
    GLenum format = bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    GLint internalFormat = bytesPerPixel == 4 ? GL_RGBA8 : GL_RGB8;
    GLint programAlignment = recordedUnpackAlignment();
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);   // the levels are packed rows
    for (size_t level = 0; level < levels.size(); level++) {
        const MipLevel& l = levels[level];
        emscripten_glTexImage2D(GL_TEXTURE_2D, (GLint)level, internalFormat, l.width, l.height, 0,
                                format, GL_UNSIGNED_BYTE, l.pixels.data());
    }
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, programAlignment);
}

int maxTextureSize()
{
    GLint size = 2048;
    emscripten_glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

unsigned createGpuTexture()
{
    GLuint texture = 0;
    emscripten_glGenTextures(1, &texture);
    return texture;
}

void deleteGpuTexture(unsigned texture)
{
    drawPendingBatch();
    GLuint name = texture;
    emscripten_glDeleteTextures(1, &name);
}

void setPixelStore(unsigned name, int value)
{
    emscripten_glPixelStorei(name, value);
}

void passEnable(unsigned cap, bool on)
{
    drawPendingBatch();
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

void passClear(unsigned mask)
{
    drawPendingBatch();
    emscripten_glClear(mask);
}

void passViewport(int x, int y, int width, int height)
{
    drawPendingBatch();
    emscripten_glViewport(x, y, width, height);
}

void passBindTexture(unsigned target, unsigned texture)
{
    drawPendingBatch();
    emscripten_glBindTexture(target, texture);
}

void passTexParameteri(unsigned target, unsigned name, int value)
{
    drawPendingBatch();
    emscripten_glTexParameteri(target, name, value);
}

// The frame's batch is drawn; WebGL's own flush is left to the browser,
// which sends the frame's commands on when the frame's callback returns.
// Asked for here, it waited on Firefox's WebGL host every frame (0.6-1.0 ms
// of the worker's frame); without it the browser uses no more CPU a frame.
void passFlush()
{
    drawPendingBatch();
}

namespace {

void bindTexture2D(unsigned texture)
{
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
}

void texParameter2D(unsigned name, int value)
{
    emscripten_glTexParameteri(GL_TEXTURE_2D, name, value);
}

void enableOrDisable(unsigned cap, bool on)
{
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

void unpackAlignment(int alignment)
{
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

const GpuCalls webglCalls = {createGpuTexture, bindTexture2D, uploadMipmapLevels, texParameter2D,
                             enableOrDisable, emscripten_glViewport, unpackAlignment};

} // namespace

// The old context's objects went with it: the program is compiled again
// (and its vertex array and buffers made once it is linked), and the textures
// and state are put back here.
// The old WebGL texture names are not deleted: the restored context would
// refuse objects of the lost one.
//
// The pending batch is kept. The page restores between frames, and every
// frame ends in glFlush, so it is empty then; were it not, its vertices were
// never drawn anywhere and belong in the new context.
extern "C" EMSCRIPTEN_KEEPALIVE void plonRestoreGraphics()
{
    plon_window_context_restored();
    program = 0;
    programReady = false;
    vertexArray = 0;
    clipBuffer = lookBuffer = indexBuffer = 0;
    replayRecord(webglCalls);
    startGraphics();
}
