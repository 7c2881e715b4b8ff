// loadBmpImage on real files: a good picture, and the exact text on standard
// error for each file it cannot use (missing, directory, pipe, empty, unknown
// header, cut short, too big, unreadable, and memory running out).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "bmp_expect.h"
#include "bmp_reader.h"

#if defined(__SANITIZE_ADDRESS__)
#define BMP_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BMP_TEST_UNDER_ASAN 1
#endif
#endif

namespace {

std::string fixturePath(const char* name)
{
    return std::string(BMP_FIXTURE_DIR) + "/" + name;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// What loadBmpImage wrote to standard error, and whether it returned a picture.
struct LoadResult {
    bool gotPicture;
    std::string stderrText;
};

LoadResult loadCapturingStderr(const std::string& path)
{
    testing::internal::CaptureStderr();
    RgbImage* image = loadBmpImage(path.c_str());
    LoadResult result{image != nullptr, testing::internal::GetCapturedStderr()};
    freeRgbImage(image);
    return result;
}

// Runs loadBmpImage(path) in a child process after prepare() and returns
// what it wrote to standard error; the child exits 0 when no picture came back.
// prepare returns false when it could not set the child up.
std::string loadInChild(const std::string& path, bool (*prepare)(), int* childStatus)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "pipe failed";
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], 2);
        if (!prepare())
            _exit(3);
        RgbImage* image = loadBmpImage(path.c_str());
        _exit(image == nullptr ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, (size_t)n);
    close(pipeEnds[0]);
    waitpid(child, childStatus, 0);
    return text;
}

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "bmp-load-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        chmod(dir.c_str(), 0755);   // the unprivileged child must reach files in it
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    std::string dir;
};

TEST_F(LoadTest, ReadsAPictureAndSaysNothing)
{
    testing::internal::CaptureStderr();
    RgbImage* image = loadBmpImage(fixturePath("rgb24-bmp3-5x3.bmp").c_str());
    std::string text = testing::internal::GetCapturedStderr();
    std::vector<uint8_t> bytes = fileBytes(fixturePath("rgb24-bmp3-5x3.bmp"));
    Decoded fromMemory(bytes);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(fromMemory.image, nullptr);
    EXPECT_EQ(text, "");
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    EXPECT_EQ(0, memcmp(image->data, fromMemory.image->data, 5 * 3 * 3));
    freeRgbImage(image);
}

struct FileCase {
    const char* what;
    void (*make)(const std::string& path);
    const char* expected;   // %s stands for the path
};

const FileCase fileCases[] = {
    {"missing file", [](const std::string&) {},
     "Error: Failed to open DIB file %s.\nNo such file or directory\n"},
    {"directory", [](const std::string& path) { mkdir(path.c_str(), 0755); },
     "Error: Failed to open DIB file %s.\nIs a directory\n"},
    {"named pipe with no writer", [](const std::string& path) { mkfifo(path.c_str(), 0644); },
     "Error: Failed to open DIB file %s.\nNot a regular file\n"},
    {"empty file", [](const std::string& path) { writeFile(path, {}); },
     "Error: Image file conversion error.\n"},
    {"124-byte header", [](const std::string& path) { writeFile(path, fileBytes(fixturePath("v5-bmp-5x3.bmp"))); },
     "Error: Unknown DIB file format.\n"},
    {"pixel data cut short",
     [](const std::string& path) {
         std::vector<uint8_t> bytes = fileBytes(fixturePath("rgb24-bmp3-5x3.bmp"));
         bytes.resize(bytes.size() - 1);
         writeFile(path, bytes);
     },
     "Error: Image file conversion error.\n"},
    {"sides over the limit", [](const std::string& path) {
         BmpFields f; f.width = 16385; f.height = 1;
         writeFile(path, buildBmp(withPatternPixels(f)));
     },
     "Error: Out of memory.\n"},
};

TEST_F(LoadTest, WritesTheExactMessageForEachBadFile)
{
    for (const FileCase& c : fileCases) {
        SCOPED_TRACE(c.what);
        std::string path = dir + "/" + caseName(c.what) + ".bmp";
        c.make(path);
        LoadResult result = loadCapturingStderr(path);
        EXPECT_FALSE(result.gotPicture);
        char expected[512];
        snprintf(expected, sizeof expected, c.expected, path.c_str());
        EXPECT_EQ(result.stderrText, expected);
    }
}

// A file larger than any picture we accept is refused from its size alone;
// the file is sparse, so making it costs nothing.
TEST_F(LoadTest, RefusesAFileTooBigToBeAPictureWithoutReadingIt)
{
    std::string path = dir + "/huge.bmp";
    int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t)bmpMaxFileBytes + 1), 0);
    close(fd);
    LoadResult result = loadCapturingStderr(path);
    EXPECT_FALSE(result.gotPicture);
    EXPECT_EQ(result.stderrText, "Error: Out of memory.\nThe file is " + std::to_string(bmpMaxFileBytes + 1) +
                                     " bytes; no picture this reader accepts needs more than " +
                                     std::to_string(bmpMaxFileBytes) + ".\n");
}

// Root reads any file, so as root the child gives up its privileges first;
// either way the open must fail for want of permission.
TEST_F(LoadTest, UnreadableFileGivesTheOpenMessage)
{
    std::string path = dir + "/CornerPlon.bmp";
    writeFile(path, fileBytes(fixturePath("rgb24-bmp3-5x3.bmp")));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    int status = 0;
    std::string text = loadInChild(path, [] {
        if (geteuid() != 0)
            return true;
        return setgid(65534) == 0 && setuid(65534) == 0 && geteuid() == 65534;
    }, &status);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "the child could not drop its privileges";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a picture came back from an unreadable file";
    EXPECT_EQ(text, "Error: Failed to open DIB file " + path + ".\nPermission denied\n");
}

// A valid 16384 x 16384 1-bit picture is a 32 MiB file but needs 768 MiB of
// RGB; with the address space capped the allocation fails and the reader
// must say so rather than crash.
TEST_F(LoadTest, AllocationFailureGivesOutOfMemory)
{
#ifdef BMP_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space cap";
#endif
    BmpFields f;
    f.width = f.height = bmpMaxSide; f.bitsPerPixel = 1; f.coloursUsed = 2;
    f.colourTable = {0, 0, 0, 0, 255, 255, 255, 0};
    f = withPatternPixels(f);
    std::string path = dir + "/big.bmp";
    writeFile(path, buildBmp(f));
    f = BmpFields();   // drop the 32 MiB copy before the child inherits it

    int status = 0;
    std::string text = loadInChild(path, [] {
        // What the process uses now, plus room for the file but not the picture.
        long pages = 0;
        FILE* statm = fopen("/proc/self/statm", "r");
        if (statm == nullptr || fscanf(statm, "%ld", &pages) != 1)
            return false;
        fclose(statm);
        rlim_t limit = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (rlim_t)(128u << 20);
        struct rlimit cap = {limit, limit};
        return setrlimit(RLIMIT_AS, &cap) == 0;
    }, &status);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died: " << text;
    ASSERT_NE(WEXITSTATUS(status), 3) << "the child could not cap its memory";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a picture came back despite the cap";
    EXPECT_EQ(text, "Error: Out of memory.\n");
}

}  // namespace
