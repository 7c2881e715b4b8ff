// The GPU record and its replay into a new context: what the program's GL
// calls leave on the GPU must be made again, in order, the levels byte for
// byte, each texture's name then standing for its new GPU texture.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gpu_record.h"
#include "mipmaps.h"

namespace {

// The replay's GPU calls as text, with the levels each upload handed over.
// New GPU textures are numbered from 101, so they are told apart from the
// lost context's (single digits here).
std::vector<std::string> calls;
std::vector<std::vector<MipLevel>> uploads;
unsigned nextGpuTexture = 101;

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

unsigned createTexture()
{
    calls.push_back("create " + std::to_string(nextGpuTexture));
    return nextGpuTexture++;
}

void bindTexture(unsigned gpuTexture) { calls.push_back("bind " + std::to_string(gpuTexture)); }

void uploadLevels(const std::vector<MipLevel>& levels, int bytesPerPixel)
{
    calls.push_back("upload " + std::to_string(levels.size()) + " levels of " + std::to_string(bytesPerPixel) +
                    " bytes per pixel");
    uploads.push_back(levels);
}

void texParameter(unsigned name, int value) { calls.push_back("parameter " + hex(name) + " " + hex(value)); }
void enable(unsigned cap, bool on) { calls.push_back((on ? "enable " : "disable ") + hex(cap)); }

void viewport(int x, int y, int width, int height)
{
    calls.push_back("viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                    std::to_string(height));
}

void unpackAlignment(int alignment) { calls.push_back("alignment " + std::to_string(alignment)); }

const GpuCalls recorder = {createTexture, bindTexture, uploadLevels, texParameter, enable, viewport, unpackAlignment};

// A picture of distinct bytes whose rows are padded to `alignment`, as the
// program hands it over, and the levels the layer makes of it.
std::vector<MipLevel> levelsOfPicture(int width, int height, int alignment, unsigned seed)
{
    size_t stride = ((size_t)width * 3 + alignment - 1) / alignment * alignment;
    std::vector<unsigned char> picture(stride * height, 0xEE);
    for (size_t i = 0; i < picture.size(); i++) {
        seed = seed * 1103515245u + 12345u;
        picture[i] = (unsigned char)(seed >> 16);
    }
    return buildMipmapLevels(picture.data(), width, height, 3, alignment, 1024);
}

void expectSameLevels(const std::vector<MipLevel>& got, const std::vector<MipLevel>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t level = 0; level < expected.size(); level++) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        EXPECT_EQ(got[level].width, expected[level].width);
        EXPECT_EQ(got[level].height, expected[level].height);
        EXPECT_TRUE(got[level].pixels == expected[level].pixels);
    }
}

class GpuRecord : public testing::Test {
protected:
    void SetUp() override
    {
        resetRecord();
        calls.clear();
        uploads.clear();
        nextGpuTexture = 101;
    }
};

// The program's own start-up, a reshape while the context is lost, then the
// restore; and a second loss later, which must find everything again.
TEST_F(GpuRecord, ProgramStartUpIsMadeAgainAfterEachLoss)
{
    recordEnable(GL_DEPTH_TEST, true);
    unsigned skin = recordNewTexture(7);
    recordBindTexture(skin);
    recordUnpackAlignment(1);   // a picture 57 pixels wide: packed rows
    std::vector<MipLevel> levels = levelsOfPicture(57, 23, 1, 99);
    recordLevels(levels, 3);
    recordUnpackAlignment(4);
    recordTexParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    recordTexParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    recordViewport(0, 0, 620, 320);
    recordViewport(0, 0, 300, 150);   // reshaped while lost

    EXPECT_EQ(skin, 1u);
    EXPECT_EQ(gpuTextureFor(skin), 7u);
    const std::vector<std::string> firstRestore = {
        "create 101",
        "bind 101",
        "upload 7 levels of 3 bytes per pixel",
        "parameter 0x2801 0x2701",
        "parameter 0x2800 0x2601",
        "bind 101",
        "enable 0x0B71",
        "viewport 0 0 300 150",
        "alignment 4",
    };
    replayRecord(recorder);
    EXPECT_EQ(calls, firstRestore);
    ASSERT_EQ(uploads.size(), 1u);
    expectSameLevels(uploads[0], levels);
    EXPECT_EQ(gpuTextureFor(skin), 101u);
    EXPECT_EQ(recordedBoundTexture(), skin);

    calls.clear();
    uploads.clear();
    replayRecord(recorder);
    ASSERT_EQ(calls.size(), firstRestore.size());
    EXPECT_EQ(calls[0], "create 102");
    EXPECT_EQ(calls[5], "bind 102");
    ASSERT_EQ(uploads.size(), 1u);
    expectSameLevels(uploads[0], levels);
    EXPECT_EQ(gpuTextureFor(skin), 102u);
}

struct ReplayCase {
    const char* what;
    std::function<void()> program;
    std::vector<std::string> replayed;
};

