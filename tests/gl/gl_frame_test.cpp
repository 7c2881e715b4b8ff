// The real frame: the program's init, reshape and display drawing into a real
// 620 x 320 GLUT window through Mesa, read back with glReadPixels and probed at
// points projected from the figure frame. Runs under tools/with-xvfb.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame.h"
#include "keyboard.h"
#include "texture.h"
#include "window.h"

namespace {

const int windowWidth = 620, windowHeight = 320;
bool windowVisible = false;

struct Rgb { int r, g, b; };

const Rgb black = {0, 0, 0};
const Rgb red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255};

// The skin picture the test hands to init: grey everywhere except a patch of
// its own colour round the texture coordinates of each part probed below. The
// patches are wide enough that linear filtering, rescaling and the coarser
// mipmap levels still give their pure colour there; none of them holds pure
// yellow, the marker's colour.
const Rgb skinGrey = {96, 96, 96};
const Rgb trousers = {255, 0, 255};
const Rgb shoes = {0, 255, 255};
const Rgb shirtFront = {255, 160, 0};
const Rgb face = {240, 180, 140};
const Rgb hair = {120, 60, 20};

struct SkinPatch { double sLow, sHigh, tLow, tHigh; Rgb colour; };
const SkinPatch skinPatches[] = {
    {0.0625, 0.1875, 0.5, 0.6875, trousers},   // leg tubes: s 0.11 to 0.12, t 0.56 to 0.6
    {0.875, 1.0, 0.34375, 0.46875, shoes},     // feet: the single point (0.95, 0.4)
    {0.6875, 0.8125, 0.0, 0.375, shirtFront},  // chest front: s 0.72 to 0.79, t 0 to 0.32
    {0.0, 0.234375, 0.0, 0.46875, face},       // front half of the head: s 0.02 to 0.21, t 0 to 0.42
    {0.25, 0.3125, 0.0, 0.46875, hair},        // back half of the head: s 0.255 to 0.305, t 0 to 0.42
};

Rgb skinTexel(int column, int row, int width, int height)
{
    double s = (column + 0.5) / width, t = (row + 0.5) / height;   // row 0 is the bottom one
    for (const SkinPatch& patch : skinPatches)
        if (s >= patch.sLow && s <= patch.sHigh && t >= patch.tLow && t <= patch.tHigh)
            return patch.colour;
    return skinGrey;
}

void putLittleEndian(std::vector<unsigned char>& bytes, unsigned value, int size)
{
    for (int i = 0; i < size; i++)
        bytes.push_back((value >> (8 * i)) & 0xff);
}

