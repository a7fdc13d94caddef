/*
 * Turns a body id and a direction into a group index and a frame, either from the mobile's state
 * or from a requested action. A remap table replaces the body first, then a conversion record may
 * send it to another file under another id. Types and flags are read from the remapped body, but
 * the group base comes from the id in the chosen file, so the two must not be mixed. The file
 * choice is shared state set while resolving, so a second resolve before the frame is fetched
 * replaces it.
 */
#include "render/BodyAnimation.h"

#include "app/ClientState.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DefTable.h"
#include "data/MobTypes.h"
#include "world/Mobile.h"
#include "world/ObjectInteractions.h"
#include "world/TileData.h"
#include "world/Walking.h"

#include <array>

namespace
{

enum class Layout
{
    Monster,
    Animal,
    People,
};

// A list of animation ids: inside the range and one of the members.
struct AnimIdList
{
    int32_t low;
    int32_t high;
    std::array<int32_t, 19> members;
    [[nodiscard]] constexpr bool Contains(int32_t id) const
    {
        // The bounds must enclose the members, since a listed id outside them never matches.
        if (id < low || id > high)
            return false;
        // Zero marks an unfilled slot: kNotAWeapon lists 9 ids, and its other 10 slots are zero.
        for (const int32_t m : members)
            if (m != 0 && m == id)
                return true;
        return false;
    }
};

constexpr AnimIdList kTwoHandedWeapons{
    611,
    651,
    {611, 612, 613, 614, 615, 616, 617, 621, 624, 626, 628, 634, 636, 639, 641, 646, 648, 649, 651}};
constexpr AnimIdList kNotAWeapon{576, 993, {576, 577, 578, 579, 580, 581, 582, 992, 993}};

// Action translations when body.def turned a body of one type into a body of another.
constexpr std::array<uint8_t, 22> kMonsterToHuman = {0, 4,  21, 22, 9,  11, 13, 18, 19, 9, 20,
                                                     4, 16, 17, 16, 30, 30, 5,  6,  1,  4, 20};
// Stands in for actions past the end of the table: monster action 22 on a human body becomes 4 in
// this step.
constexpr uint8_t kMonsterToHumanOther = 4;
constexpr std::array<uint8_t, 22> kMonsterToAnimal = {0, 2, 8, 12, 5, 6, 5, 5,  5, 5, 7,
                                                      3, 5, 5, 5,  2, 2, 9, 10, 1, 2, 7};
constexpr uint8_t kMonsterToAnimalOther = 2;
constexpr std::array<uint8_t, 22> kMonsterToSeaMonster = {0, 2, 8, 8, 5, 6, 5, 5, 5, 5, 7,
                                                          2, 5, 5, 5, 2, 2, 3, 4, 1, 2, 7};
constexpr uint8_t kMonsterToSeaMonsterOther = 2;
// Has one entry for each action of the Animal layout, whose 65 groups are 13 actions of 5
// directions.
constexpr std::array<uint8_t, 13> kAnimalToMonster = {0, 19, 1, 11, 1, 4, 5, 10, 2, 17, 18, 10, 3};
constexpr uint8_t kAnimalToMonsterOther = 1;

template <size_t N> uint32_t Translate(const std::array<uint8_t, N>& table, uint8_t other, uint32_t q)
{
    return q < N ? table[q] : other;
}

constexpr int32_t kLightSourceFlag = 0x800000;
// The last action of the People layout, the largest one: 175 groups / 5 directions = 35 actions, 0
// to 34.
constexpr uint32_t kMaxGroupAction = 34;

// A missing table or an unlisted body gives the body back unchanged. The replacement is not looked
// up again here, so chains of entries are not followed.
int32_t ApplyTable(const CDefTable* table, int32_t body)
{
    if (table == nullptr || !table->Has(body))
        return body;
    return table->PickReplacement(body, 0);
}

// The group of action 0, direction 0, to which callers add action * 5 + direction. Animal body 200
// gives 22000, People body 400 gives 35000.
int32_t LayoutBase(Layout layout, int32_t body)
{
    switch (layout)
    {
    case Layout::Monster:
        return MonsterLayoutGroup(body, 0, 0);
    case Layout::Animal:
        return AnimalLayoutGroup(body, 0, 0);
    case Layout::People:
        break;
    }
    return PeopleLayoutGroup(body, 0, 0);
}

// Body and file: body.def (or corpse.def) first, then the optional file that serves the result.
struct ResolvedBody
{
    int32_t body = 0;      // after the remap table: what every type and flag test reads
    int32_t fileBody = 0;  // what the chosen file is asked for
    int32_t fromType = -1; // the type before the remap, when the remap changed it
};

ResolvedBody ResolveBodyAndFile(int32_t body, const CDefTable* table)
{
    ResolvedBody r;
    r.body = ApplyTable(table, body);
    const CMobTypes& types = GetMobTypeTable();
    // A remap within one type leaves fromType at -1, and TranslateAction then keeps the action
    // numbering as it is.
    if (r.body != body && types.GetType(r.body) != types.GetType(body))
        r.fromType = types.GetType(body);
    // fileBody is filled by the inner call. The selector is set for result 0 as well, not just
    // when an alternate file is found.
    SelectAlternateAnimFile(FindAlternateAnimFile(r.body, r.fileBody));
    return r;
}

struct Pose
{
    Layout layout = Layout::People;
    int32_t action = 0;
    int32_t cycle = 0; // 0: a still pose
};

// The -1 for no mobile lies below the range of both weapon lists, so it matches neither.
int32_t LayerAnimId(const CMobile* mobile, int32_t layer)
{
    return mobile != nullptr ? GetTileAnimId(mobile->GetLayerItem(layer)) : -1;
}

bool IsStandingMobile(const CMobile* mobile)
{
    if (mobile == nullptr)
        return true;
    // The walking code keeps the player's standing state.
    return mobile->IsPlayer() ? GetWalkQueueState().standing : mobile->IsStanding();
}

// The layout of a body's type and flags, and the idle or moving pose of the mobile.
Pose ChoosePose(int32_t requestedBody, int32_t body, bool running, const CMobile* mobile)
{
    const CMobTypes& types = GetMobTypeTable();
    const int32_t type = types.GetType(body);
    const bool standing = IsStandingMobile(mobile);
    // Animals with flag 20 are handled as monsters, so this test has to come before the plain
    // animal case below.
    if (type == kMobTypeMonster || (type == kMobTypeAnimal && types.HasFlag20(body)))
    {
        // These bodies use one People pose for standing and moving alike, which is why this
        // precedes the standing tests.
        if (types.HasFlag400(body))
            return {Layout::People, 0, 10};
        if (types.HasFlag40(body))
            return standing ? Pose{Layout::Animal, 2, 0} : Pose{Layout::Animal, running ? 1 : 0, 5};
        if (standing)
            return types.HasFlag4(body) ? Pose{Layout::Monster, 8, 6} : Pose{Layout::Monster, 1, 0};
        // Without flag 8 a running monster keeps the walking action 0.
        return {Layout::Monster, running && types.HasFlag8(body) ? 19 : 0, 10};
    }
    if (type == kMobTypeSeaMonster)
        return standing ? Pose{Layout::Monster, 2, 0} : Pose{Layout::Monster, running ? 1 : 0, 10};
    if (type == kMobTypeAnimal)
        return standing ? Pose{Layout::Animal, 2, 0} : Pose{Layout::Animal, running ? 1 : 0, 5};

    // The remaining types use the People layout, where the pose also depends on what the mobile
    // holds and rides.
    const CItem* const held = mobile != nullptr ? mobile->GetLayerItem(2) : nullptr;
    // Tests the mobile's own graphic and not the requested body, which may be the animation id of
    // the held item. Item and rider thus agree on being mounted.
    const bool mounted =
        mobile != nullptr && types.IsHuman(ApplyBodyDef(mobile->GetGraphic())) && mobile->GetLayerItem(25);
    bool heldLight = false;
    // Holds just when the request is for the held item itself. A standing, peaceful mobile with a
    // light then has its light cycle through 10 frames of action 0 while its body stays in the
    // still action 4.
    if (held != nullptr && GetTileAnimId(held) == requestedBody)
    {
        const StaticTileData* const tile = GetStaticTileData(held->GetGraphic());
        heldLight = tile != nullptr && (tile->flags & kLightSourceFlag) != 0;
    }
    const bool war = mobile != nullptr && mobile->IsWarMode() && !mobile->IsDead();
    const bool plainHand = held == nullptr || kNotAWeapon.Contains(GetTileAnimId(held));
    if (standing)
    {
        if (mounted)
            return heldLight ? Pose{Layout::People, 28, 7} : Pose{Layout::People, 25, 0};
        if (war)
        {
            if (heldLight)
                return {Layout::People, 2, 10};
            // Either hand layer can carry the two-handed weapon, so both are looked up.
            const bool twoHanded = kTwoHandedWeapons.Contains(LayerAnimId(mobile, 1)) ||
                                   kTwoHandedWeapons.Contains(LayerAnimId(mobile, 2));
            return {Layout::People, twoHanded ? 8 : 7, 0};
        }
        return heldLight ? Pose{Layout::People, 0, 10} : Pose{Layout::People, 4, 0};
    }
    if (mounted)
        return {Layout::People, running ? 24 : 23, 5};
    // Running is tested before war mode: a runner in war mode shows 2 or 3, not 15.
    if (running)
        return {Layout::People, plainHand ? 2 : 3, 10};
    if (war)
        return {Layout::People, 15, 10};
    return {Layout::People, plainHand ? 0 : 1, 10};
}

// May return null when a table is not loaded; TranslateAction checks for that. Types without a
// case of their own share anim2.
const CDefTable* ActionTableOf(int32_t type)
{
    switch (type)
    {
    case kMobTypeAnimal:
        return g_defTables.anim1.get();
    case kMobTypeMonster:
        return g_defTables.anim3.get();
    case kMobTypeSeaMonster:
        return g_defTables.anim4.get();
    default:
        return g_defTables.anim2.get();
    }
}

// Steps 1 to 6 of a playing action: the requested action as the body's type and flags show it.
uint32_t TranslateAction(const ResolvedBody& resolved, uint32_t q, bool& writeBack)
{
    const CMobTypes& types = GetMobTypeTable();
    const int32_t body = resolved.body;
    const int32_t type = types.GetType(body);
    // Action 12 is replaced before the table lookup, so the lookup and all later steps see the
    // substitute.
    if (q == 12 && !types.IsHumanLike(body))
        q = type == kMobTypeMonster ? 4 : (type == kMobTypeSeaMonster || type == kMobTypeAnimal ? 5 : 16);
    const CDefTable* const table = ActionTableOf(type);
    // An entry here also switches off the cross-type translation below, so an action is not
    // converted twice.
    const bool listed = table != nullptr && table->Has(static_cast<int32_t>(q));
    if (listed)
        q = table->PickReplacement(static_cast<int32_t>(q), 0);
    // The animal limit 12 and the monster limit 21 are the last actions of their layouts (65 / 5 =
    // 13 and 110 / 5 = 22 actions). Human actions are not limited here but in
    // ResolveBodyAnimation.
    if (type == kMobTypeAnimal && q > 12)
        q = 2;
    else if (type == kMobTypeSeaMonster && q > 8)
        q = 2;
    else if (type == kMobTypeMonster && q > 21)
        q = 1;
    writeBack = false;
    // Example: a monster turned into an animal is asked for action 3, which passes the limit of 12
    // and becomes kMonsterToAnimal[3] = 12. writeBack is set even when no table fits the pair of
    // types.
    if (resolved.fromType >= 0 && !listed)
    {
        if (resolved.fromType == kMobTypeMonster && type == kMobTypeHuman)
            q = Translate(kMonsterToHuman, kMonsterToHumanOther, q);
        else if (resolved.fromType == kMobTypeMonster && type == kMobTypeAnimal)
            q = Translate(kMonsterToAnimal, kMonsterToAnimalOther, q);
        else if (resolved.fromType == kMobTypeMonster && type == kMobTypeSeaMonster)
            q = Translate(kMonsterToSeaMonster, kMonsterToSeaMonsterOther, q);
        else if (resolved.fromType == kMobTypeAnimal && type == kMobTypeMonster)
            q = Translate(kAnimalToMonster, kAnimalToMonsterOther, q);
        writeBack = true;
    }
    // Runs after the translation, so a 4 that came out of a table is changed too.
    if (types.HasFlag80(body) && q == 4)
        q = 5;
    // The first flag that is set decides: 200, then 100, 1 and 400. Flag 400 bodies are posed in
    // the People layout, hence the monster-to-human table, with 11 becoming 3 instead of the
    // table's 4.
    if (types.HasFlag200(body))
    {
        if (q >= 7 && q <= 16)
            q = 4;
        else if (q == 19)
            q = 0;
        else if (q > 19)
            q = 1;
    }
    else if (types.HasFlag100(body))
    {
        if (q == 10 || q == 15 || q == 16)
            q = 1;
        else if (q == 11)
            q = 17;
    }
    else if (types.HasFlag1(body))
    {
        if (q == 21)
            q = 10;
    }
    else if (types.HasFlag400(body))
        q = q == 11 ? 3 : Translate(kMonsterToHuman, kMonsterToHumanOther, q);
    return q;
}

// Step 7: the group action that shows action q.
uint32_t GroupActionOf(int32_t body, uint32_t q)
{
    const CMobTypes& types = GetMobTypeTable();
    // Takes precedence over flag 40 when a body has both.
    if (types.HasFlag20(body))
    {
        const bool flag2 = types.HasFlag2(body);
        switch (q)
        {
        case 0:
            return 0;
        case 1:
            return 19;
        case 2:
        case 3:
        case 4:
        case 7:
        case 11:
            return 1;
        case 5:
        case 6:
            // The random part is drawn on each call, so asking twice for the same action can give
            // different groups.
            return flag2 ? 4 : 5 + RandomBelow(2);
        case 8:
            return 2;
        case 9:
            return 17;
        case 10:
            return flag2 ? 17 : 18;
        case 12:
            return 3;
        default:
            return 1;
        }
    }
    // These monsters are posed in the Animal layout, so the action needs animal numbering: 10
    // becomes 7.
    if (types.HasFlag40(body))
        return Translate(kMonsterToAnimal, kMonsterToAnimalOther, q);
    return q;
}

} // namespace

