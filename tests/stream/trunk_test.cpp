// The trunk: chest faces, side walls, rounded side strips, shoulder and collar
// cap, and the hips, with the texture coordinates some faces inherit.
#include "figure.h"
#include "stream_support.h"

namespace {

const double digits = 6e-7;   // worked numbers are printed to about seven digits

// Vertex offsets of drawTorso's blocks.
const int chestFaces = 0, sideWalls = 12, rightChestStrip = 20, leftChestStrip = 54, cap = 88;
// Vertex offsets of drawHips' blocks.
const int hipsFrontBack = 0, hipsBox = 8, rightHipsStrip = 24, leftHipsStrip = 58;

int texCoordCallsInBlock(int block)
{
    int seen = -1, count = 0;
    for (const GlCall& call : recordedCalls()) {
        if (call.name == "glBegin")
            seen++;
        else if (seen == block && call.name == "glTexCoord2f")
            count++;
        else if (seen == block && call.name == "glEnd")
            break;
    }
    return count;
}

TEST(Trunk, ChestFacesMatchTheWorkedTable)
{
    record([] { drawTorso(); });
    const WorkedVertex chest[12] = {
        {0.92, 0.22, 0.4, 0, 10}, {1, 0.22, 4.1, 0, 10}, {1, 0.25, 4.1, 0, 14.4}, {0.92, 0.25, 0.4, 0, 14.4},
        // front halves are mirror images: the same texture sequence on both
        {0.72, 0.32, 0.4, 1.5, 14.4}, {0.79, 0.32, 2.25, 1.5, 14.4}, {0.72, 0, 2.25, 1.5, 10}, {0.79, 0, 0.4, 1.5, 10},
        {0.72, 0.32, 4.1, 1.5, 14.4}, {0.79, 0.32, 2.25, 1.5, 14.4}, {0.72, 0, 2.25, 1.5, 10}, {0.79, 0, 4.1, 1.5, 10},
    };
    for (int i = 0; i < 12; i++)
        expectVertex(chestFaces + i, chest[i], digits);
}

TEST(Trunk, FacesWithoutTextureCoordinatesTakeTheOneLeftCurrent)
{
    record([] { drawTorso(); });
    EXPECT_EQ(texCoordCallsInBlock(1), 0);
    for (int i = sideWalls; i < sideWalls + 8; i++) {
        EXPECT_EQ(recordedVertices()[i].s, 0.79f) << "chest side wall vertex " << i;
        EXPECT_EQ(recordedVertices()[i].t, 0.0f) << "chest side wall vertex " << i;
    }
    record([] { drawHips(); });
    EXPECT_EQ(texCoordCallsInBlock(1), 0);
    for (int i = hipsBox; i < hipsBox + 16; i++) {
        EXPECT_EQ(recordedVertices()[i].s, 0.92f) << "hips box vertex " << i;
        EXPECT_EQ(recordedVertices()[i].t, 0.25f) << "hips box vertex " << i;
    }
}

struct StripCase {
    const char* name;
    bool hips;
    int firstVertex;
    int pair;
    double s, x, y;
};

class SideStrips : public ::testing::TestWithParam<StripCase> {};

TEST_P(SideStrips, PairsMatchTheWorkedNumbers)
{
    const StripCase c = GetParam();
    record([&c] { c.hips ? drawHips() : drawTorso(); });
    double zLow = c.hips ? 8.5 : 10, zHigh = c.hips ? 10 : 14.4;
    double tLow = c.hips ? 0.15 : 0.22, tHigh = 0.25;
    int v = c.firstVertex + 2 * c.pair;
    expectVertex(v, {c.s, tLow, c.x, c.y, zLow}, digits);
    expectVertex(v + 1, {c.s, tHigh, c.x, c.y, zHigh}, digits);
}

INSTANTIATE_TEST_SUITE_P(Worked, SideStrips, ::testing::Values(
    // the right strip runs from the front corner round the outside to the back
    StripCase{"right chest start", false, rightChestStrip, 0, 0.96, 4.1, 1.5},
    StripCase{"right chest i=1", false, rightChestStrip, 1, 0.9678036, 4.178036, 1.485589},
    // half way round, at the outermost x: a hair in front of mid-depth 0.75
    StripCase{"right chest i=8", false, rightChestStrip, 8, 1, 4.5, 0.750001},
    StripCase{"right chest i=15", false, rightChestStrip, 15, 0.9678037, 4.178037, 0.0144114},
    StripCase{"right chest end", false, rightChestStrip, 16, 0.96, 4.1, 0},
    // the left strip runs from the back corner to the front
    StripCase{"left chest start", false, leftChestStrip, 0, 0.96, 0.4, 0},
    StripCase{"left chest i=1", false, leftChestStrip, 1, 0.9678036, 0.321964, 0.014411},
    StripCase{"left chest i=15", false, leftChestStrip, 15, 0.9678037, 0.3219629, 1.4855886},
    StripCase{"left chest end", false, leftChestStrip, 16, 0.96, 0.4, 1.5},
    StripCase{"right hips i=1", true, rightHipsStrip, 1, 0.9678036, 4.178036, 1.485589},
    StripCase{"left hips i=15", true, leftHipsStrip, 15, 0.9678037, 0.3219629, 1.4855886}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum((unsigned char)ch))
                ch = '_';
        return name;
    });

