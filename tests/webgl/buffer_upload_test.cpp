// The copies of what the GL layer last uploaded: data go up again only when
// they differ, and a frame drawn again with its figure moved changes only
// the clip positions, so its colours, texture coordinates and indices stay
// on the GPU.
#include <gtest/gtest.h>

#include <vector>

#include "buffer_upload.h"
#include "matrices.h"
#include "primitives.h"

namespace {

TEST(UploadedCopy, DataGoUpOnlyWhenTheyDiffer)
{
    UploadedCopy copy;
    std::vector<unsigned char> data = {1, 2, 3, 4};
    EXPECT_TRUE(needsUpload(copy, data.data(), data.size())) << "the first upload";
    EXPECT_FALSE(needsUpload(copy, data.data(), data.size())) << "the same bytes again";

    data[3] = 5;
    EXPECT_TRUE(needsUpload(copy, data.data(), data.size())) << "the last byte changed";
    EXPECT_FALSE(needsUpload(copy, data.data(), data.size())) << "the changed bytes kept as the new copy";

    EXPECT_TRUE(needsUpload(copy, data.data(), 3)) << "fewer bytes, the same as far as they go";
    EXPECT_TRUE(needsUpload(copy, data.data(), 4)) << "more bytes again";

    forgetUpload(copy);
    EXPECT_TRUE(needsUpload(copy, data.data(), data.size())) << "a new buffer holds nothing";
}

TEST(UploadedCopy, NothingUploadedIsNotAnEmptyUpload)
{
    UploadedCopy copy;
    EXPECT_TRUE(needsUpload(copy, nullptr, 0));
    EXPECT_FALSE(needsUpload(copy, nullptr, 0));
}

// A frame of a textured quad strip and a coloured quad under a translation.
void drawFrame(float x, bool wireframe = false)
{
    resetPrimitives();
    setWireframe(wireframe);
    loadIdentity();
    translate(x, 0, 0);
    setTexturing(true);
    beginPrimitive(primitiveQuadStrip);
        for (int i = 0; i < 6; i++) {
            texCoord((float)i / 6, (float)(i % 2));
            vertex((float)i, (float)(i % 2), 0);
        }
    endPrimitive();
    setTexturing(false);
    colour(0.94f, 0.5f, 0.25f);
    beginPrimitive(primitiveQuads);
        vertex(0, 0, 1); vertex(1, 0, 1); vertex(1, 1, 1); vertex(0, 1, 1);
    endPrimitive();
}

TEST(UploadedCopy, AMovedFigureSendsOnlyItsPositions)
{
    resetMatrices();
    UploadedCopy clip, looks, indices;
    auto uploads = [&]() {
        const Batch& b = pendingBatch();
        return std::vector<bool>{needsUpload(clip, b.clip.data(), b.clip.size() * sizeof(float)),
                                 needsUpload(looks, b.looks.data(), b.looks.size() * sizeof(VertexLook)),
                                 needsUpload(indices, b.indices.data(), b.indices.size() * sizeof(unsigned))};
    };
    drawFrame(0);
    EXPECT_EQ(uploads(), (std::vector<bool>{true, true, true})) << "the first frame";
    drawFrame(0.5f);
    EXPECT_EQ(uploads(), (std::vector<bool>{true, false, false})) << "the figure moved";
    drawFrame(0.5f);
    EXPECT_EQ(uploads(), (std::vector<bool>{false, false, false})) << "the same frame again";
    drawFrame(0.5f, true);
    EXPECT_EQ(uploads(), (std::vector<bool>{false, false, true})) << "wireframe: the same vertices, other indices";
}

} // namespace
