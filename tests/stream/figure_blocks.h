// The blocks (glBegin .. glEnd) of one drawFigure, in drawing order, and the
// body part each belongs to, for tests that address or report a block.
#pragma once

#include <string>

// Gives the figure's blocks fixed indices, counted from 0, and turns an index back into words for
// failure messages. Names ending in First mark the start of a run whose other blocks are reached
// by offset. The name table is indexed by the same numbers, so the two must change together.
enum FigureBlock {
    leftThigh, leftShin, leftFoot, rightThigh, rightShin, rightFoot,
    torsoFirst = 6, hipsFirst = 11,
    leftJointStrip = 15, leftJointQuads, leftJointFan, leftArmFirst, leftArmLast = 21,
    rightJointStrip = 22, rightJointQuads, rightJointFan, rightArmFirst, rightArmLast = 28,
    neck = 29, headFrontFirst = 30, headBackFirst = 62, figureBlockCount = 94
};

inline std::string figureBlockName(int block)
{
    // Needs exactly headFrontFirst entries, 30, in enum order: entry 11 is hipsFirst.
    static const char* const named[] = {
        "left thigh", "left shin", "left foot", "right thigh", "right shin", "right foot",
        "torso: chest faces", "torso: side walls", "torso: right side strip", "torso: left side strip",
        "torso: shoulder and collar cap",
        "hips: front and back", "hips: box", "hips: right side strip", "hips: left side strip",
        "left shoulder joint: ring strip", "left shoulder joint: quads", "left shoulder joint: cap fan",
        "left upper arm", "left forearm", "left hand: sides", "left hand: bottom",
        "right shoulder joint: ring strip", "right shoulder joint: quads", "right shoulder joint: cap fan",
        "right upper arm", "right forearm", "right hand: sides", "right hand: bottom",
        "neck",
    };
    if (block >= 0 && block < headFrontFirst)
        return named[block];
    if (block >= headFrontFirst && block < headBackFirst)
        return "head, front half: strip " + std::to_string(block - headFrontFirst);
    // Strips count from 0 in each half, so block 61 is front strip 31 and block 62 back strip 0.
    if (block >= headBackFirst && block < figureBlockCount)
        return "head, back half: strip " + std::to_string(block - headBackFirst);
    // Reached for -1 or 94, which a caller naming the neighbours of the first or last block may
    // pass.
    return "no block of the figure";
}
