/*
 * Paints the sample figures pixel by pixel and packs them into animation groups, so that body art
 * exists without any source pictures. An action table pairs each action number with a pose and a
 * frame count; for each action and each of the five file directions a painter draws the frames as
 * palette indices, Framed gives each an anchor, and the encoded group goes to the index computed
 * from body, action and direction. Worn pieces come from the same painter as the person, which
 * keeps them aligned with the body beneath. Colours live only in the palette, so several bodies
 * share one shape.
 */
#include "sampledata/SampleBodies.h"

#include "sampledata/SampleArt.h"

namespace sampledata
{

namespace
{

// The pose a painter draws. Several action numbers can share one, and a painter that has no case
// for a pose falls back to its plain standing figure.
enum class Motion
{
    Stand,
    Walk,
    Run,
    WarStand,
    Attack,
    Cast,
    Die,
    Ride, // seated on a mount, legs forward
};

// One row of an action table: action goes into the group index, motion selects the pose, and the
// painters receive frames 0 to frameCount - 1.
struct ActionSpec
{
    int action;
    Motion motion;
    int frameCount;
};

// Palette indices of the figures.
enum Ink : uint8_t
{
    kNone = 0,
    kOutline = 1,
    kSkin = 2,
    kCloth = 3,
    kLegs = 4,
    kHair = 5,
    kBoots = 6,
    kEyes = 7,
    kSpark = 8,
    kMetal = 9,
};

// Sideways foot offset in pixels for each step of a stride. Painters index it with frame % 5 and
// double it for running, so a run reaches 6 pixels where a walk reaches 3.
constexpr int kWalkSwing[5] = {0, 3, 0, -3, 0};

// Only skin, cloth, legs and hair vary between bodies. Outline, boots, eyes, spark and metal are
// fixed, which is why anything drawn in the boots ink keeps its brown whatever the outfit colour.
AnimationPalette MakePalette(uint16_t skin, uint16_t cloth, uint16_t legs, uint16_t hair)
{
    AnimationPalette palette{};
    palette[kOutline] = Rgb(3, 2, 2);
    palette[kSkin] = skin;
    palette[kCloth] = cloth;
    palette[kLegs] = legs;
    palette[kHair] = hair;
    palette[kBoots] = Rgb(8, 5, 2);
    palette[kEyes] = Rgb(2, 2, 8);
    palette[kSpark] = Rgb(28, 28, 31);
    palette[kMetal] = Rgb(22, 22, 24);
    // Dividing by 8 keeps the ramp within 5-bit channels: entry 10 gives 1 and entry 255 gives 31.
    for (int i = 10; i < 256; ++i) // the unused entries: a grey ramp
        palette[i] = Rgb(i / 8, i / 8, i / 8);
    return palette;
}

// Which parts a figure draws: a whole person, or only one piece worn over one.
enum class Parts
{
    Person,
    ShirtOnly,
    TrousersOnly,
    CapOnly,
};

// A cap over a head centred at head: a crown and a brim towards the viewer.
void PaintCap(CIndexedImage& picture, Point head, int direction)
{
    picture.FillEllipse({head.x, head.y - 4}, 6, 3, kCloth);
    // The brim sticks out 3, 2 and 1 pixels for directions 0, 1 and 2 and vanishes for the views
    // from behind. It grows to the left only, the side the figures turn to.
    const int brim = direction < 3 ? 3 - direction : 0;
    picture.FillRect(head.x - 6 - brim, head.y - 3, 13 + brim, 2, kCloth);
}

// A rider, 40 x 62, seated: the legs reach forward and down either side of the mount. Its frames are lifted
// by their centre, so the seat lies over the mount's back.
CIndexedImage PaintRider(int frame, int direction, Parts parts)
{
    // Same canvas size, head offset and part selection as PaintPerson, so a shirt, cap or trousers
    // painted here lie exactly over the rider painted with the same frame and direction.
    CIndexedImage picture(40, 62);
    const bool person = parts == Parts::Person;
    const int cx = 20;
    // Odd frames sit one pixel lower. All other heights derive from top, so the whole rider bobs
    // together.
    const int top = 14 + (frame % 2);
    const int shoulderY = top + 15;
    const int hipY = top + 33;
    // Knees shift left by 5 in the side view and by 3 when turned partly away; in the other
    // directions the legs hang straight.
    const int forward = direction < 2 ? 0 : (direction == 2 ? -5 : (direction == 3 ? -3 : 0));
    if (person || parts == Parts::TrousersOnly)
    {
        // Each leg is two lines side by side: a thigh slanting over 8 rows from hip to knee, then
        // a shin going straight down 6 rows.
        for (const int side : {-4, 3})
        {
            picture.Line({cx + side, hipY}, {cx + side + forward, hipY + 8}, kLegs);
            picture.Line({cx + side + 1, hipY}, {cx + side + 1 + forward, hipY + 8}, kLegs);
            picture.Line({cx + side + forward, hipY + 8}, {cx + side + forward, hipY + 14}, kLegs);
            picture.Line({cx + side + 1 + forward, hipY + 8}, {cx + side + 1 + forward, hipY + 14}, kLegs);
            if (person)
                picture.FillRect(cx + side + forward - 1, hipY + 14, 3, 2, kBoots);
        }
        // The belt uses the boots ink, so it stays brown while the grey of the trousers can be
        // hued.
        if (!person)
            picture.FillRect(cx - 5, hipY - 1, 11, 2, kBoots);
    }
    const Point head{cx, top + 7};
    if (parts == Parts::CapOnly)
        PaintCap(picture, head, direction);
    if (person || parts == Parts::ShirtOnly)
    {
        picture.FillRect(cx - 5, shoulderY, 11, hipY - shoulderY, kCloth);
        for (int w = 0; w < 2; ++w)
        {
            picture.Line({cx - 6 + w, shoulderY + 1}, {cx - 8 + w, hipY - 6}, kCloth);
            picture.Line({cx + 5 + w, shoulderY + 1}, {cx + 7 + w, hipY - 6}, kCloth);
        }
    }
    if (person)
    {
        picture.FillRect(cx - 8, hipY - 6, 2, 2, kSkin);
        picture.FillRect(cx + 7, hipY - 6, 2, 2, kSkin);
        picture.FillEllipse(head, 6, 6, direction >= 3 ? kHair : kSkin);
        if (direction < 3)
        {
            // The eyes move left as the head turns. With the head at column 20, direction 0 puts
            // them at 18 and 22, direction 1 at 16 and 20, and direction 2 leaves a single eye at
            // 14. The table has three entries, hence the direction < 3 guard.
            constexpr int kEyeShift[3] = {0, -2, -4};
            picture.FillRect(head.x - 6, head.y - 6, 13, 3, kHair);
            picture.Set(head.x - 2 + kEyeShift[direction], head.y, kEyes);
            if (direction < 2)
                picture.Set(head.x + 2 + kEyeShift[direction], head.y, kEyes);
        }
    }
    // The outline comes last because it has to follow the finished silhouette; a part painted
    // later would lie over it.
    picture.OutlineShape(kOutline);
    return picture;
}

// A standing or moving person, 40 x 62, feet on the bottom row. File direction 0 faces the viewer,
// 2 faces left, 4 faces away.
CIndexedImage PaintPerson(Motion motion, int frame, int direction, Parts parts, bool longHair)
{
    constexpr int kWidth = 40;
    constexpr int kHeight = 62;
    CIndexedImage picture(kWidth, kHeight);
    const bool person = parts == Parts::Person;
    // Read only by the lying pose. In the upright pose the cap and the trousers return early, so
    // whatever reaches the torso code is a person or a shirt.
    const bool shirt = person || parts == Parts::ShirtOnly;
    const bool legs = person || parts == Parts::TrousersOnly;
    const int cx = 20;
    int swing = 0;
    int lift = 0;
    if (motion == Motion::Walk)
        swing = kWalkSwing[frame % 5];
    if (motion == Motion::Run)
    {
        // The body rises one pixel on odd frames while the feet stay on their row, which lengthens
        // the legs and gives the run its bounce.
        swing = 2 * kWalkSwing[frame % 5];
        lift = frame % 2;
    }
    // A death has two phases: frames 0 to 2 sink by 0, 4 and 8 pixels, then frame 3 onwards shows
    // one unchanging lying picture. Each worn part has its own rectangle here and must keep
    // matching the place where the person shows that part.
    if (motion == Motion::Die && frame >= 3)
    {
        // Lying on the ground, head to the left.
        if (person)
            picture.FillEllipse({6, 55}, 5, 5, direction >= 3 ? kHair : kSkin);
        if (parts == Parts::CapOnly)
            picture.FillRect(1, 50, 6, 4, kCloth);
        if (legs)
            picture.FillRect(24, 52, 14, 6, kLegs);
        if (shirt)
            picture.FillRect(11, 51, 14, 8, kCloth);
        picture.OutlineShape(kOutline);
        return picture;
    }
    if (motion == Motion::Ride)
        return PaintRider(frame, direction, parts);
    // A sinking figure moves its head, shoulders and hips down, but the feet stay fixed near the
    // bottom, so the legs shorten: the hip goes from row 37 to 41 to 45.
    const int top = 2 - lift + (motion == Motion::Die ? 4 * frame : 0); // falling frames sink
    const int shoulderY = top + 15;
    const int hipY = top + 35;
    if (legs)
    {
        // Legs, boots (only the person) and the belt of the trousers.
        picture.Line({cx - 3, hipY}, {cx - 3 + swing, kHeight - 3}, kLegs);
        picture.Line({cx - 2, hipY}, {cx - 2 + swing, kHeight - 3}, kLegs);
        picture.Line({cx + 2, hipY}, {cx + 2 - swing, kHeight - 3}, kLegs);
        picture.Line({cx + 3, hipY}, {cx + 3 - swing, kHeight - 3}, kLegs);
        if (person)
        {
            picture.FillRect(cx - 4 + swing, kHeight - 3, 3, 2, kBoots);
            picture.FillRect(cx + 1 - swing, kHeight - 3, 3, 2, kBoots);
        }
        else
            picture.FillRect(cx - 5, hipY - 1, 11, 2, kBoots);
    }
    if (parts == Parts::CapOnly)
    {
        // The head position must equal the one used for the person further down, or the cap would
        // slip off the head in sinking and running frames.
        PaintCap(picture, {cx, top + 7}, direction);
        picture.OutlineShape(kOutline);
        return picture;
    }
    if (parts == Parts::TrousersOnly)
    {
        picture.OutlineShape(kOutline);
        return picture;
    }
    // Torso.
    picture.FillRect(cx - 5, shoulderY, 11, hipY - shoulderY, kCloth);
    // Arms: their ends depend on the motion.
    Point leftHand{cx - 8 - swing, hipY - 3};
    Point rightHand{cx + 8 + swing, hipY - 3};
    if (motion == Motion::WarStand)
        rightHand = {cx + 12, shoulderY + 6};
    if (motion == Motion::Attack)
    {
        // One hand position per attack frame: low, raised, highest, then struck down and forward.
        // The arm and the blade are both drawn from this point, so changing an entry moves them
        // together.
        const Point swingPath[4] = {{cx + 10, shoulderY + 14},
                                    {cx + 12, shoulderY - 6},
                                    {cx + 14, shoulderY - 10},
                                    {cx + 15, shoulderY + 8}};
        rightHand = swingPath[frame % 4];
    }
    if (motion == Motion::Cast)
    {
        // Both hands are held above the shoulders and drop two pixels on odd frames, giving rows
        // 7, 9, 7, 9 over the four frames.
        leftHand = {cx - 9, shoulderY - 10 + frame % 2 * 2};
        rightHand = {cx + 9, shoulderY - 10 + frame % 2 * 2};
    }
    // Two parallel lines make an arm two pixels wide. They run to wherever the pose left the
    // hands, so the hand points have to be final before this loop.
    for (int w = 0; w < 2; ++w)
    {
        picture.Line({cx - 6 + w, shoulderY + 1}, {leftHand.x + w, leftHand.y}, kCloth);
        picture.Line({cx + 5 + w, shoulderY + 1}, {rightHand.x + w, rightHand.y}, kCloth);
    }
    if (person)
    {
        picture.FillRect(leftHand.x, leftHand.y, 2, 2, kSkin);
        picture.FillRect(rightHand.x, rightHand.y, 2, 2, kSkin);
        if (motion == Motion::Attack || motion == Motion::WarStand)
            picture.Line({rightHand.x + 1, rightHand.y}, {rightHand.x + 5, rightHand.y - 9}, kMetal);
        // The modulo keeps the sparks within columns 16 to 24 while they shift with each frame.
        // Frame 1, for example, places them at columns 19, 23 and 18.
        if (motion == Motion::Cast)
            for (int i = 0; i < 3; ++i)
                picture.Set(cx - 4 + (frame * 3 + i * 4) % 9, shoulderY - 14 - i * 2, kSpark);
        // Head: the face shows towards the viewer, the hair from behind.
        const Point head{cx, top + 7};
        picture.FillEllipse(head, 6, 6, direction >= 3 ? kHair : kSkin);
        if (direction < 3)
        {
            constexpr int kEyeShift[3] = {0, -2, -4};
            picture.FillRect(head.x - 6, head.y - 6, 13, 3, kHair);
            picture.Set(head.x - 2 + kEyeShift[direction], head.y, kEyes);
            if (direction < 2)
                picture.Set(head.x + 2 + kEyeShift[direction], head.y, kEyes);
        }
        if (longHair)
            picture.FillRect(head.x - 6, head.y, 13, 9, kHair);
    }
    picture.OutlineShape(kOutline);
    return picture;
}

// A four-legged animal, 52 x 32; its head is where it looks.
CIndexedImage PaintAnimal(Motion motion, int frame, int direction)
{
    CIndexedImage picture(52, 32);
    // These tables hold one entry per file direction, so direction must be 0 to 4. Seen from the
    // side the body is longest and the head reaches 17 pixels left; facing the viewer the head
    // sits low in front of a short body, facing away it sits high.
    constexpr int kHeadX[5] = {0, -10, -17, -10, 0};
    constexpr int kHeadY[5] = {5, 2, 0, -2, -5};
    constexpr int kBodyHalf[5] = {8, 12, 15, 12, 8};
    if (motion == Motion::Die && frame >= 3)
    {
        picture.FillEllipse({26, 26}, 16, 4, kCloth);
        picture.FillEllipse({9, 26}, 4, 3, kSkin);
        picture.OutlineShape(kOutline);
        return picture;
    }
    const int swing = motion == Motion::Run ? 2 * kWalkSwing[frame % 5]
                                            : (motion == Motion::Walk ? kWalkSwing[frame % 5] : 0);
    // As with people, frames 0 to 2 of a death sink, here by 3 pixels each, before the lying
    // picture takes over.
    const int sink = motion == Motion::Die ? 3 * frame : 0;
    const int bodyY = 16 + sink;
    const int half = kBodyHalf[direction];
    // One pair of legs stands 2 pixels inside each end of the body, so the stance follows its
    // length: columns 13 and 39 from the side, 20 and 32 from the front. Within a pair the feet
    // swing in opposite directions.
    for (const int legX : {26 - half + 2, 26 + half - 2})
    {
        picture.Line({legX, bodyY + 3}, {legX + swing, 30}, kLegs);
        picture.Line({legX + 2, bodyY + 3}, {legX + 2 - swing, 30}, kLegs);
    }
    picture.FillEllipse({26, bodyY}, half, 6, kCloth);
    // Subtracting the head offset puts the tail on the far side of the body. In direction 2 it
    // runs from column 34 to 38 while the head is at column 9.
    picture.Line({26 - kHeadX[direction] / 2, bodyY - 2}, {26 - kHeadX[direction] * 3 / 4, bodyY - 9},
                 kCloth); // tail
    const Point head{26 + kHeadX[direction],
                     bodyY - 6 + kHeadY[direction] + (motion == Motion::Attack ? frame % 2 * 3 : 0)};
    picture.FillEllipse(head, 5, 4, kSkin);
    if (direction < 3)
        picture.Set(head.x - 2, head.y - 1, kEyes);
    picture.OutlineShape(kOutline);
    return picture;
}

// A round creature with short arms, 48 x 56.
CIndexedImage PaintMonster(Motion motion, int frame, int direction)
{
    CIndexedImage picture(48, 56);
    if (motion == Motion::Die)
    {
        // The creature melts flat: the vertical radius falls through 22, 18, 14, 10 and 6 and then
        // stays, while it widens by a pixel a frame. Placing the centre at 54 - height keeps its
        // underside on row 54.
        const int height = 22 - 4 * (frame < 4 ? frame : 4);
        picture.FillEllipse({24, 54 - height}, 18 + frame, height, kSkin);
        picture.OutlineShape(kOutline);
        return picture;
    }
    const int bob = motion == Motion::Walk ? frame % 2 : 0;
    picture.FillRect(14, 48, 6, 6, kLegs);
    picture.FillRect(28, 48, 6, 6, kLegs);
    picture.FillEllipse({24, 28 + bob}, 18, 22, kSkin);
    // The added 4 makes even the first attack frame differ from standing; reach then goes 4, 7,
    // 10, 13 and lifts the right arm by that much.
    const int reach = motion == Motion::Attack ? 4 + 3 * (frame % 4) : 0;
    picture.FillRect(2 - reach / 2, 28 + bob, 6, 4, kSkin);
    picture.FillRect(40 + reach / 2, 26 + bob - reach, 6, 4, kSkin);
    if (direction < 3)
    {
        constexpr int kShift[3] = {0, -4, -8};
        picture.FillRect(17 + kShift[direction], 20 + bob, 4, 4, kEyes);
        if (direction < 2)
            picture.FillRect(27 + kShift[direction], 20 + bob, 4, 4, kEyes);
    }
    picture.OutlineShape(kOutline);
    return picture;
}

// Anchors a picture at the middle of its width with no vertical offset. The width has to be read
// before the picture is moved into the frame.
AnimationFrame Framed(CIndexedImage picture)
{
    AnimationFrame frame;
    frame.centreX = picture.Width() / 2;
    frame.centreY = 0;
    frame.picture = std::move(picture);
    return frame;
}

// The people actions the sample has; the corpse picture needs frame 5 of both death actions.
constexpr ActionSpec kPeopleActions[] = {
    {0, Motion::Walk, 5},  {1, Motion::Walk, 5},     {2, Motion::Run, 5},      {3, Motion::Run, 5},
    {4, Motion::Stand, 1}, {7, Motion::WarStand, 1}, {8, Motion::WarStand, 1}, {9, Motion::Attack, 4},
    {15, Motion::Walk, 5}, {16, Motion::Cast, 4},    {21, Motion::Die, 6},     {22, Motion::Die, 6},
    {23, Motion::Ride, 5}, {24, Motion::Ride, 5},    {25, Motion::Ride, 1},
};
// How far a rider's frames are lifted above the anchor.
constexpr int kRiderSeat = 6;
// Shared by the animals and the mount. Action 12 is the highest the layout holds: 12 * 5 + 4 = 64
// is the last of a body's 65 groups, so a 13 would land in the next body.
constexpr ActionSpec kAnimalActions[] = {
    {0, Motion::Walk, 5},   {1, Motion::Run, 5}, {2, Motion::Stand, 1},
    {5, Motion::Attack, 4}, {8, Motion::Die, 6}, {12, Motion::Die, 6},
};
constexpr ActionSpec kMonsterActions[] = {
    {0, Motion::Walk, 5}, {1, Motion::Stand, 1},  {2, Motion::Die, 6},
    {3, Motion::Die, 6},  {4, Motion::Attack, 4},
};

std::vector<AnimationFrame> PersonFrames(const ActionSpec& spec, int direction, Parts parts, bool longHair)
{
    std::vector<AnimationFrame> frames;
    for (int f = 0; f < spec.frameCount; ++f)
    {
        frames.push_back(Framed(PaintPerson(spec.motion, f, direction, parts, longHair)));
        // Overrides the zero that Framed set, for riders and for what they wear alike, so that
        // clothes rise with the rider.
        if (spec.motion == Motion::Ride)
            frames.back().centreY = kRiderSeat;
    }
    return frames;
}

// Adds one people-layout body, or one worn piece, in 15 actions of 5 directions, 75 groups in all.
// Running clothes through the same table as bodies gives each body frame a clothing frame with the
// same number.
void AddPerson(CIndexedFileWriter& files, uint16_t body, const AnimationPalette& palette, Parts parts,
               bool longHair)
{
    for (const ActionSpec& spec : kPeopleActions)
        for (int d = 0; d < kFileDirections; ++d)
            files.Put(PeopleGroup(body, spec.action, d),
                      EncodeAnimationGroup(palette, PersonFrames(spec, d, parts, longHair)));
}

std::vector<AnimationFrame> AnimalFrames(const ActionSpec& spec, int direction)
{
    std::vector<AnimationFrame> frames;
    for (int f = 0; f < spec.frameCount; ++f)
        frames.push_back(Framed(PaintAnimal(spec.motion, f, direction)));
    return frames;
}

std::vector<AnimationFrame> MonsterFrames(const ActionSpec& spec, int direction)
{
    std::vector<AnimationFrame> frames;
    for (int f = 0; f < spec.frameCount; ++f)
        frames.push_back(Framed(PaintMonster(spec.motion, f, direction)));
    return frames;
}

// For animals the skin colour paints the head, cloth the body and tail, and legs the legs; the
// hair colour goes unused.
AnimationPalette MountPalette()
{
    return MakePalette(Rgb(12, 8, 5), Rgb(9, 6, 4), Rgb(6, 4, 3), Rgb(4, 3, 2));
}

// Grey everywhere but the outline and the belt, so that a partial hue recolours the cloth only.
AnimationPalette GreyOutfitPalette()
{
    return MakePalette(Rgb(18, 18, 18), Rgb(18, 18, 18), Rgb(18, 18, 18), Rgb(18, 18, 18));
}

} // namespace

AnimationPalette HumanMalePalette()
{
    return MakePalette(Rgb(26, 19, 15), Rgb(6, 10, 22), Rgb(12, 9, 5), Rgb(10, 6, 2));
}

// Repaints the frames that BuildAnimationFiles encodes for the male body. An action missing from
// the table gives an empty list; direction is a file direction, 0 to 4.
std::vector<AnimationFrame> HumanFrames(int action, int direction)
{
    for (const ActionSpec& spec : kPeopleActions)
        if (spec.action == action)
            return PersonFrames(spec, direction, Parts::Person, false);
    return {};
}

// The three layouts and the body numbers used here give separate index ranges, so no group
// replaces another: the monster starts at 110, the animal at 22065, the mount at 26940 and the
// people at 35000.
CIndexedFileWriter BuildAnimationFiles()
{
    CIndexedFileWriter files;
    // The creature is painted with the skin and legs colours only, apart from its eyes and
    // outline.
    const AnimationPalette monster = MakePalette(Rgb(8, 20, 6), Rgb(8, 20, 6), Rgb(5, 12, 4), Rgb(5, 12, 4));
    for (const ActionSpec& spec : kMonsterActions)
        for (int d = 0; d < kFileDirections; ++d)
        {
            std::vector<AnimationFrame> frames;
            for (int f = 0; f < spec.frameCount; ++f)
                frames.push_back(Framed(PaintMonster(spec.motion, f, d)));
            files.Put(MonsterGroup(body::kMonster, spec.action, d), EncodeAnimationGroup(monster, frames));
        }
    const AnimationPalette animal = MakePalette(Rgb(20, 14, 8), Rgb(17, 11, 6), Rgb(13, 8, 4), Rgb(13, 8, 4));
    for (const ActionSpec& spec : kAnimalActions)
        for (int d = 0; d < kFileDirections; ++d)
        {
            std::vector<AnimationFrame> frames;
            for (int f = 0; f < spec.frameCount; ++f)
                frames.push_back(Framed(PaintAnimal(spec.motion, f, d)));
            files.Put(AnimalGroup(body::kAnimal, spec.action, d), EncodeAnimationGroup(animal, frames));
        }
    AddPerson(files, body::kHumanMale, HumanMalePalette(), Parts::Person, false);
    for (const ActionSpec& spec : kAnimalActions)
        for (int d = 0; d < kFileDirections; ++d)
            files.Put(AnimalGroup(body::kMount, spec.action, d),
                      EncodeAnimationGroup(MountPalette(), AnimalFrames(spec, d)));
    AddPerson(files, outfit::kTrousersAnimationId, GreyOutfitPalette(), Parts::TrousersOnly, false);
    AddPerson(files, outfit::kCapAnimationId,
              MakePalette(Rgb(6, 20, 8), Rgb(6, 20, 8), Rgb(6, 20, 8), Rgb(6, 20, 8)), Parts::CapOnly, false);
    AddPerson(files, body::kHumanFemale,
              MakePalette(Rgb(27, 20, 16), Rgb(22, 5, 8), Rgb(14, 10, 6), Rgb(24, 18, 6)), Parts::Person,
              true);
    // The worn shirt is grey so that its hue recolours it.
    AddPerson(files, kShirtAnimationId,
              MakePalette(Rgb(20, 20, 20), Rgb(20, 20, 20), Rgb(20, 20, 20), Rgb(20, 20, 20)),
              Parts::ShirtOnly, false);
    return files;
}

// Each animation file counts its groups on its own, so body 400 here takes the same indices as in
// the first file without clashing. The shapes are the same too; only the palette makes this a
// different figure.
CIndexedFileWriter BuildSecondAnimationFiles()
{
    CIndexedFileWriter files;
    AddPerson(files, body::kHumanMale,
              MakePalette(Rgb(26, 19, 15), Rgb(21, 21, 23), Rgb(14, 14, 16), Rgb(4, 4, 4)), Parts::Person,
              false);
    return files;
}

} // namespace sampledata

