// The colours of the figure's skin picture, by what they paint.
// The generator paints with them and the picture test expects them, so a
// region that moves or changes colour shows up as a test failure.
#pragma once

struct SkinColour {
    unsigned char red, green, blue;
};

constexpr SkinColour skinTone{236, 188, 150};      // face, neck, nape, hands
constexpr SkinColour noseShade{204, 140, 108};     // a darker skin so the nose reads
constexpr SkinColour hairBrown{70, 42, 24};        // hair and eyebrows
constexpr SkinColour eyeDark{40, 30, 28};         // whole eyes: whites vanish at this size
constexpr SkinColour mouthRed{176, 52, 56};
constexpr SkinColour shirtOrange{232, 142, 36};    // chest, back, sleeves, shoulders
constexpr SkinColour collarWhite{246, 244, 236};
constexpr SkinColour trouserBlue{44, 58, 104};     // thighs, shins, hips
constexpr SkinColour beltBrown{64, 38, 22};
constexpr SkinColour buckleGold{222, 184, 64};
constexpr SkinColour shoeBlack{34, 26, 22};
constexpr SkinColour unusedGrey{128, 128, 128};    // texels no body part reaches
