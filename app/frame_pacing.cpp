// The desktop program's frames. display is the display callback; a one-shot
// GLUT timer, armed again by each tick, asks for a redisplay when a frame is
// due, and the program sleeps in between. With no limit (frameRate 0) display
// is also the idle callback: frames back to back, as fast as the machine draws.
// Each frame is still one animation step, so the frame rate is the speed of
// the animation. A redisplay GLUT asks for itself (the window uncovered) draws
// a frame, and a step, too.
#include "frame_pacing.h"

#include <GL/glut.h>
#include <chrono>
#include <cmath>

#include "command_line.h"
#include "frame.h"
#include "frame_schedule.h"

namespace {

bool shown = true;        // until GLUT says otherwise
bool timerArmed = false;  // one chain of ticks at a time
double due = 0;           // when the next frame is due, in seconds

double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void tick(int);

// GLUT's timers count whole milliseconds: rounded up, a tick is never early
// by more than GLUT's own clock's rounding; one that is waits again.
void armTimer(double delay)
{
    timerArmed = true;
    glutTimerFunc(delay > 0 ? (unsigned)std::ceil(delay * 1000) : 0, tick, 0);
}

void tick(int)
{
    timerArmed = false;
    if (!shown)
        return;   // the chain stops; the window's return starts it again
    double now = seconds();
    if (now < due) {
        armTimer(due - now);
        return;
    }
    due = nextFrameDue(due, now, 1.0 / frameRate);
    glutPostRedisplay();
    armTimer(due - now);
}

void windowStatus(int status)
{
    shown = status != GLUT_HIDDEN && status != GLUT_FULLY_COVERED;
    if (frameRate == 0) {
        glutIdleFunc(shown ? display : nullptr);
    } else if (shown && !timerArmed) {
        due = seconds();   // a fresh schedule: no burst for the frames missed
        armTimer(0);
    }
}

} // namespace

void startFrames()
{
    glutDisplayFunc(display);
    glutWindowStatusFunc(windowStatus);
    if (frameRate == 0) {
        glutIdleFunc(display);
    } else {
        due = seconds();
        armTimer(0);
    }
}
