// Primitive assembly and current values: which triangles and edges each
// glBegin type becomes, and what a vertex takes when it sets no texture
// coordinate or colour of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "matrices.h"
#include "primitives.h"

namespace {

using Triangle = std::array<int, 3>;
using Edge = std::array<int, 2>;

// Vertex i sits at x = i under identity matrices, so a batch vertex's clip x
// says which vertex it was.
void drawBlock(int type, int vertexCount, bool wireframe)
{
    resetMatrices();
    resetPrimitives();
    setWireframe(wireframe);
    beginPrimitive(type);
        for (int i = 0; i < vertexCount; i++)
            vertex((float)i, 0, 0);
    endPrimitive();
}

// The vertex the batch's index i names, by its clip x.
int vertexAt(int i)
{
    return (int)pendingBatch().clip[4 * pendingBatch().indices[i]];
}

// Corners sorted within each triangle and triangles sorted: which triangles
// are covered, whatever the winding.
std::vector<Triangle> drawnTriangles()
{
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < pendingBatch().indices.size(); i += 3) {
        Triangle t = {vertexAt((int)i), vertexAt((int)i + 1), vertexAt((int)i + 2)};
        std::sort(t.begin(), t.end());
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Edge> drawnEdges()
{
    std::vector<Edge> out;
    for (size_t i = 0; i + 1 < pendingBatch().indices.size(); i += 2) {
        Edge e = {vertexAt((int)i), vertexAt((int)i + 1)};
        std::sort(e.begin(), e.end());
        out.push_back(e);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct AssemblyCase {
    const char* name;
    int type;
    int vertexCount;
    std::vector<Triangle> triangles;   // sorted, as drawnTriangles gives them
    std::vector<Edge> edges;           // sorted; an edge shared by two polygons twice
    size_t stored;                     // vertices kept in the batch: those some polygon takes, once each
};

const AssemblyCase assemblyCases[] = {
    {"one quad", primitiveQuads, 4, {{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {0, 3}, {1, 2}, {2, 3}}, 4},
    {"two quads", primitiveQuads, 8,
     {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}},
     {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {4, 5}, {4, 7}, {5, 6}, {6, 7}}, 8},
    {"quads, three left over", primitiveQuads, 7, {{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {0, 3}, {1, 2}, {2, 3}}, 4},
    {"quads, too few", primitiveQuads, 3, {}, {}, 0},
    {"quad strip of one quad", primitiveQuadStrip, 4, {{0, 1, 3}, {0, 2, 3}}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, 4},
    {"quad strip of two quads", primitiveQuadStrip, 6,
     {{0, 1, 3}, {0, 2, 3}, {2, 3, 5}, {2, 4, 5}},
     {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {2, 3}, {2, 4}, {3, 5}, {4, 5}}, 6},
    {"quad strip, one left over", primitiveQuadStrip, 5, {{0, 1, 3}, {0, 2, 3}}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, 4},
    {"triangle fan", primitiveTriangleFan, 5,
     {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}},
     {{0, 1}, {0, 2}, {0, 2}, {0, 3}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {3, 4}}, 5},
    {"triangle fan, too few", primitiveTriangleFan, 2, {}, {}, 0},
    {"triangle strip", primitiveTriangleStrip, 6,
     {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}},
     {{0, 1}, {0, 2}, {1, 2}, {1, 2}, {1, 3}, {2, 3}, {2, 3}, {2, 4}, {3, 4}, {3, 4}, {3, 5}, {4, 5}}, 6},
    {"triangles", primitiveTriangles, 4, {{0, 1, 2}}, {{0, 1}, {0, 2}, {1, 2}}, 3},
};

TEST(PrimitiveAssembly, FilledBlocksBecomeTheirTriangles)
{
    for (const AssemblyCase& c : assemblyCases) {
        SCOPED_TRACE(c.name);
        drawBlock(c.type, c.vertexCount, false);
        EXPECT_EQ(drawnTriangles(), c.triangles);
        EXPECT_EQ(pendingBatch().indices.size(), 3 * c.triangles.size());
        EXPECT_EQ(pendingBatch().looks.size(), c.stored);
        EXPECT_EQ(pendingBatch().clip.size(), 4 * c.stored);
    }
}

TEST(PrimitiveAssembly, WireframeBlocksBecomeEachPolygonsEdgesWithoutDiagonals)
{
    for (const AssemblyCase& c : assemblyCases) {
        SCOPED_TRACE(c.name);
        drawBlock(c.type, c.vertexCount, true);
        EXPECT_EQ(drawnEdges(), c.edges);
        EXPECT_EQ(pendingBatch().indices.size(), 2 * c.edges.size());
        EXPECT_EQ(pendingBatch().looks.size(), c.stored);
        EXPECT_EQ(pendingBatch().clip.size(), 4 * c.stored);
    }
}

// A frame's blocks share one draw per kind of run, in the order drawn; a
// switch of polygon mode starts a new run.
TEST(PrimitiveAssembly, BlocksOfOneKindShareARun)
{
    resetMatrices();
    resetPrimitives();
    for (int block = 0; block < 3; block++) {
        beginPrimitive(primitiveQuads);
            for (int i = 0; i < 4; i++)
                vertex(0, 0, 0);
        endPrimitive();
    }
    setWireframe(true);
    beginPrimitive(primitiveTriangleStrip);
        for (int i = 0; i < 3; i++)
            vertex(0, 0, 0);
    endPrimitive();

    const std::vector<DrawRun>& runs = pendingBatch().runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].lines);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].count, 18);   // three quads, two triangles each
    EXPECT_TRUE(runs[1].lines);
    EXPECT_EQ(runs[1].first, 18);
    EXPECT_EQ(runs[1].count, 6);    // one triangle's three edges
}

