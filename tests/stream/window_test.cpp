// One-time set-up and the projection: reshape's calls, and loadTexture's
// upload of the picture, the unpack alignment round it for a table of widths,
// and the exit status when the picture cannot be read.
#include <filesystem>
#include <fstream>
#include <string>

#include "stream_support.h"
#include "texture.h"
#include "window.h"

namespace {

struct ReshapeCase { int width, height; double aspect; };

class Reshape : public ::testing::TestWithParam<ReshapeCase> {};

TEST_P(Reshape, SetsViewportAndA60DegreePerspective)
{
    const ReshapeCase c = GetParam();
    resetRecording();
    reshape(c.width, c.height);
    std::vector<std::string> calls;
    for (const GlCall& call : recordedCalls())
        calls.push_back(describe(call));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "glViewport(0, 0, " + std::to_string(c.width) + ", " + std::to_string(c.height) + ")");
    EXPECT_EQ(calls[1], "glMatrixMode(5889)");   // GL_PROJECTION, left selected
    EXPECT_EQ(calls[2], "glLoadIdentity()");
    const GlCall& perspective = recordedCalls()[3];
    EXPECT_EQ(perspective.name, "gluPerspective");
    EXPECT_EQ(perspective.args[0], 60.0);
    EXPECT_TRUE(sameBits(perspective.args[1], c.aspect)) << describe(perspective);
    EXPECT_EQ(perspective.args[2], 1.0);
    EXPECT_EQ(perspective.args[3], 30.0);
    EXPECT_EQ(currentMatrixMode(), (GLenum)GL_PROJECTION);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Reshape, ::testing::Values(
    ReshapeCase{620, 320, (double)(float)(620.0 / 320)},   // the aspect is rounded to a float
    ReshapeCase{300, 0, 300.0},                            // height 0 is taken as 1 for the aspect
    ReshapeCase{0, 200, 0.0},
    ReshapeCase{1, 1, 1.0}));

// A w x h 24-bit picture, every pixel (r, g, b), written by hand.
void writePicture(const char* path, int w, int h)
{
    int stride = (w * 3 + 3) / 4 * 4;
    std::vector<unsigned char> file(54 + stride * h, 0);
    auto put32 = [&file](int at, unsigned v) {
        for (int i = 0; i < 4; i++)
            file[at + i] = (unsigned char)(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, (unsigned)file.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    file[26] = 1;    // planes
    file[28] = 24;   // bits per pixel
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            file[54 + y * stride + x * 3] = 200;   // blue
    std::ofstream(path, std::ios::binary).write((const char*)file.data(), file.size());
}

class LoadTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of our own, on Linux and (cross-built) on Windows alike,
        // named after the test: on Windows a death test runs again in a new
        // process, which must find the same path. Forward slashes, which both
        // systems take, keep the path plain in a pattern.
        std::string name = std::string("plon-texture-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')   // parameterised tests: Name/param
                c = '-';
        std::filesystem::path path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path);
        ASSERT_TRUE(std::filesystem::create_directory(path));
        directory = path.generic_string();
        resetRecording();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(directory);
    }
    std::string picture(int w, int h)
    {
        std::string path = directory + "/picture.bmp";
        writePicture(path.c_str(), w, h);
        return path;
    }
    std::string directory;
};

TEST_F(LoadTexture, UploadsAMipmappedTextureAndLeavesItBound)
{
    GLuint ids[2] = {0, 0};
    loadTexture(ids, picture(8, 4).c_str(), 1);
    std::vector<std::string> calls;
    for (const GlCall& call : recordedCalls())
        calls.push_back(describe(call));
    const std::vector<std::string> expected = {
        "glGenTextures(1)",
        "glBindTexture(3553, 1)",
        "gluBuild2DMipmaps(3553, 3, 8, 4, 6407, 5121, 4)",   // RGB bytes, at the default alignment
        "glTexParameteri(3553, 10241, 9985)",                // GL_LINEAR_MIPMAP_NEAREST
        "glTexParameteri(3553, 10240, 9729)",                // GL_LINEAR
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(ids[1], 1u);
    EXPECT_EQ(ids[0], 0u);
}

// Packed rows are 3 * width bytes. Where that is not a multiple of 4 the
// upload needs unpack alignment 1, and the default 4 is put back after it;
// where it is, the default is left alone.
struct WidthCase { int width; bool alignmentOne; };

void PrintTo(const WidthCase& c, std::ostream* os) { *os << "width " << c.width; }

class UploadAlignment : public LoadTexture, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(UploadAlignment, IsOneAroundTheUploadOnlyWhenRowsAreNotWholeWords)
{
    const WidthCase c = GetParam();
    GLuint ids[1] = {0};
    loadTexture(ids, picture(c.width, 2).c_str(), 0);
    std::vector<std::string> around;   // the upload and the pixel-store calls round it
    for (const GlCall& call : recordedCalls())
        if (call.name == "glPixelStorei" || call.name == "gluBuild2DMipmaps")
            around.push_back(describe(call));
    const std::string upload = "gluBuild2DMipmaps(3553, 3, " + std::to_string(c.width) + ", 2, 6407, 5121, ";
    std::vector<std::string> expected = {upload + "4)"};   // the last number: the alignment in force
    if (c.alignmentOne)
        expected = {"glPixelStorei(3317, 1)", upload + "1)", "glPixelStorei(3317, 4)"};   // GL_UNPACK_ALIGNMENT
    EXPECT_EQ(around, expected);
    EXPECT_EQ(unpackAlignment(), 4) << "the default is in force afterwards";
}

INSTANTIATE_TEST_SUITE_P(Widths, UploadAlignment, ::testing::Values(
    WidthCase{1, true}, WidthCase{2, true}, WidthCase{3, true}, WidthCase{5, true}, WidthCase{6, true},
    WidthCase{8, false}, WidthCase{250, true}, WidthCase{256, false}),
    [](const auto& info) { return "width" + std::to_string(info.param.width); });

TEST_F(LoadTexture, NullFileNameCreatesNothing)
{
    GLuint ids[1] = {77};
    loadTexture(ids, nullptr, 0);
    EXPECT_TRUE(recordedCalls().empty());
    EXPECT_EQ(ids[0], 77u);
}

TEST_F(LoadTexture, UnreadablePictureEndsTheProcessWithStatusTwo)
{
    GLuint ids[1] = {0};
    std::string missing = directory + "/no-such.bmp";
    EXPECT_EXIT(loadTexture(ids, missing.c_str(), 0), ::testing::ExitedWithCode(textureLoadFailedStatus),
                "Error: Failed to open DIB file " + missing + "\\.");
    EXPECT_EQ(textureLoadFailedStatus, 2);
}

} // namespace