// A plain 24-bit bottom-up BMP with the 40-byte header, written here so the
// test knows every texel without relying on the reader under test to make it.
bool writeSkinPicture(const std::string& path, int width, int height)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;   // file rows are padded to 4 bytes
    const unsigned pixelBytes = rowBytes * height;
    std::vector<unsigned char> bytes = {'B', 'M'};
    putLittleEndian(bytes, 54 + pixelBytes, 4);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, 54, 4);            // pixel data right after the headers
    putLittleEndian(bytes, 40, 4);
    putLittleEndian(bytes, width, 4);
    putLittleEndian(bytes, height, 4);        // positive: bottom row first
    putLittleEndian(bytes, 1, 2);
    putLittleEndian(bytes, 24, 2);
    for (int i = 0; i < 6; i++)
        putLittleEndian(bytes, 0, 4);         // no compression, sizes and palette unused
    for (int row = 0; row < height; row++) {
        for (int column = 0; column < width; column++) {
            Rgb texel = skinTexel(column, row, width, height);
            bytes.push_back(texel.b);
            bytes.push_back(texel.g);
            bytes.push_back(texel.r);
        }
        bytes.resize(bytes.size() + rowBytes - width * 3, 0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Runs load with the working directory set to a fresh directory holding the
// skin picture as CornerPlon.bmp, then removes both again.
template <typename Load>
bool withSkinPicture(int width, int height, Load load)
{
    char dir[] = "/tmp/gl-frame-test.XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) {
        std::perror(dir);
        return false;
    }
    bool written = writeSkinPicture("CornerPlon.bmp", width, height);
    if (written)
        load();
    unlink("CornerPlon.bmp");
    return chdir("/") == 0 && rmdir(dir) == 0 && written;
}

struct Frame {
    std::vector<unsigned char> rgba = std::vector<unsigned char>(windowWidth * windowHeight * 4);

    Rgb at(int x, int y) const
    {
        const unsigned char* p = &rgba[(y * windowWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    int litPixels() const
    {
        int lit = 0;
        for (int y = 0; y < windowHeight; y++)
            for (int x = 0; x < windowWidth; x++) {
                Rgb c = at(x, y);
                lit += c.r + c.g + c.b > 0;
            }
        return lit;
    }
};

// display ends with the buffer swap. Mesa's software drivers swap by copying
// the back buffer to the window and keep it, while their front buffer reads
// back as black, so the frame just drawn is read from the back buffer (a
// driver that dropped it would fail every probe, not pass one by chance).
// RGBA rows of 4-byte pixels need no change to the pack alignment.
Frame readFrame()
{
    Frame frame;
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    return frame;
}

std::string formatRgb(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool near(Rgb a, Rgb b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

testing::AssertionResult probe(const Frame& frame, int x, int y, Rgb expected, int tolerance = 3)
{
    if (x < 0 || x >= windowWidth || y < 0 || y >= windowHeight)
        return testing::AssertionFailure() << "probe (" << x << ", " << y << "): outside the "
                                           << windowWidth << " x " << windowHeight << " window";
    Rgb got = frame.at(x, y);
    if (near(got, expected, tolerance))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "probe (" << x << ", " << y << "): expected " << formatRgb(expected)
                                       << " +/- " << tolerance << ", got " << formatRgb(got);
}

struct Pixel { int x, y; };

// Where a point of the figure frame lands in the window (GL's origin: bottom
// left). The camera is rebuilt here from the view angles, as display builds it.
Pixel projectFigurePoint(double x, double y, double z)
{
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
        glLoadIdentity();
        glTranslatef(0, -10, -25);
        glRotatef(205, 1, 0, 0);
        glRotatef(180, 0, 1, 0);
        glRotatef(viewTilt, 1, 0, 0);
        glRotatef(viewTurn, 0, 1, 0);
        glRotatef(90, 1, 0, 0);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glPopMatrix();
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz);
    return {(int)std::floor(wx), (int)std::floor(wy)};
}

struct ScenePoint {
    const char* what;
    double x, y, z;   // figure frame
    Rgb colour;       // with the picture above and the default view
};

// Points on surfaces that face the viewer in the start-up view, clear of the
// arms and hands: the fronts of the tubes half way up, the sloping toe tops.
const ScenePoint legPoints[] = {
    {"left shin, front", 0.653, 1.2, 3.0, trousers},
    {"right shin, front", 3.853, 1.2, 3.0, trousers},
    {"left thigh, front", 0.79, 1.35, 6.5, trousers},
    {"right thigh, front", 3.71, 1.35, 6.5, trousers},
    {"left toe, sloping top", 0.645, 2.1, 0.667, shoes},
    {"right toe, sloping top", 3.855, 2.1, 0.667, shoes},
};

// Centres of floor squares well away from the figure and the marker. The
// floor is drawn at a fifth of its size in the ground plane, so its point
// (x, 0, z) lies at (0.2x - 4.3, 0.2z, 0) in the figure frame.
const ScenePoint floorPoints[] = {
    {"floor square 11 (x -25..0, z 0..25)", 0.2 * -12.5 - 4.3, 0.2 * 12.5, 0, blue},
    {"floor square 15 (x 75..100, z 0..25)", 0.2 * 87.5 - 4.3, 0.2 * 12.5, 0, red},
    {"floor square 5 (x 75..100, z -25..0)", 0.2 * 87.5 - 4.3, 0.2 * -12.5, 0, green},
};

// Points on the trunk and the head that face the viewer in the start-up view:
// the two halves of the chest front, clear of the hanging arms, and the face,
// at its frontmost point and up and down from it on either side.
const ScenePoint upperBodyPoints[] = {
    {"chest front, left half", 1.3, 1.5, 12, shirtFront},
    {"chest front, right half", 3.2, 1.5, 13.5, shirtFront},
    {"face, frontmost point", 2.25, 2.05, 16.9, face},
    {"face, higher, to the figure's right", 2.75, 1.849, 17.4, face},
    {"face, lower, to the figure's left", 1.75, 1.849, 16.4, face},
};

// The same parts seen from behind (view turned half round): the back of the
// head samples its own window of the picture, the chest back a grey one.
const ScenePoint backPoints[] = {
    {"back of the head, rearmost point", 2.25, 0.05, 16.9, hair},
    {"back of the head, upper", 2.25, 0.1335, 17.5, hair},
    {"back of the head, lower", 2.25, 0.1335, 16.3, hair},
    {"chest back", 2.25, 0, 12, skinGrey},
};

// The floor's colour rule: square (k, r) spans x from -25 + 25k to 25k and z
// from -50 + 25r to -25 + 25r, and has colour number (k - r + 1) mod 3.
struct FloorSquare { int k, r; };

Rgb floorSquareColour(FloorSquare square)
{
    const Rgb colours[] = {red, green, blue};
    return colours[((square.k - square.r + 1) % 3 + 3) % 3];
}

ScenePoint floorSquareCentre(FloorSquare square)
{
    double x = -12.5 + 25 * square.k, z = -37.5 + 25 * square.r;
    return {"floor square centre", 0.2 * x - 4.3, 0.2 * z, 0, floorSquareColour(square)};
}

// All squares of the three rows in front of the far plane: their centres are
// clear of the figure (those of row 1 behind it show beside its feet).
const FloorSquare visibleSquares[] = {
    {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1},
    {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2},
    {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3},
};

// Window corners beyond the floor's far edge: nothing is ever drawn there.
const Pixel emptyCorners[] = {{0, windowHeight - 1}, {windowWidth - 1, windowHeight - 1}};

void expectNoGlError(const char* after)
{
    GLenum error = glGetError();
    EXPECT_EQ(error, (GLenum)GL_NO_ERROR) << "after " << after << ": " << gluErrorString(error);
}

// Probes each point where it lands: its colour if drawn, black if not.
template <size_t N>
void expectPoints(const Frame& frame, const ScenePoint (&points)[N], bool drawn = true)
{
    for (const ScenePoint& point : points) {
        SCOPED_TRACE(point.what);
        Pixel p = projectFigurePoint(point.x, point.y, point.z);
        EXPECT_TRUE(probe(frame, p.x, p.y, drawn ? point.colour : black));
    }
}

void expectEmptyCorners(const Frame& frame)
{
    for (Pixel corner : emptyCorners)
        EXPECT_TRUE(probe(frame, corner.x, corner.y, black, 0)) << "a corner where nothing is drawn";
}

template <size_t N>
void expectFloorSquares(const Frame& frame, const FloorSquare (&squares)[N])
{
    for (FloorSquare square : squares) {
        SCOPED_TRACE("floor square k " + std::to_string(square.k) + ", r " + std::to_string(square.r));
        ScenePoint centre = floorSquareCentre(square);
        Pixel p = projectFigurePoint(centre.x, centre.y, centre.z);
        EXPECT_TRUE(probe(frame, p.x, p.y, centre.colour));
    }
}

// The marker's corners in the figure frame, where the marker frame's point
// (x, y, z) lies at (0.2x - 4.3, 0.2z, -0.2y): the base P, Q, R in the ground
// plane round the floor corner shared by squares 1, 2, 11 and 12, 4.3 to the
// left of the torso, and the apex A below the floor.
struct FigurePoint { double x, y, z; };
const FigurePoint markerCorners[] = {
    {-4.4, 0.2 * 0.8660254, 0},    // P
    {-4.4, -0.2 * 0.8660254, 0},   // Q
    {-4.1, 0, 0},                  // R
    {-4.3, 0, -0.2 * 1.4142135},   // A
};
const Rgb yellow = {255, 255, 0};

struct Box {
    int xLow, xHigh, yLow, yHigh;   // inclusive
    bool holds(int x, int y) const { return x >= xLow && x <= xHigh && y >= yLow && y <= yHigh; }
};

// The pixels the marker can cover: the box round its projected corners,
// a pixel wider on each side for the rasterised edges.
Box markerBox()
{
    Box box = {windowWidth, -1, windowHeight, -1};
    for (FigurePoint corner : markerCorners) {
        Pixel p = projectFigurePoint(corner.x, corner.y, corner.z);
        box = {std::min(box.xLow, p.x - 1), std::max(box.xHigh, p.x + 1),
               std::min(box.yLow, p.y - 1), std::max(box.yHigh, p.y + 1)};
    }
    return box;
}

struct YellowCount { int inBox, outside; };

YellowCount countYellow(const Frame& frame, Box box)
{
    YellowCount count = {0, 0};
    for (int y = 0; y < windowHeight; y++)
        for (int x = 0; x < windowWidth; x++)
            if (!near(frame.at(x, y), yellow))
                continue;
            else if (box.holds(x, y))
                count.inBox++;
            else
                count.outside++;
    return count;
}

// Every pixel of the box shows one of the floor's three colours.
testing::AssertionResult floorAllOver(const Frame& frame, Box box)
{
    for (int y = box.yLow; y <= box.yHigh; y++)
        for (int x = box.xLow; x <= box.xHigh; x++) {
            Rgb got = frame.at(x, y);
            if (!near(got, red) && !near(got, green) && !near(got, blue))
                return testing::AssertionFailure() << "probe (" << x << ", " << y << "): expected a floor colour "
                                                   << formatRgb(red) << ", " << formatRgb(green) << " or "
                                                   << formatRgb(blue) << " +/- 3, got " << formatRgb(got);
        }
    return testing::AssertionSuccess();
}

Frame drawFrame()
{
    display();
    expectNoGlError("display");
    return readFrame();
}

// A fresh context starts with the identity as modelview matrix; the test
// process has drawn other frames before, so give the first frame that start.
void startAsFirstFrame()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST(RealFrame, FirstFrameHasNoFloorAndTheSecondHasIt)
{
    startAsFirstFrame();
    Frame first = drawFrame();
    {
        SCOPED_TRACE("first frame: the floor lies edge-on through the eye");
        expectPoints(first, floorPoints, false);
        expectPoints(first, legPoints);
        expectEmptyCorners(first);
    }
    Frame second = drawFrame();
    {
        SCOPED_TRACE("second frame: the floor in the previous frame's marker frame");
        expectPoints(second, floorPoints);
        expectPoints(second, legPoints);
        expectEmptyCorners(second);
    }
}

TEST(RealFrame, LegsShowTheirSkinColoursOnTheFloor)
{
    drawFrame();
    Frame frame = drawFrame();
    expectPoints(frame, legPoints);
    expectPoints(frame, floorPoints);
    expectEmptyCorners(frame);
}

TEST(RealFrame, TrunkAndHeadShowTheirSkinColours)
{
    drawFrame();
    Frame frame = drawFrame();
    expectPoints(frame, upperBodyPoints);
    expectFloorSquares(frame, visibleSquares);
}

// Turned half round, the figure shows its back; the floor follows the turn
// one frame late, so the second frame after it is the steady one.
TEST(RealFrame, BackOfTheHeadShowsItsOwnWindowOfThePicture)
{
    viewTurn = 180;
    drawFrame();
    Frame frame = drawFrame();
    expectPoints(frame, backPoints);
    viewTurn = 0;
}

// The marker lies in the floor's plane with its apex below it: from the
// start-up view, above the floor, the filled floor hides all of it. Its base
// has the depth the floor already holds there, so the less-than depth test
// keeps the floor; in other views rounding lets a pixel or two of the base
// through (turned half round, two), so only this view is held to none.
TEST(RealFrame, MarkerIsHiddenUnderTheFilledFloor)
{
    drawFrame();
    Frame frame = drawFrame();
    Box box = markerBox();
    EXPECT_TRUE(floorAllOver(frame, box)) << "round the marker's corners";
    YellowCount yellowPixels = countYellow(frame, box);
    EXPECT_EQ(yellowPixels.inBox + yellowPixels.outside, 0) << "yellow pixels in the filled frame";
}

TEST(RealFrame, MarkerShowsThroughTheFloorInWireframe)
{
    togglePolygonMode();
    drawFrame();
    Frame frame = drawFrame();
    togglePolygonMode();
    Box box = markerBox();
    YellowCount yellowPixels = countYellow(frame, box);
    EXPECT_GE(yellowPixels.inBox, 3) << "yellow pixels round the marker's corners";
    EXPECT_EQ(yellowPixels.outside, 0) << "yellow pixels away from the marker";
}

// Packed rows of 3 * 250 bytes are not a multiple of 4: read with GL's
// default unpack alignment, every row would start 2 bytes further off and the
// patches would come out sheared into other colours.
TEST(RealFrame, PictureWidthNotAMultipleOfFourKeepsItsColours)
{
    ASSERT_TRUE(withSkinPicture(250, 130, [] { loadTexture(textures, "CornerPlon.bmp", 0); }));
    GLint unpackAlignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    EXPECT_EQ(unpackAlignment, 4) << "the default unpack alignment is restored after the upload";
    drawFrame();
    Frame frame = drawFrame();
    expectPoints(frame, legPoints);
    expectPoints(frame, upperBodyPoints);
    expectEmptyCorners(frame);
}

TEST(RealFrame, WireframeShowsOutlinesOnlyAndTogglesBack)
{
    drawFrame();
    Frame filled = drawFrame();

    togglePolygonMode();
    Frame wire = drawFrame();
    {
        SCOPED_TRACE("wireframe");
        expectPoints(wire, floorPoints, false);   // square centres are empty inside the outlines
        expectEmptyCorners(wire);
        int filledLit = filled.litPixels(), wireLit = wire.litPixels();
        EXPECT_GT(wireLit, 1000) << "the outlines of floor and figure are drawn";
        EXPECT_LT(wireLit, filledLit / 2) << "filled frame lights " << filledLit << " pixels";
    }

    togglePolygonMode();
    Frame filledAgain = drawFrame();
    EXPECT_TRUE(filledAgain.rgba == filled.rgba) << "a second toggle brings back the filled picture unchanged";
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    // The window exactly as the program opens it.
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(10, 60);
    glutInitWindowSize(windowWidth, windowHeight);
    glutCreateWindow("(not yet) Dancing Plon - v1.0");
    if (!withSkinPicture(256, 256, init))   // init reads CornerPlon.bmp from the working directory
        return 1;
    reshape(windowWidth, windowHeight);

    // Let the window be mapped before drawing, or the front buffer holds
    // nothing to read. Frames are drawn only by the tests, so the display
    // callback GLUT insists on draws nothing.
    glutReshapeFunc(reshape);
    glutDisplayFunc([] {});
    glutVisibilityFunc([](int state) { windowVisible = state == GLUT_VISIBLE; });
    for (int wait = 0; !windowVisible && wait < 500; wait++) {
        glutMainLoopEvent();
        usleep(10000);
    }
    if (!windowVisible) {
        std::fprintf(stderr, "the GLUT window did not become visible within 5 s\n");
        return 1;
    }
    glutMainLoopEvent();   // the reshape that follows the mapping

    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "GL error after init and reshape: %s\n", (const char*)gluErrorString(error));
        return 1;
    }
    std::printf("GL renderer: %s, %s\n", (const char*)glGetString(GL_RENDERER), (const char*)glGetString(GL_VERSION));
    return RUN_ALL_TESTS();
}