const ReplayCase replayCases[] = {
    {"a program that set nothing: no texture bound, the default alignment", [] {}, {"bind 0", "alignment 4"}},
    {"the last viewport wins",
     [] {
         recordViewport(0, 0, 620, 320);
         recordViewport(10, 20, 30, 40);
     },
     {"bind 0", "viewport 10 20 30 40", "alignment 4"}},
    {"the alignment the program set last, and a value GL refuses changes nothing",
     [] {
         recordUnpackAlignment(8);
         recordUnpackAlignment(2);
         recordUnpackAlignment(3);
     },
     {"bind 0", "alignment 2"}},
    {"a texture bound later than another stays bound",
     [] {
         unsigned first = recordNewTexture(5), second = recordNewTexture(6);
         recordBindTexture(second);
         recordBindTexture(first);
     },
     {"create 101", "bind 101", "create 102", "bind 102", "bind 101", "alignment 4"}},
    {"unbinding leaves no texture bound",
     [] {
         recordBindTexture(recordNewTexture(5));
         recordBindTexture(0);
     },
     {"create 101", "bind 101", "bind 0", "alignment 4"}},
    {"a capability turned off again is turned off, one that is on by default too",
     [] {
         recordEnable(GL_DEPTH_TEST, true);
         recordEnable(GL_DITHER, false);
         recordEnable(GL_DEPTH_TEST, false);
     },
     {"bind 0", "disable 0x0B71", "disable 0x0BD0", "alignment 4"}},
    {"each parameter's last value, in the order first set",
     [] {
         recordBindTexture(recordNewTexture(5));
         recordTexParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         recordTexParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
         recordTexParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
     },
     {"create 101", "bind 101", "parameter 0x2801 0x2701", "parameter 0x2800 0x2601", "bind 101", "alignment 4"}},
    {"each texture keeps its own parameters",
     [] {
         unsigned first = recordNewTexture(5), second = recordNewTexture(6);
         recordBindTexture(second);
         recordTexParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         recordBindTexture(first);
         recordTexParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
     },
     {"create 101", "bind 101", "parameter 0x2800 0x2601", "create 102", "bind 102", "parameter 0x2800 0x2600",
      "bind 101", "alignment 4"}},
    {"parameters and levels with no texture bound are not kept",
     [] {
         recordNewTexture(5);
         recordTexParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         recordLevels(levelsOfPicture(2, 2, 4, 1), 3);
     },
     {"create 101", "bind 101", "bind 0", "alignment 4"}},
    {"a deleted texture is not made again, and the bound one deleted leaves none bound",
     [] {
         unsigned first = recordNewTexture(5), second = recordNewTexture(6);
         recordBindTexture(second);
         recordDeleteTexture(first);
         recordDeleteTexture(second);
     },
     {"bind 0", "alignment 4"}},
    {"a name bound without being asked for is a texture, as in GL",
     [] {
         recordAdoptTexture(9, 5);
         recordBindTexture(9);
         recordTexParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
     },
     {"create 101", "bind 101", "parameter 0x2800 0x2600", "bind 101", "alignment 4"}},
};

TEST_F(GpuRecord, ReplaysWhatTheProgramLeftInForce)
{
    for (const ReplayCase& c : replayCases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.program();
        replayRecord(recorder);
        EXPECT_EQ(calls, c.replayed);
    }
}

// A second picture in the same texture replaces the first; each texture's
// levels go to that texture.
TEST_F(GpuRecord, EachTextureGetsItsOwnLatestLevels)
{
    std::vector<MipLevel> skin = levelsOfPicture(8, 4, 4, 1), replaced = levelsOfPicture(5, 3, 1, 2),
                          other = levelsOfPicture(16, 16, 4, 3);
    unsigned first = recordNewTexture(5), second = recordNewTexture(6);
    recordBindTexture(first);
    recordLevels(skin, 3);
    recordBindTexture(second);
    recordLevels(other, 3);
    recordBindTexture(first);
    recordLevels(replaced, 3);

    replayRecord(recorder);
    const std::vector<std::string> expected = {
        "create 101", "bind 101", "upload 3 levels of 3 bytes per pixel",
        "create 102", "bind 102", "upload 5 levels of 3 bytes per pixel",
        "bind 101",   "alignment 4",
    };
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(uploads.size(), 2u);
    expectSameLevels(uploads[0], replaced);
    expectSameLevels(uploads[1], other);
}

// The names the program is given: from 1, never one in use, a deleted one
// given again; 0 and names not in use stand for no GPU texture.
TEST_F(GpuRecord, TextureNames)
{
    EXPECT_EQ(recordNewTexture(5), 1u);
    recordAdoptTexture(2, 6);
    EXPECT_EQ(recordNewTexture(7), 3u);
    EXPECT_EQ(gpuTextureFor(2), 6u);
    EXPECT_EQ(gpuTextureFor(3), 7u);
    recordDeleteTexture(1);
    EXPECT_FALSE(isTextureName(1));
    EXPECT_EQ(gpuTextureFor(1), 0u);
    EXPECT_EQ(recordNewTexture(8), 1u);
    EXPECT_EQ(gpuTextureFor(1), 8u);
    EXPECT_EQ(gpuTextureFor(0), 0u);
    EXPECT_FALSE(isTextureName(0));
    recordAdoptTexture(0, 9);   // 0 is never a texture
    EXPECT_FALSE(isTextureName(0));
    recordAdoptTexture(3, 9);   // a name in use keeps its texture
    EXPECT_EQ(gpuTextureFor(3), 7u);
}

} // namespace
