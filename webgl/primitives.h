// Immediate mode for the GL layer: the current texture coordinate and colour,
// texturing on or off, the polygon mode, and glBegin/glEnd blocks assembled
// into the pending batch of triangles (filled) or edge lines (wireframe),
// indexed so that each vertex is stored once.
#pragma once

#include <vector>

enum PrimitiveType {             // the values of GL's own names
    primitiveTriangles = 0x0004,
    primitiveTriangleStrip = 0x0005,
    primitiveTriangleFan = 0x0006,
    primitiveQuads = 0x0007,
    primitiveQuadStrip = 0x0008
};

// Everything current when glVertex was called, the vertex's position aside.
// From frame to frame the program draws the same blocks with the same
// coordinates and colours, so these, kept apart from the positions, are
// mostly the same as last frame's.
struct VertexLook {
    float texCoord[2];
    float colour[3];
    float textured;              // 1 where GL_TEXTURE_2D was on, else 0
};

// A run of consecutive indices drawn by one call: triangles or lines.
struct DrawRun {
    bool lines;
    int first;                   // into Batch::indices
    int count;
};

// Each glVertex once, in two parallel arrays, and the triangles or edges as
// indices into them: a quad strip's vertex serves up to four triangles but
// is stored once.
struct Batch {
    std::vector<float> clip;     // four per vertex
    std::vector<VertexLook> looks;
    std::vector<unsigned> indices;
    std::vector<DrawRun> runs;
};

void beginPrimitive(int type);
void endPrimitive();             // assembles the block into the pending batch
void vertex(float x, float y, float z);
void texCoord(float s, float t);
void colour(float r, float g, float b);
void setTexturing(bool on);
void setWireframe(bool on);      // GL_LINE polygon mode: edges only

Batch& pendingBatch();           // the backend draws it and clears it

void resetPrimitives();          // GL's start values, empty batch
