// Keyboard callbacks and the view actions behind them.
#pragma once

void keyboard(unsigned char key, int x, int y);
void specialKey(int key, int x, int y);

void tiltViewUp();
void tiltViewDown();
void turnViewLeft();
void turnViewRight();
void togglePolygonMode();
