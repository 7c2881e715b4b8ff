// The web page's entry: the desktop program's start-up (app/main.cpp) with
// one difference, the frame pacing. The browser offers a frame each time it
// shows one (requestAnimationFrame), and each frame asks for the next one; the
// host draws in at most 60 of them a second (web/host/), each one animation
// step, as the desktop's timer does.
//
// The host (web/host/) starts the program with plonStart once the page has
// painted, on whichever thread it runs, and reaches it afterwards only through
// the window layer's calls (webgl/glut_window.cpp): keys, new sizes, frames;
// and through the picture calls below, for a picture the visitor chooses.
// exit() anywhere arrives there as a thrown ExitStatus.
#include <GL/glut.h>
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>

#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <string>

#include "bmp_reader.h"
#include "frame.h"
#include "mipmaps.h"
#include "texture.h"
#include "window.h"

namespace {

// A picture the visitor chooses: its bytes, copied here by the host.
unsigned char* pictureBytes = nullptr;
size_t pictureSize = 0;       // what the host asked for; the block may be missing
std::string pictureMessage;   // why the last one was refused

// The page scales larger pictures down to this before they come here
// (web/page/picture_decode.js): the largest texture WebGL 2 promises on
// every device, and finer than any level the figure samples even on a 4K
// screen.
const int pictureMaxSide = 2048;

void dropPictureBytes()
{
    std::free(pictureBytes);
    pictureBytes = nullptr;
    pictureSize = 0;
}

// Memory runs out in one place: the reader says so, or this check does,
// before the GL layer builds the levels (its vectors would end the program
// where a malloc can say no). Asked for: what the layer makes of the picture,
// its sides' nearest powers of two (or less) and every level below, a third
// more. (The old texture's levels are freed first: replaceTexture deletes it.)
bool roomForTexture(const RgbImage* image)
{
    size_t firstLevel = (size_t)nearestPowerOfTwo(image->width) * nearestPowerOfTwo(image->height) * 3;
    // volatile: a malloc freed unused may be left out by the compiler,
    // which then takes it to have succeeded.
    void* volatile room = std::malloc(firstLevel + firstLevel / 3 + 4096);
    bool found = room != nullptr;
    std::free(room);
    return found;
}

void displayAndRequestNext()
{
    display();
    glutPostRedisplay();
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void plonStart()
{
    char name[] = "dancing-plon";
    char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    openWindow();
    glutDisplayFunc(displayAndRequestNext);
    glutMainLoop();
}

// The visitor's own picture. The host copies its bytes (a BMP file, as the
// page hands it over) into the block plonPictureBytes gives, then calls
// plonUsePicture between two frames: the program's own reader decodes it and
// the figure wears it from the next frame on. A picture the reader refuses
// changes nothing; the reader's message comes back.
// nullptr where there is no memory for them: plonUsePicture then says so.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* plonPictureBytes(int size)
{
    dropPictureBytes();
    pictureSize = size > 0 ? (size_t)size : 0;
    pictureBytes = (unsigned char*)std::malloc(pictureSize > 0 ? pictureSize : 1);
    return pictureBytes;
}

// nullptr when the figure wears the picture; otherwise why not. Out of
// memory, the figure keeps the picture it wears, as after any refusal.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plonUsePicture()
{
    if (pictureBytes == nullptr) {
        dropPictureBytes();
        return bmpOutOfMemoryMessage;
    }
    const char* error = nullptr;
    RgbImage* image = decodeBmp(pictureBytes, pictureSize, &error);
    dropPictureBytes();
    if (image == nullptr)
        return error;
    if (image->width > pictureMaxSide || image->height > pictureMaxSide) {
        pictureMessage = "The picture is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                         " pixels; at most " + std::to_string(pictureMaxSide) + " a side.";
        freeRgbImage(image);
        return pictureMessage.c_str();
    }
    if (!roomForTexture(image)) {
        freeRgbImage(image);
        return bmpOutOfMemoryMessage;
    }
    replaceTexture(textures, 0, image);
    freeRgbImage(image);
    return nullptr;
}

// The program's memory in bytes, for the page's record: what its heap has
// grown to (it never shrinks), and what of it is in use.
extern "C" EMSCRIPTEN_KEEPALIVE double plonHeapBytes()
{
    return (double)emscripten_get_heap_size();
}

extern "C" EMSCRIPTEN_KEEPALIVE double plonHeapInUseBytes()
{
    return (double)mallinfo().uordblks;
}

// Back to the picture the program started with.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plonUseOriginalPicture()
{
    RgbImage* image = loadBmpImage("CornerPlon.bmp");   // in the program's own files: it started with it
    if (image == nullptr) {
        pictureMessage = "The original picture CornerPlon.bmp could not be read again.";
        return pictureMessage.c_str();
    }
    if (!roomForTexture(image)) {
        freeRgbImage(image);
        return bmpOutOfMemoryMessage;
    }
    replaceTexture(textures, 0, image);
    freeRgbImage(image);
    return nullptr;
}