int32_t ApplyBodyDef(int32_t body)
{
    return ApplyTable(g_defTables.body.get(), body);
}

int32_t ApplyCorpseDef(int32_t body)
{
    return ApplyTable(g_defTables.corpse.get(), body);
}

uint8_t FindAlternateAnimFile(int32_t body, int32_t& fileBody)
{
    // Set before anything can return, so the caller has a valid id even when the result is 0.
    fileBody = body;
    const BodyConvRecord* const conv = body >= 0 && body < 2048 ? GetBodyConv(body) : nullptr;
    if (conv == nullptr)
        return 0;
    // A file counts when both its index and its data are present.
    const auto installed = [](int indexRow, int dataRow)
    { return g_dataFiles[indexRow].present != 0 && g_dataFiles[dataRow].present != 0; };
    // An uninstalled anim2 or anim3 is turned into -1, and the search moves on to the next column.
    const int32_t choices[4] = {installed(datarow::kAnim2Index, datarow::kAnim2) ? conv->anim2 : -1,
                                installed(datarow::kAnim3Index, datarow::kAnim3) ? conv->anim3 : -1,
                                conv->anim4, conv->anim5};
    // The first usable column wins: anim2 = -1 with anim3 = 5 returns 2 and sets fileBody to 5.
    for (uint8_t i = 0; i < 4; ++i)
        if (choices[i] != -1)
        {
            fileBody = choices[i];
            return static_cast<uint8_t>(i + 1);
        }
    return 0;
}

