// The Linux desktop: a failure to load the picture is shown in a small GLUT
// window captioned "Error", the message in bitmap text over an OK button, as
// well as on standard error. OK, Return, Escape or closing the window
// dismiss it. Only after glutInit: without a display GLUT never gets that far.
#include "desktop.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bmp_reader.h"

namespace {

void* const boxFont = GLUT_BITMAP_HELVETICA_12;
const int boxMargin = 16;
const int boxLineHeight = 18;
const int boxMinWidth = 280;
const int buttonWidth = 80;
const int buttonHeight = 26;

std::vector<std::string> boxLines;
int boxWidth;
int boxHeight;

int textWidth(const std::string& line)
{
    return glutBitmapLength(boxFont, (const unsigned char*)line.c_str());
}

// Window coordinates with y down, as the mouse reports them.
int buttonLeft() { return (boxWidth - buttonWidth) / 2; }
int buttonTop() { return boxHeight - boxMargin - buttonHeight; }

void drawText(int x, int yDown, const std::string& text)
{
    glRasterPos2i(x, boxHeight - yDown);
    glutBitmapString(boxFont, (const unsigned char*)text.c_str());
}

void drawBox()
{
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < boxLines.size(); i++)
        drawText(boxMargin, boxMargin + (int)(i + 1) * boxLineHeight - 5, boxLines[i]);

    int left = buttonLeft(), top = buttonTop();
    glColor3f(0.86f, 0.86f, 0.86f);
    glRecti(left, boxHeight - top - buttonHeight, left + buttonWidth, boxHeight - top);
    glColor3f(0.3f, 0.3f, 0.3f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(left + 0.5f, boxHeight - top - buttonHeight + 0.5f);
    glVertex2f(left + buttonWidth - 0.5f, boxHeight - top - buttonHeight + 0.5f);
    glVertex2f(left + buttonWidth - 0.5f, boxHeight - top - 0.5f);
    glVertex2f(left + 0.5f, boxHeight - top - 0.5f);
    glEnd();
    glColor3f(0.0f, 0.0f, 0.0f);
    drawText(left + (buttonWidth - textWidth("OK")) / 2, top + buttonHeight / 2 + 4, "OK");
    glutSwapBuffers();
}

void reshapeBox(int width, int height)
{
    boxWidth = width;
    boxHeight = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void boxKey(unsigned char key, int, int)
{
    if (key == '\r' || key == '\n' || key == 27)
        glutLeaveMainLoop();
}

void boxMouse(int button, int state, int x, int y)
{
    bool onButton = x >= buttonLeft() && x < buttonLeft() + buttonWidth && y >= buttonTop() &&
                    y < buttonTop() + buttonHeight;
    if (button == GLUT_LEFT_BUTTON && state == GLUT_UP && onButton)
        glutLeaveMainLoop();
}

// Shows text until the user dismisses it, in place of the program's window.
void showFailureInWindow(const char* text)
{
    boxLines.clear();
    std::string all = text;
    size_t start = 0;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        boxLines.push_back(all.substr(start, end - start));
    boxLines.push_back(all.substr(start));

    int widest = 0;
    for (const std::string& line : boxLines)
        widest = std::max(widest, textWidth(line));
    boxWidth = std::max(boxMinWidth, widest + 2 * boxMargin);
    boxHeight = boxMargin + (int)boxLines.size() * boxLineHeight + boxMargin + buttonHeight + boxMargin;

    int programWindow = glutGetWindow();
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(boxWidth, boxHeight);
    glutCreateWindow("Error");
    glutDisplayFunc(drawBox);
    glutReshapeFunc(reshapeBox);
    glutKeyboardFunc(boxKey);
    glutMouseFunc(boxMouse);
    if (programWindow != 0)
        glutDestroyWindow(programWindow);   // it has drawn nothing and never will
    glutMainLoop();   // returns once the box is dismissed or closed
}

}  // namespace

void prepareDesktopStart() {}

void prepareDesktopWindow()
{
    bmpFailureBox = showFailureInWindow;
}
