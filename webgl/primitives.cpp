// Primitive assembly: a glBegin/glEnd block becomes polygons (triangles or
// quads, in GL's vertex order), and each polygon becomes triangles when filled
// or its own edges as lines in wireframe, so a quad shows no diagonal.
// Trailing vertices that do not complete a polygon are dropped, as in GL.
// Each vertex a polygon takes is stored once in the batch, and the triangles
// and edges are indices into the batch's vertices.
#include "primitives.h"

#include "matrices.h"

namespace {

float currentTexCoord[2] = {0, 0};       // GL's start values
float currentColour[3] = {1, 1, 1};
bool texturing = false;
bool wireframe = false;

bool insideBlock = false;
int blockType = primitiveTriangles;
// The block's vertices as glVertex made them.
struct BlockVertex {
    float clip[4];
    VertexLook look;
};
std::vector<BlockVertex> blockVertices;
Batch batch;

unsigned blockBase = 0;          // the block's first vertex in the batch
int blockVerticesUsed = 0;       // how many of them some polygon takes

// Adds the polygon's triangles or edges to the batch as indices, extending
// the last run when it is of the same kind so a frame ends up as very few
// draw calls.
void addPolygon(const int* corners, int cornerCount)
{
    std::vector<unsigned>& out = batch.indices;
    int before = (int)out.size();
    if (wireframe) {
        for (int i = 0; i < cornerCount; i++) {
            out.push_back(blockBase + corners[i]);
            out.push_back(blockBase + corners[(i + 1) % cornerCount]);
        }
    } else {
        for (int i = 1; i + 1 < cornerCount; i++) {   // a fan from the first corner
            out.push_back(blockBase + corners[0]);
            out.push_back(blockBase + corners[i]);
            out.push_back(blockBase + corners[i + 1]);
        }
    }
    for (int i = 0; i < cornerCount; i++)
        if (corners[i] + 1 > blockVerticesUsed)
            blockVerticesUsed = corners[i] + 1;
    int added = (int)out.size() - before;
    if (!batch.runs.empty() && batch.runs.back().lines == wireframe)
        batch.runs.back().count += added;
    else
        batch.runs.push_back({wireframe, before, added});
}

// The block's vertices that its polygons take, after those already in the
// batch, where its indices expect them.
void addBlockVertices()
{
    for (int i = 0; i < blockVerticesUsed; i++) {
        const BlockVertex& v = blockVertices[i];
        batch.clip.insert(batch.clip.end(), v.clip, v.clip + 4);
        batch.looks.push_back(v.look);
    }
}

} // namespace

void beginPrimitive(int type)
{
    insideBlock = true;
    blockType = type;
    blockVertices.clear();
}

void endPrimitive()
{
    if (!insideBlock)
        return;
    insideBlock = false;
    blockBase = (unsigned)batch.looks.size();
    blockVerticesUsed = 0;
    int n = (int)blockVertices.size();
    switch (blockType) {
    case primitiveTriangles:
        for (int i = 0; i + 2 < n; i += 3) {
            const int t[3] = {i, i + 1, i + 2};
            addPolygon(t, 3);
        }
        break;
    case primitiveTriangleStrip:
        for (int i = 0; i + 2 < n; i++) {
            // Every other triangle swaps its first two corners, so all keep
            // the strip's winding.
            const int t[3] = {i % 2 == 0 ? i : i + 1, i % 2 == 0 ? i + 1 : i, i + 2};
            addPolygon(t, 3);
        }
        break;
    case primitiveTriangleFan:
        for (int i = 1; i + 1 < n; i++) {
            const int t[3] = {0, i, i + 1};
            addPolygon(t, 3);
        }
        break;
    case primitiveQuads:
        for (int i = 0; i + 3 < n; i += 4) {
            const int q[4] = {i, i + 1, i + 2, i + 3};
            addPolygon(q, 4);
        }
        break;
    case primitiveQuadStrip:
        for (int i = 0; i + 3 < n; i += 2) {
            const int q[4] = {i, i + 1, i + 3, i + 2};   // around the quad, not across it
            addPolygon(q, 4);
        }
        break;
    default:
        break;   // a type the program never draws
    }
    addBlockVertices();
}

void vertex(float x, float y, float z)
{
    if (!insideBlock)
        return;
    BlockVertex v;
    transformToClip(x, y, z, v.clip);
    v.look = {{currentTexCoord[0], currentTexCoord[1]},
              {currentColour[0], currentColour[1], currentColour[2]},
              texturing ? 1.0f : 0.0f};
    blockVertices.push_back(v);
}

void texCoord(float s, float t)
{
    currentTexCoord[0] = s;
    currentTexCoord[1] = t;
}

void colour(float r, float g, float b)
{
    currentColour[0] = r;
    currentColour[1] = g;
    currentColour[2] = b;
}

void setTexturing(bool on)
{
    texturing = on;
}

void setWireframe(bool on)
{
    wireframe = on;
}

Batch& pendingBatch()
{
    return batch;
}

void resetPrimitives()
{
    currentTexCoord[0] = currentTexCoord[1] = 0;
    currentColour[0] = currentColour[1] = currentColour[2] = 1;
    texturing = false;
    wireframe = false;
    insideBlock = false;
    blockVertices.clear();
    batch.clip.clear();
    batch.looks.clear();
    batch.indices.clear();
    batch.runs.clear();
}
