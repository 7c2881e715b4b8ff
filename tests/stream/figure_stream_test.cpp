// The whole figure's call stream at a few poses, bit for bit. A pinned hash
// is the fast check; when it differs, the stream is compared call by call
// with the one kept in figure_stream.txt, and the failure names the first
// call that differs, its block and both argument lists.
//
// To rewrite the file after a deliberate change of the figure, run
//   PLON_WRITE_FIGURE_STREAM=tests/stream/figure_stream.txt build/bin/stream_tests --gtest_filter='FigureStream.*'
// and pin the new hashes printed by the next run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "figure.h"
#include "figure_blocks.h"
#include "stream_support.h"

namespace {

struct Pose {
    Angles angles;
    uint64_t hash;   // of every call name and argument bit, see streamHash
};

const Pose poses[] = {
    {{0, 0, 0, 0}, 0x0fe145881bc53d1dull},   // at rest: the rest of the file differs from this one
    {{30, 0, 0, 0}, 0xd0bb428a5815b9d9ull},
    {{0, 60, 90, 0}, 0x8b559eafd1343c40ull},
    {{17, 43, 180.00099f, 0.3f}, 0x8cacc6df4d6c8c10ull},
};

std::string poseName(const Angles& a)
{
    char text[96];
    std::snprintf(text, sizeof text, "pose %.9g %.9g %.9g %.9g", a.leftLeg, a.rightLeg, a.leftArm, a.rightArm);
    return text;
}

uint64_t streamHash(const std::vector<GlCall>& calls)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const unsigned char* p = (const unsigned char*)data;
        for (size_t i = 0; i < size; i++) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    for (const GlCall& call : calls) {
        mix(call.name.data(), call.name.size());
        for (double a : call.args)
            mix(&a, sizeof a);
    }
    return h;
}

std::string hex(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", (unsigned long long)value);
    return text;
}

// --- The kept streams -------------------------------------------------------
// "glVertex3f(1.39999998, 0.600000024, 4.80000019)": nine digits give every
// float back exactly, and the figure passes nothing but floats and small
// integers, so each argument is read as a float.
bool parseCall(const std::string& text, GlCall& call)
{
    size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close != text.size() - 1)
        return false;
    call.name = text.substr(0, open);
    call.args.clear();
    std::string args = text.substr(open + 1, close - open - 1);
    const char* p = args.c_str();
    while (*p) {
        char* end;
        float value = std::strtof(p, &end);
        if (end == p)
            return false;
        call.args.push_back(value);
        p = end;
        if (*p == ',')
            p++;
        while (*p == ' ')
            p++;
    }
    return true;
}

// The file: "pose a b c d" lines, the rest pose followed by its every call,
// each other pose by "index call" for the calls where it differs from the rest
// pose (the angles move blocks, they never add or remove a call).
std::vector<std::vector<GlCall>> readKeptStreams(std::string& error)
{
    std::vector<std::vector<GlCall>> streams;
    std::ifstream file(FIGURE_STREAM_FILE);
    if (!file) {
        error = "cannot read " FIGURE_STREAM_FILE;
        return {};
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        lineNumber++;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("pose ", 0) == 0) {
            streams.push_back(streams.empty() ? std::vector<GlCall>{} : streams.front());
            continue;
        }
        GlCall call;
        size_t index = streams.empty() ? 0 : streams.back().size();
        std::string text = line;
        if (streams.size() > 1) {
            size_t space = line.find(' ');
            index = std::strtoul(line.c_str(), nullptr, 10);
            text = space == std::string::npos ? "" : line.substr(space + 1);
        }
        if (streams.empty() || !parseCall(text, call) || index > streams.back().size() ||
            (streams.size() > 1 && index == streams.back().size())) {
            error = FIGURE_STREAM_FILE ":" + std::to_string(lineNumber) + ": cannot read \"" + line + "\"";
            return {};
        }
        if (index == streams.back().size())
            streams.back().push_back(call);
        else
            streams.back()[index] = call;
    }
    return streams;
}

void writeKeptStreams(const char* path)
{
    std::ofstream file(path);
    file << "# The figure's call stream (drawFigure) at the poses of figure_stream_test.cpp.\n"
            "# The rest pose lists every call; each other pose the calls where it differs\n"
            "# from the rest pose, by index. Floats to nine digits, which read back exactly.\n";
    std::vector<GlCall> rest;
    for (const Pose& pose : poses) {
        recordWith(pose.angles, drawFigure);
        const std::vector<GlCall>& calls = recordedCalls();
        file << poseName(pose.angles) << "\n";
        if (rest.empty()) {
            rest = calls;
            for (const GlCall& call : calls)
                file << describe(call) << "\n";
            continue;
        }
        ASSERT_EQ(calls.size(), rest.size()) << "a pose changed the number of calls";
        for (size_t i = 0; i < calls.size(); i++) {
            bool same = calls[i].name == rest[i].name && calls[i].args.size() == rest[i].args.size();
            for (size_t k = 0; same && k < calls[i].args.size(); k++)
                same = sameBits(calls[i].args[k], rest[i].args[k]);
            if (!same)
                file << i << " " << describe(calls[i]) << "\n";
        }
    }
}

