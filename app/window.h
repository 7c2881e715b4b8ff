// One-time GL set-up and the projection.
#pragma once

void init();
void reshape(int width, int height);