namespace sampledata
{

// Repeats the monster's shapes and group indices from the first file in blue, so a picture taken
// from the wrong file shows at once by its colour.
CIndexedFileWriter BuildThirdAnimationFiles()
{
    CIndexedFileWriter files;
    const AnimationPalette blue = MakePalette(Rgb(6, 10, 24), Rgb(6, 10, 24), Rgb(4, 6, 16), Rgb(4, 6, 16));
    for (const ActionSpec& spec : kMonsterActions)
        for (int d = 0; d < kFileDirections; ++d)
            files.Put(MonsterGroup(body::kMonster, spec.action, d),
                      EncodeAnimationGroup(blue, MonsterFrames(spec, d)));
    return files;
}

CIndexedFileWriter BuildFourthAnimationFiles()
{
    CIndexedFileWriter files;
    const AnimationPalette grey =
        MakePalette(Rgb(20, 20, 21), Rgb(15, 15, 16), Rgb(10, 10, 11), Rgb(8, 8, 9));
    for (const ActionSpec& spec : kAnimalActions)
        for (int d = 0; d < kFileDirections; ++d)
            files.Put(AnimalGroup(body::kAnimal, spec.action, d),
                      EncodeAnimationGroup(grey, AnimalFrames(spec, d)));
    return files;
}

// Differs from body 400 of the first file in its palette and its long hair.
CIndexedFileWriter BuildFifthAnimationFiles()
{
    CIndexedFileWriter files;
    AddPerson(files, body::kHumanMale,
              MakePalette(Rgb(25, 18, 14), Rgb(24, 4, 4), Rgb(20, 3, 3), Rgb(20, 20, 20)), Parts::Person,
              true);
    return files;
}

// Item records that tie a graphic to its worn animation: quality carries the layer and animationId
// the body number. Those ids must match the bodies added by BuildAnimationFiles, or the item would
// have no frames to show. The mount is an item as well, pointing at a body in the animal layout.
std::vector<std::pair<uint16_t, StaticTileRecord>> SampleOutfitTiles()
{
    const auto worn = [](std::string name, uint32_t flags, uint8_t layer, uint16_t animationId)
    {
        StaticTileRecord record;
        record.name = std::move(name);
        record.flags = tileflag::kArticleA | flags;
        record.weight = 1;
        record.height = 1;
        record.quality = layer;
        record.animationId = animationId;
        return record;
    };
    return {
        {outfit::kTrousers, worn("pair of trousers", tileflag::kPartialHue, outfit::kTrousersLayer,
                                 outfit::kTrousersAnimationId)},
        {outfit::kCap, worn("cap", 0, outfit::kCapLayer, outfit::kCapAnimationId)},
        {outfit::kMountItem, worn("strider", 0, outfit::kMountLayer, body::kMount)},
    };
}

} // namespace sampledata
