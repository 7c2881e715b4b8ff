// (not yet) Dancing Plon: an articulated, textured figure on a checkerboard
// floor. Run from the directory that holds CornerPlon.bmp; --help says more.
#include <GL/glut.h>

#include "command_line.h"
#include "desktop.h"
#include "frame_pacing.h"
#include "picture_file.h"
#include "texture.h"
#include "window.h"

int main(int argc, char** argv)
{
    prepareDesktopStart();
    readCommandLine(argc, argv);   // --help, --version and mistakes end here, before any window
    if (pictureGiven)
        readTexturePicture = loadPictureFile;   // a JPEG or PNG too; CornerPlon.bmp is the BMP reader's alone
    glutInit(&argc, argv);
    prepareDesktopWindow();
    openWindow();
    startFrames();   // one animation step per frame drawn, at most frameRate a second
    glutMainLoop();
    return 0;
}
