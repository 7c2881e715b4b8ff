// The web page's entry: the desktop program's start-up (app/main.cpp) with
// one difference, the frame pacing. The browser offers a frame each time it
// shows one (requestAnimationFrame), and each frame asks for the next one; the
// host draws in at most 60 of them a second (runner.js), each one animation
// step, as the desktop's timer does.
//
// The host (runner.js) starts the program with plonStart once the page has
// painted, on whichever thread it runs, and reaches it afterwards only through
// the window layer's calls (webgl/glut_window.cpp): keys, new sizes, frames;
// and through the picture calls below, for a picture the visitor chooses.
// exit() anywhere arrives there as a thrown ExitStatus.
#include <GL/glut.h>
#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "frame.h"
#include "texture.h"
#include "window.h"

namespace {

// A picture the visitor chooses: its bytes, copied here by the host.
std::vector<unsigned char> pictureBytes;
std::string pictureMessage;   // why the last one was refused

// Larger pictures are refused before they reach the GPU: a phone's WebGL
// takes 4096 a side at least, and more only costs memory and time.
const int pictureMaxSide = 4096;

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
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* plonPictureBytes(int size)
{
    pictureBytes.assign(size > 0 ? (size_t)size : 0, 0);
    return pictureBytes.data();
}

// nullptr when the figure wears the picture; otherwise why not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plonUsePicture()
{
    const char* error = nullptr;
    RgbImage* image = decodeBmp(pictureBytes.data(), pictureBytes.size(), &error);
    std::vector<unsigned char>().swap(pictureBytes);
    if (image == nullptr)
        return error;
    if (image->width > pictureMaxSide || image->height > pictureMaxSide) {
        pictureMessage = "The picture is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                         " pixels; at most " + std::to_string(pictureMaxSide) + " a side.";
        freeRgbImage(image);
        return pictureMessage.c_str();
    }
    replaceTexture(textures, 0, image);
    freeRgbImage(image);
    return nullptr;
}

// Back to the picture the program started with.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plonUseOriginalPicture()
{
    RgbImage* image = loadBmpImage("CornerPlon.bmp");   // in the program's own files: it started with it
    if (image == nullptr)
        return bmpOpenFailedMessage;
    replaceTexture(textures, 0, image);
    freeRgbImage(image);
    return nullptr;
}
