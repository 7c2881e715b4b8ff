/*
 * Pure deadline arithmetic; the caller keeps the state.
 */
#include "frame_schedule.h"

double nextFrameDue(double due, double now, double interval)
{
    // Exactly one interval late still keeps the schedule.
    if (now - due > interval)
        due = now;
    return due + interval;
}