int32_t ResolveBodyAnimation(const BodyAnimationRequest& request, int16_t& action, const CMobile* mobile,
                             int32_t& groupIndex, int32_t& frame)
{
    // Leaves before the file selector and the action are touched.
    if (request.body == 0)
    {
        groupIndex = 0;
        frame = 0;
        return 0;
    }
    const ResolvedBody resolved = ResolveBodyAndFile(request.body, g_defTables.body.get());
    // Needed for a playing action too: its layout fixes the base, while its action and cycle are
    // then ignored.
    const Pose pose = ChoosePose(request.body, resolved.body, request.running, mobile);
    const int32_t base = LayoutBase(pose.layout, resolved.fileBody);
    const int32_t direction = FileDirectionOf(request.direction);
    if (request.frameNumber < 0)
    {
        // People body 400, action 4, direction 2 (file direction 1) gives 35000 + 20 + 1 = 35021.
        groupIndex = base + pose.action * 5 + direction;
        // The second modulo keeps the frame from going negative: counter -3 with cycle 10 gives
        // -3, then 7.
        frame = pose.cycle > 0 ? ((request.frameCounter % pose.cycle) + pose.cycle) % pose.cycle : 0;
        action = static_cast<int16_t>(pose.action);
        return resolved.fileBody;
    }
    // The sum wraps to 16 bits, so -1 becomes 65535 and is caught by the limits that follow.
    const uint32_t requested = static_cast<uint16_t>(action + request.actionOffset);
    bool writeBack = false;
    const uint32_t q = TranslateAction(resolved, requested, writeBack);
    // The caller gets the translated action q, not the group action g derived from it.
    if (writeBack)
        action = static_cast<int16_t>(q);
    uint32_t g = GroupActionOf(resolved.body, q) % 128;
    frame = request.frameNumber;
    // An action beyond the largest layout falls back to the first frame of action 0; 127 does so,
    // while 130 was already reduced to 2 by the modulo.
    if (g > kMaxGroupAction)
    {
        g = 0;
        frame = 0;
    }
    groupIndex = base + static_cast<int32_t>(g) * 5 + direction;
    return resolved.fileBody;
}

