// The two joint state machines: walking swings the legs, left then right;
// the arm machine raises and lowers one arm at a time. One step per frame.
#pragma once

extern int walkState;   // 0 rest, 1/2 left leg out/back, 3/4 right leg out/back, -1 settling
extern int armState;    // 0 rest, 1/2 left arm up/down, 3/4 right arm up/down, -1 stopping
extern float walkStep;  // degrees per frame
extern float armStep;   // degrees per frame

void updateWalk();
void updateArms();
