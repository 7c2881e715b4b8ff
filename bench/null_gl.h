// A GL that draws nothing: the GL, GLU and GLUT entry points the program's
// units call, defined as no-ops, so a benchmark measures only the program's
// own work. It counts vertices, the one figure a benchmark reports.
#pragma once

extern unsigned long long nullGlVertexCount;   // glVertex3f calls since start
