// When the next frame is due, for a program that draws at most a given
// number of frames a second. Times are in seconds on any steady clock.
#pragma once

// Frame n is due at start + n * interval, so the rate does not drift with
// the timer's rounding or the time a frame takes. Called as the frame that
// was due at `due` starts, at `now` (never before `due`). A frame more than
// one interval late starts the schedule again from itself: the frames that
// follow keep their spacing rather than crowd in to catch up. A machine that
// cannot keep up draws back to back.
double nextFrameDue(double due, double now, double interval);
