// The window, one-time GL set-up and the projection.
#pragma once

// After glutInit: opens the 620 x 320 window, runs init, sets the projection
// and registers the keyboard and reshape callbacks. The display and idle
// callbacks are the caller's.
void openWindow();

void init();
void reshape(int width, int height);