TEST(Trunk, CapQuadsAndTheirTextureCoordinates)
{
    record([] { drawTorso(); });
    // Q1 .. Q9 as emitted: texture and position of each corner.
    const WorkedVertex q[36] = {
        {0.96, 0.25, 0.4, 1.35, 15}, {0.96, 0.25, 0.4, 0.15, 15}, {0.96, 0.25, 1.65, 0.15, 15.2}, {0.96, 0.25, 1.65, 1.35, 15.2},
        // Q2 sets nothing and inherits Q1's
        {0.96, 0.25, 4.1, 0.15, 15}, {0.96, 0.25, 4.1, 1.35, 15}, {0.96, 0.25, 2.85, 1.35, 15.2}, {0.96, 0.25, 2.85, 0.15, 15.2},
        {0.72, 0.35, 4.1, 1.35, 15}, {0.77, 0.35, 2.85, 1.35, 15.2}, {0.77, 0.32, 2.85, 1.5, 14.4}, {0.72, 0.32, 4.1, 1.5, 14.4},
        {0.96, 0.25, 4.1, 0.15, 15}, {0.96, 0.25, 2.85, 0.15, 15.2}, {0.96, 0.25, 2.85, 0, 14.4}, {0.96, 0.25, 4.1, 0, 14.4},
        {0.72, 0.35, 0.4, 1.35, 15}, {0.77, 0.35, 1.65, 1.35, 15.2}, {0.77, 0.32, 1.65, 1.5, 14.4}, {0.72, 0.32, 0.4, 1.5, 14.4},
        {0.96, 0.25, 0.4, 0.15, 15}, {0.96, 0.25, 1.65, 0.15, 15.2}, {0.96, 0.25, 1.65, 0, 14.4}, {0.96, 0.25, 0.4, 0, 14.4},
        // Q7, the square under the neck, inherits Q6's
        {0.96, 0.25, 1.65, 0.15, 15.2}, {0.96, 0.25, 1.65, 1.35, 15.2}, {0.96, 0.25, 2.85, 1.35, 15.2}, {0.96, 0.25, 2.85, 0.15, 15.2},
        {0.96, 0.43, 1.65, 1.35, 15.2}, {0.96, 0.41, 1.65, 1.5, 14.4}, {1, 0.41, 2.85, 1.5, 14.4}, {1, 0.43, 2.85, 1.35, 15.2},
        {0.96, 0.25, 1.65, 0.15, 15.2}, {0.96, 0.25, 1.65, 0, 14.4}, {0.96, 0.25, 2.85, 0, 14.4}, {0.96, 0.25, 2.85, 0.15, 15.2},
    };
    for (int i = 0; i < 36; i++)
        expectVertex(cap + i, q[i], digits);
    EXPECT_EQ(texCoordCallsInBlock(4), 1 + 4 + 1 + 4 + 1 + 4 + 1);
}

TEST(Trunk, HipsFrontAndBack)
{
    record([] { drawHips(); });
    const WorkedVertex hips[8] = {
        {0.92, 0.09, 0.4, 1.5, 10}, {1, 0.09, 4.1, 1.5, 10}, {1, 0, 4.1, 1.5, 8.5}, {0.92, 0, 0.4, 1.5, 8.5},
        {0.92, 0.15, 0.4, 0, 8.5}, {1, 0.15, 4.1, 0, 8.5}, {1, 0.25, 4.1, 0, 10}, {0.92, 0.25, 0.4, 0, 10},
    };
    for (int i = 0; i < 8; i++)
        expectVertex(hipsFrontBack + i, hips[i], digits);
}

} // namespace
