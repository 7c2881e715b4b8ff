// The body dimension table and the derived quantities.
#include "dimensions.h"

float waistHeight = 10;
float hipDrop = 1.5;           // hip joints sit this far below the waist
float neckBaseHeight = 15;     // outer edge of the shoulder tops
float shoulderDrop = 0.6;      // shoulder line (top of the chest, arm pivots) below the neck base
float torsoLeft = 0;
float torsoRight = 4.5;
float torsoBack = 0;
float torsoFront = 1.5;
float torsoInset = 0.4;        // flat faces set in from the sides; x-radius of the rounded sides
float neckRadius = 0.6;
float neckLength = 0.8;
float headRadiusX = 1;
float headRadiusY = 1;
float headRadiusZ = 1.5;
float kneeHeight = 4.8;
float ankleHeight = 1;
float hipRadius = 0.75;
float kneeRadius = 0.7;
float ankleRadius = 0.6;
float toeLength = 2;
float leftHipX = 0.9, leftHipY = 0.8;
float leftKneeX = 0.7, leftKneeY = 0.6;
float leftAnkleX = 0.6, leftAnkleY = 0.5;
float rightHipX = 3.6, rightHipY = 0.8;
float rightKneeX = 3.8, rightKneeY = 0.6;
float rightAnkleX = 3.9, rightAnkleY = 0.5;
float elbowHeight = 11;
float wristHeight = 9;
float shoulderRadius = 0.5;
float elbowRadius = 0.4;
float wristRadius = 0.35;
float handHalfSize = 0.7;
float leftShoulderX = -0.5, leftShoulderY = 0.75;
float leftElbowX = -0.5, leftElbowY = 0.75;
float leftWristX = -0.5, leftWristY = 0.75;
float rightShoulderX = 5, rightShoulderY = 0.75;
float rightElbowX = 5, rightElbowY = 0.75;
float rightWristX = 5, rightWristY = 0.75;
float markerDistance = 3;
float markerGap = 1;

float torsoHalfDepth, torsoCentreY, torsoCentreX, torsoInnerHalfWidth;
float headCentreX, headCentreY, headCentreZ;

float leftLegAngle = 0, rightLegAngle = 0, leftArmAngle = 0, rightArmAngle = 0;

void computeDerivedDimensions()
{
    torsoHalfDepth = (torsoFront - torsoBack) * 0.5;
    torsoCentreY = torsoBack + torsoHalfDepth;
    torsoCentreX = (torsoRight + torsoLeft) * 0.5;
    torsoInnerHalfWidth = ((torsoRight - torsoInset) - (torsoLeft + torsoInset)) * 0.5;
    headCentreX = torsoCentreX;
    headCentreY = torsoCentreY + 0.3;          // the head sits a little forward of the neck
    headCentreZ = neckBaseHeight + 0.2 + neckLength / 4 + headRadiusZ;
}