// A later block's indices name its own vertices, stored after the earlier
// blocks' (a block of quads with one left over keeps only the four it takes).
TEST(PrimitiveAssembly, LaterBlocksIndexTheirOwnVertices)
{
    resetMatrices();
    resetPrimitives();
    beginPrimitive(primitiveQuads);
        for (int i = 0; i < 5; i++)
            vertex((float)i, 0, 0);
    endPrimitive();
    beginPrimitive(primitiveTriangleStrip);
        for (int i = 10; i < 14; i++)
            vertex((float)i, 0, 0);
    endPrimitive();
    const std::vector<Triangle> expected = {{0, 1, 2}, {0, 2, 3}, {10, 11, 12}, {11, 12, 13}};
    EXPECT_EQ(drawnTriangles(), expected);
    EXPECT_EQ(pendingBatch().looks.size(), 8u);
}

TEST(PrimitiveAssembly, VerticesOutsideABlockAreNotDrawn)
{
    resetMatrices();
    resetPrimitives();
    vertex(1, 2, 3);
    beginPrimitive(primitiveTriangles);
    endPrimitive();
    endPrimitive();
    EXPECT_TRUE(pendingBatch().clip.empty());
    EXPECT_TRUE(pendingBatch().looks.empty());
    EXPECT_TRUE(pendingBatch().indices.empty());
    EXPECT_TRUE(pendingBatch().runs.empty());
}

struct Current {
    float s, t, r, g, b, textured;
};

Current currentOf(const VertexLook& v)
{
    return {v.texCoord[0], v.texCoord[1], v.colour[0], v.colour[1], v.colour[2], v.textured};
}

// Each vertex carries what was current when glVertex was called: values set
// before it, in this block or any earlier one, and GL's start values
// ((0, 0), white, untextured) before anything is set.
TEST(CurrentValues, VerticesTakeTheTextureCoordinateAndColourLeftCurrent)
{
    resetMatrices();
    resetPrimitives();
    beginPrimitive(primitiveTriangles);
        vertex(0, 0, 0);              // start values
        texCoord(0.25f, 0.75f);
        vertex(0, 0, 0);              // its own coordinate
        vertex(0, 0, 0);              // none of its own: the one before
    endPrimitive();
    colour(1, 0, 0.5f);
    setTexturing(true);
    beginPrimitive(primitiveTriangles);
        vertex(0, 0, 0);              // coordinate from the earlier block, new colour
        texCoord(1, 0);
        colour(0, 1, 0);
        vertex(0, 0, 0);
        vertex(0, 0, 0);
    endPrimitive();

    const Current expected[6] = {
        {0, 0, 1, 1, 1, 0},
        {0.25f, 0.75f, 1, 1, 1, 0},
        {0.25f, 0.75f, 1, 1, 1, 0},
        {0.25f, 0.75f, 1, 0, 0.5f, 1},
        {1, 0, 0, 1, 0, 1},
        {1, 0, 0, 1, 0, 1},
    };
    const std::vector<VertexLook>& got = pendingBatch().looks;
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        Current c = currentOf(got[i]);
        EXPECT_EQ(c.s, expected[i].s);
        EXPECT_EQ(c.t, expected[i].t);
        EXPECT_EQ(c.r, expected[i].r);
        EXPECT_EQ(c.g, expected[i].g);
        EXPECT_EQ(c.b, expected[i].b);
        EXPECT_EQ(c.textured, expected[i].textured);
    }
}

// A quad's corners keep their own values when the quad is split: the
// floor's colour per quad and the figure's coordinate per corner.
TEST(CurrentValues, SplitPolygonsKeepEachCornersValues)
{
    resetMatrices();
    resetPrimitives();
    beginPrimitive(primitiveQuads);
        for (int i = 0; i < 4; i++) {
            texCoord((float)i / 4, 0);
            vertex((float)i, 0, 0);
        }
    endPrimitive();
    const Batch& batch = pendingBatch();
    for (unsigned i : batch.indices)
        EXPECT_EQ(batch.looks[i].texCoord[0], batch.clip[4 * i] / 4) << "vertex " << batch.clip[4 * i];
}

} // namespace