int32_t ResolveCorpseAnimation(int32_t corpseBody, uint8_t direction, int32_t& groupIndex, int32_t& frame)
{
    const ResolvedBody resolved = ResolveBodyAndFile(corpseBody, g_defTables.corpse.get());
    const CMobTypes& types = GetMobTypeTable();
    const int32_t body = resolved.body;
    const int32_t type = types.GetType(body);
    const int32_t second = (direction & 0x80) != 0 ? 1 : 0;
    Layout layout = Layout::People;
    // These starting values serve People bodies, and also monsters with flag 400, which match no
    // inner branch below.
    int32_t action = 21 + second;
    frame = 5;
    if (type == kMobTypeMonster || (type == kMobTypeAnimal && types.HasFlag20(body)))
    {
        if (types.HasFlag40(body))
        {
            layout = Layout::Animal;
            action = 8 + 4 * second;
        }
        else if (!types.HasFlag400(body))
        {
            layout = Layout::Monster;
            action = 2 + second;
            frame = 3;
        }
    }
    else if (type == kMobTypeSeaMonster)
    {
        layout = Layout::Monster;
        // Sea monsters have a single death action here, so bit 0x80 makes no difference to them.
        action = 8;
    }
    else if (type == kMobTypeAnimal)
    {
        layout = Layout::Animal;
        action = 8 + 4 * second;
    }
    // Animal body 200 with direction 0x82 uses action 12 and file direction 1: 22000 + 60 + 1 =
    // 22061.
    groupIndex = LayoutBase(layout, resolved.fileBody) + action * 5 + FileDirectionOf(direction);
    return resolved.fileBody;
}