// --- Saying where two streams part ------------------------------------------
// Where call `index` sits: inside which block and at (or before) which of
// its vertices, counted from 0, or between which two blocks.
std::string placeOf(const std::vector<GlCall>& calls, size_t index)
{
    int block = -1, vertex = 0;
    bool inside = false;
    for (size_t i = 0; i <= index && i < calls.size(); i++) {
        if (calls[i].name == "glBegin") {
            block++;
            vertex = 0;
            inside = true;
        } else if (calls[i].name == "glEnd" && i < index) {
            inside = false;
        } else if (calls[i].name == "glVertex3f" && i < index) {
            vertex++;
        }
    }
    std::string name = "block " + std::to_string(block) + " (" + figureBlockName(block) + ")";
    if (inside && index < calls.size() && calls[index].name == "glVertex3f")
        return "in " + name + ", its vertex " + std::to_string(vertex);
    if (inside)
        return "in " + name + ", before its vertex " + std::to_string(vertex);
    if (block < 0)
        return "before block 0 (" + figureBlockName(0) + ")";
    return "after " + name + ", before block " + std::to_string(block + 1) + " (" + figureBlockName(block + 1) + ")";
}

// Empty if the streams are the same bit for bit.
std::string firstDifference(const std::vector<GlCall>& expected, const std::vector<GlCall>& actual)
{
    size_t n = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < n; i++) {
        const GlCall& e = expected[i];
        const GlCall& a = actual[i];
        bool same = e.name == a.name && e.args.size() == a.args.size();
        for (size_t k = 0; same && k < e.args.size(); k++)
            same = sameBits(e.args[k], a.args[k]);
        if (!same)
            return "first difference at call " + std::to_string(i) + " of " + std::to_string(expected.size()) +
                   ", " + placeOf(expected, i) + ":\n  expected " + describe(e, &a) + "\n  actual   " + describe(a, &e);
    }
    if (expected.size() != actual.size())
        return "the first " + std::to_string(n) + " calls agree, then the stream has " +
               std::to_string(actual.size()) + " calls instead of " + std::to_string(expected.size());
    return "";
}

TEST(FigureStream, IsBitForBitTheSameAsWhenItWasChecked)
{
    if (const char* path = std::getenv("PLON_WRITE_FIGURE_STREAM")) {
        writeKeptStreams(path);
        GTEST_SKIP() << "wrote " << path;
    }
    std::string error;
    std::vector<std::vector<GlCall>> kept = readKeptStreams(error);
    ASSERT_EQ(kept.size(), std::size(poses)) << error;
    for (size_t p = 0; p < std::size(poses); p++) {
        const Pose& pose = poses[p];
        SCOPED_TRACE(poseName(pose.angles));
        // The kept stream is the one the pinned hash was taken of.
        ASSERT_EQ(hex(streamHash(kept[p])), hex(pose.hash)) << FIGURE_STREAM_FILE << " does not match the pinned hash";
        recordWith(pose.angles, drawFigure);
        uint64_t hash = streamHash(recordedCalls());
        if (hash != pose.hash)
            ADD_FAILURE() << "stream hash " << hex(hash) << ", pinned " << hex(pose.hash) << "; "
                          << firstDifference(kept[p], recordedCalls());
    }
}

// The report itself, on a small made-up pair of streams.
TEST(FigureStream, FailureNamesTheFirstDifferingCallAndItsBlock)
{
    std::vector<GlCall> expected = {
        {"glPushMatrix", {}}, {"glBegin", {8}}, {"glTexCoord2f", {0.1165f, 0.56f}},
        {"glVertex3f", {1.4f, 0.6f, 4.8f}}, {"glVertex3f", {1.65f, 0.8f, 8.5f}}, {"glEnd", {}},
        {"glBegin", {8}}, {"glEnd", {}}, {"glTranslatef", {0, 1, 4.8f}}};
    std::vector<GlCall> actual = expected;
    actual[4].args[1] = std::nextafter(0.8f, 1.0f);
    EXPECT_EQ(firstDifference(expected, actual),
              "first difference at call 4 of 9, in block 0 (left thigh), its vertex 1:\n"
              "  expected glVertex3f(1.64999998, 0.800000012 [0x3f4ccccd], 8.5)\n"
              "  actual   glVertex3f(1.64999998, 0.800000072 [0x3f4cccce], 8.5)");

    actual = expected;
    actual[2].args[1] = 0.6f;
    EXPECT_EQ(firstDifference(expected, actual),
              "first difference at call 2 of 9, in block 0 (left thigh), before its vertex 0:\n"
              "  expected glTexCoord2f(0.116499998, 0.560000002 [0x3f0f5c29])\n"
              "  actual   glTexCoord2f(0.116499998, 0.600000024 [0x3f19999a])");

    actual = expected;
    actual[8] = {"glRotatef", {0, 1, 0, 0}};
    EXPECT_EQ(firstDifference(expected, actual),
              "first difference at call 8 of 9, after block 1 (left shin), before block 2 (left foot):\n"
              "  expected glTranslatef(0, 1, 4.80000019)\n"
              "  actual   glRotatef(0, 1, 0, 0)");

    actual = expected;
    actual.pop_back();
    EXPECT_EQ(firstDifference(expected, actual), "the first 8 calls agree, then the stream has 8 calls instead of 9");
    EXPECT_EQ(firstDifference(expected, expected), "");
}

} // namespace
