// Neck and head: the neck's pairs, the worked points of the head strips, and
// which longitudes each strip of each half keeps (the side test is made on
// the single-precision y, with PI = 3.14159).
#include <algorithm>
#include <cmath>
#include <set>

#include "figure.h"
#include "stream_support.h"

namespace {

const double digits = 6e-7;

TEST(Neck, WorkedPairs)
{
    record([] { drawNeck(); });
    expectVertex(0, {0.56, 0, 2.85, 0.75, 15.2}, digits);
    expectVertex(1, {0.56, 0.42, 2.85, 0.75, 16}, digits);
    expectVertex(62, {0.5598078, 0, 2.8384707, 0.6329428, 15.2}, digits);
    expectVertex(64, {0.56, 0, 2.85, 0.75, 15.2}, digits);
    expectVertex(65, {0.56, 0.42, 2.85, 0.75, 16}, digits);
}

int firstVertexOfStrip(int j) { return recordedBlocks()[j].firstVertex; }

TEST(Head, WorkedPointsOfTheFrontHalf)
{
    record([] { drawHead(); });
    // strip j = 0: first pair, then the pair of i = 16
    expectVertex(0, {0.21, 0.21, 3.25, 1.05, 16.9}, digits);
    expectVertex(1, {0.2081746, 0.250969, 3.2307854, 1.05, 17.192635}, digits);
    expectVertex(32, {0.02, 0.21, 1.25, 1.0500026, 16.9}, digits);
    // the closing pair repeats the first exactly
    int closing = recordedBlocks()[0].vertexCount - 2;
    EXPECT_TRUE(sameBits(recordedVertices()[closing].x, recordedVertices()[0].x));
    EXPECT_TRUE(sameBits(recordedVertices()[closing].z, recordedVertices()[0].z));
    EXPECT_TRUE(sameBits(recordedVertices()[closing + 1].z, recordedVertices()[1].z));
    EXPECT_EQ(recordedVertices()[closing].s, recordedVertices()[0].s);

    // strip j = 8 starts at the top of the head
    int j8 = firstVertexOfStrip(8);
    EXPECT_NEAR(recordedVertices()[j8].z, 18.4, digits);
    EXPECT_NEAR(recordedVertices()[j8 + 1].z, 18.371178, digits);

    // strip j = 31 ends a hair below the start of strip j = 0, not on it
    int j31Closing = firstVertexOfStrip(31) + recordedBlocks()[31].vertexCount - 2;
    expectVertex(j31Closing + 1, {0.21, 0.2099989, 3.25, 1.05, 16.899992}, digits);
}

TEST(Head, BackHalfSharesPositionsWithItsOwnTextureWindow)
{
    record([] { drawHead(); });
    int back = firstVertexOfStrip(32);
    expectVertex(back, {0.305, 0.21, 3.25, 1.05, 16.9}, digits);
    expectVertex(back + 1, {0.3045196, 0.250969, 3.2307854, 1.05, 17.192635}, digits);
    // the next pair emitted is that of i = 17, behind the centre plane
    EXPECT_LT(recordedVertices()[back + 2].y, 1.05f);
}

// The longitude index a pair was made for, read back from its position: the
// first point unless it sits at a pole (j = 8 or 24), then the second.
int longitudeOf(int j, int vertex)
{
    const RecordedVertex* v = &recordedVertices()[vertex];
    int ring = j;
    if (j == 8 || j == 24) {
        v = &recordedVertices()[vertex + 1];
        ring = j + 1;
    }
    double cosPhi = std::cos(2 * ring * 3.14159 / 32);
    double lambda = std::atan2((v->y - 1.05) / cosPhi, (v->x - 2.25) / cosPhi);
    int i = (int)std::lround(lambda / (2 * M_PI / 32));
    return (i + 32) % 32;
}

std::set<int> range(int from, int to)
{
    std::set<int> s;
    for (int i = from; i <= to; i++)
        s.insert(i);
    return s;
}

std::set<int> keptLongitudes(HeadSide side, int j)
{
    std::set<int> low = range(0, 16), high = range(17, 31), highFrom16 = range(16, 31);
    high.insert(0);
    highFrom16.insert(0);
    bool front = side == HeadSide::front;
    if (j <= 7 || j >= 25)
        return front ? low : high;
    if (j == 8)
        return front ? low : highFrom16;
    if (j <= 23)
        return front ? high : low;
    return front ? highFrom16 : low;   // j = 24
}

TEST(Head, StripsKeepTheLongitudesOfTheirHalf)
{
    for (HeadSide side : {HeadSide::front, HeadSide::back}) {
        record([side] { drawHeadHalf(side, 0.1, 0.1); });
        for (int j = 0; j < 32; j++) {
            SCOPED_TRACE(std::string(side == HeadSide::front ? "front" : "back") + " strip " + std::to_string(j));
            const RecordedBlock& b = recordedBlocks()[j];
            std::vector<int> kept;
            for (int p = 0; p < b.vertexCount / 2 - 1; p++)   // all but the closing pair
                kept.push_back(longitudeOf(j, b.firstVertex + 2 * p));
            std::set<int> expected = keptLongitudes(side, j);
            EXPECT_EQ(std::set<int>(kept.begin(), kept.end()), expected);
            EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << "longitudes in ascending order";
            EXPECT_EQ(kept.size(), expected.size()) << "no longitude twice";
            EXPECT_EQ(longitudeOf(j, b.firstVertex + b.vertexCount - 2), 0) << "closing pair";
        }
    }
}

TEST(Head, TextureIsAProjectionAlongY)
{
    record([] { drawHeadHalf(HeadSide::front, 0.115, 0.095); });
    for (const RecordedVertex& v : recordedVertices()) {
        EXPECT_NEAR(v.s, 0.115 + 0.095 * (v.x - 2.25), 1e-6);
        EXPECT_NEAR(v.t, 0.21 + 0.21 * (v.z - 16.9) / 1.5, 1e-6);
    }
}

} // namespace
