// The body dimension table, the quantities derived from it each frame, and
// the four joint angles. Every vertex of the figure is a formula over these.
// Figure frame: z is height above the floor, x runs across the body (left arm
// at x < 0), y is depth with the front at +y. Lengths in model units.
#pragma once

const int ringSegments = 32;     // points per ring, and longitudes/latitudes of the head
const double PI = 3.14159;       // five decimals on purpose: the geometry depends on it

// Dimension table (never written while the program runs)
extern float waistHeight, hipDrop, neckBaseHeight, shoulderDrop;
extern float torsoLeft, torsoRight, torsoBack, torsoFront, torsoInset;
extern float neckRadius, neckLength, headRadiusX, headRadiusY, headRadiusZ;
extern float kneeHeight, ankleHeight, hipRadius, kneeRadius, ankleRadius, toeLength;
extern float leftHipX, leftHipY, leftKneeX, leftKneeY, leftAnkleX, leftAnkleY;
extern float rightHipX, rightHipY, rightKneeX, rightKneeY, rightAnkleX, rightAnkleY;
extern float elbowHeight, wristHeight, shoulderRadius, elbowRadius, wristRadius, handHalfSize;
extern float leftShoulderX, leftShoulderY, leftElbowX, leftElbowY, leftWristX, leftWristY;
extern float rightShoulderX, rightShoulderY, rightElbowX, rightElbowY, rightWristX, rightWristY;
extern float markerDistance, markerGap;

// Derived quantities, recomputed at the start of every frame
extern float torsoHalfDepth, torsoCentreY, torsoCentreX, torsoInnerHalfWidth;
extern float headCentreX, headCentreY, headCentreZ;

// Joint angles in degrees, written by the animation step
extern float leftLegAngle, rightLegAngle, leftArmAngle, rightArmAngle;

void computeDerivedDimensions();
