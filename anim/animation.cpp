// Joint animation. Owns walkState and armState (the keyboard writes them) and
// writes the four joint angles. No clock: each call is one frame's step, all
// in single precision, the angle stored before it is compared.
#include "animation.h"

#include "dimensions.h"

int walkState = 0;
int armState = 0;
float walkStep = 1.0;
float armStep = 0.3;

namespace {

const float legLimit = 60;    // a leg swings out to 60 degrees
const float armLimit = 180;   // an arm rises to straight up

} // namespace

void updateWalk()
{
    switch (walkState) {
    case 1:
        leftLegAngle += walkStep;
        if (leftLegAngle >= legLimit)
            walkState = 2;
        break;
    case 2:
        leftLegAngle -= walkStep;
        if (leftLegAngle <= 0) {
            leftLegAngle = 0;
            walkState = 3;
        }
        break;
    case 3:
        rightLegAngle += walkStep;
        if (rightLegAngle >= legLimit)
            walkState = 4;
        break;
    case 4:
        rightLegAngle -= walkStep;
        if (rightLegAngle <= 0) {
            rightLegAngle = 0;
            walkState = 1;
        }
        break;
    case -1:   // settle: both legs back to 0, then rest
        if (rightLegAngle > 0)
            rightLegAngle -= walkStep;
        if (rightLegAngle <= 0)
            rightLegAngle = 0;
        if (leftLegAngle > 0)
            leftLegAngle -= walkStep;
        if (leftLegAngle <= 0)
            leftLegAngle = 0;
        if (leftLegAngle == 0 && rightLegAngle == 0)
            walkState = 0;
        break;
    default:
        break;
    }
}

void updateArms()
{
    switch (armState) {
    case -1:   // stop: the arms stay where they are
        armState = 0;
        break;
    case 1:
        leftArmAngle += armStep;
        if (leftArmAngle >= armLimit)
            armState = 2;
        break;
    case 2:
        leftArmAngle -= armStep;
        if (leftArmAngle <= 0) {
            leftArmAngle = 0;
            armState = 1;   // and up again: a started arm waves until stopped
        }
        break;
    case 3:
        rightArmAngle += armStep;
        if (rightArmAngle >= armLimit)
            armState = 4;
        break;
    case 4:
        rightArmAngle -= armStep;
        if (rightArmAngle <= 0) {
            rightArmAngle = 0;
            armState = 3;
        }
        break;
    default:
        break;
    }
}
