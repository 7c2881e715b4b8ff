// Joints turn about axes parallel to x.
#pragma once

// Turn what follows by angle degrees about the line parallel to x through
// (y, z): translate to the axis, rotate about (1, 0, 0), translate back.
void pivotAboutX(float y, float z, float angle);
