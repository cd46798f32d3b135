// Naming the pictures of a piece from its kind, type and parts.
#include "gameplay/FishPictures.h"

#include "gameplay/Level.h"

namespace {

// Chooses a piece's picture and halo names, its drawing shift and its centre from the piece's kind
// and, for garments, its type and parts. The order of the checks decides: a day that draws pieces
// as tokens uses the plain type picture for every kind. Otherwise garments take names built from
// their part digits, money bags choose by size, and the other bonuses come from a fixed table. The
// picture's size is then looked up, and the centre is set from the type or from half the width.
struct TKindPictures {
    TFishKind Kind;
    const char* Picture;
    const char* Halo;
};
// Only garments and the plus-one bonus are ever drawn with a halo.
constexpr TKindPictures kBonusPictures[] = {
    {TFishKind::Reverse, "reverce.png", ""},
    {TFishKind::PlusOne, "plus1.png", "plus1Oreol.png"},
    {TFishKind::Pause, "pause.png", ""},
    {TFishKind::Transform, "transform.png", ""},
};

// Groups of this many bags or fewer use the small picture.
constexpr int kSmallBagCount = 3;  // the smallest bag a served group leaves

}  // namespace

std::string MoneyBagPicture(int bagCount)
{
    // Example: 3 bags give "MoneyBonusSmall.png" and 4 give "MoneyBonus.png".
    return bagCount <= kSmallBagCount ? "MoneyBonusSmall.png" : "MoneyBonus.png";
}

void MakeFishSurfName(tLevel& level, TFish& fish)
{
    const TFishkaType* type = level.TypeOf(fish);
    // The length and shift are reset on every call, so a piece renamed as a token or a bonus keeps
    // no garment shift.
    fish.HalfLength = kFishHalfLength;
    fish.ShiftX = fish.ShiftY = 0;
    std::string prefix = "FishkaTypes" + std::to_string(fish.TypeIndex);
    if (level.Rules().Facts().PiecesAsTokens) {
        fish.PictureName = prefix + ".png";
        fish.HaloName.clear();
    } else if (fish.Kind == TFishKind::Garment) {
        // A garment with no type is logged, and the call returns before its picture size and
        // centre are set.
        if (!type) {
            level.WriteLog("Exception error in TQelGameEngine.MakeFishSurfName!");
            return;
        }
        // The picture and halo names share the same digits for the parts the garment holds.
        std::string digits = PartDigits(fish.Parts);
        fish.PictureName = prefix + "_" + digits + ".png";
        fish.HaloName = prefix + "Oreol_" + digits + ".png";
        // The shift is taken from the matching piece of the type; when no piece matches (a
        // negative result) it stays 0.
        int32_t piece = FindHierarchy(*type, fish.Parts);
        if (piece >= 0) {
            fish.ShiftX = type->Pieces[static_cast<size_t>(piece)].ShiftX;
            fish.ShiftY = type->Pieces[static_cast<size_t>(piece)].ShiftY;
        }
    } else if (fish.Kind == TFishKind::MoneyBag) {
        fish.PictureName = MoneyBagPicture(fish.BagCount);
        fish.HaloName.clear();
    } else {
        // A kind missing from the table leaves the names as they were.
        for (const TKindPictures& row : kBonusPictures)
            if (row.Kind == fish.Kind) {
                fish.PictureName = row.Picture;
                fish.HaloName = row.Halo;
            }
    }
    level.Pictures().PictureSize(fish.PictureName, fish.Width, fish.Height);
    bool garment = fish.Kind == TFishKind::Garment && type;
    // Example: a piece 64 wide that is not a typed garment is centred at 32.
    fish.CenterX = garment ? type->CenterX : fish.Width / 2;
}
