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

int vertexAt(int batchIndex)
{
    return (int)pendingBatch().vertices[batchIndex].clip[0];
}

// Corners sorted within each triangle and triangles sorted: which triangles
// are covered, whatever the winding.
std::vector<Triangle> drawnTriangles()
{
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < pendingBatch().vertices.size(); i += 3) {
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
    for (size_t i = 0; i + 1 < pendingBatch().vertices.size(); i += 2) {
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
};

const AssemblyCase assemblyCases[] = {
    {"one quad", primitiveQuads, 4, {{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {0, 3}, {1, 2}, {2, 3}}},
    {"two quads", primitiveQuads, 8,
     {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}},
     {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {4, 5}, {4, 7}, {5, 6}, {6, 7}}},
    {"quads, three left over", primitiveQuads, 7, {{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {0, 3}, {1, 2}, {2, 3}}},
    {"quads, too few", primitiveQuads, 3, {}, {}},
    {"quad strip of one quad", primitiveQuadStrip, 4, {{0, 1, 3}, {0, 2, 3}}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}},
    {"quad strip of two quads", primitiveQuadStrip, 6,
     {{0, 1, 3}, {0, 2, 3}, {2, 3, 5}, {2, 4, 5}},
     {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {2, 3}, {2, 4}, {3, 5}, {4, 5}}},
    {"quad strip, one left over", primitiveQuadStrip, 5, {{0, 1, 3}, {0, 2, 3}}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}},
    {"triangle fan", primitiveTriangleFan, 5,
     {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}},
     {{0, 1}, {0, 2}, {0, 2}, {0, 3}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {3, 4}}},
    {"triangle fan, too few", primitiveTriangleFan, 2, {}, {}},
    {"triangle strip", primitiveTriangleStrip, 6,
     {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}},
     {{0, 1}, {0, 2}, {1, 2}, {1, 2}, {1, 3}, {2, 3}, {2, 3}, {2, 4}, {3, 4}, {3, 4}, {3, 5}, {4, 5}}},
    {"triangles", primitiveTriangles, 4, {{0, 1, 2}}, {{0, 1}, {0, 2}, {1, 2}}},
};

TEST(PrimitiveAssembly, FilledBlocksBecomeTheirTriangles)
{
    for (const AssemblyCase& c : assemblyCases) {
        SCOPED_TRACE(c.name);
        drawBlock(c.type, c.vertexCount, false);
        EXPECT_EQ(drawnTriangles(), c.triangles);
        EXPECT_EQ(pendingBatch().vertices.size(), 3 * c.triangles.size());
    }
}

TEST(PrimitiveAssembly, WireframeBlocksBecomeEachPolygonsEdgesWithoutDiagonals)
{
    for (const AssemblyCase& c : assemblyCases) {
        SCOPED_TRACE(c.name);
        drawBlock(c.type, c.vertexCount, true);
        EXPECT_EQ(drawnEdges(), c.edges);
        EXPECT_EQ(pendingBatch().vertices.size(), 2 * c.edges.size());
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

TEST(PrimitiveAssembly, VerticesOutsideABlockAreNotDrawn)
{
    resetMatrices();
    resetPrimitives();
    vertex(1, 2, 3);
    beginPrimitive(primitiveTriangles);
    endPrimitive();
    endPrimitive();
    EXPECT_TRUE(pendingBatch().vertices.empty());
    EXPECT_TRUE(pendingBatch().runs.empty());
}

struct Current {
    float s, t, r, g, b, textured;
};

Current currentOf(const BatchVertex& v)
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
    const std::vector<BatchVertex>& got = pendingBatch().vertices;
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
    for (const BatchVertex& v : pendingBatch().vertices)
        EXPECT_EQ(v.texCoord[0], v.clip[0] / 4) << "vertex " << v.clip[0];
}

} // namespace
