/*
 * A single macro list of kind names becomes the enumerators of GumpKind, and each enumerator's
 * value is also its bit position in a GumpKindSet. Count comes after the last name, so the bitset
 * is as wide as the list and grows with it, without a second number to maintain. KindSet makes a
 * set that holds one kind; such sets are joined with the bitset's | operator and asked with test.
 * Nothing here keeps state, so there is no set-up and no order of calls to respect.
 */
#pragma once

#include <bitset>
#include <cstddef>

// The kinds a gump can answer to. Code anywhere finds "the open status bar" or "every container window" by
// walking the gump lists and asking each gump one of the Is... predicates; a class answers true to exactly
// the kinds of its own family. The predicates are answered from one set of kind bits.
#define ZQ_GUMP_KINDS(X)                                                                                     \
    X(GenericGump)                                                                                           \
    X(MapGump)                                                                                               \
    X(GameAreaEdgeGump)                                                                                      \
    X(SpeechLineGump)                                                                                        \
    X(PaperdollGump)                                                                                         \
    X(PartyGump)                                                                                             \
    X(ContextHelpGump)                                                                                       \
    X(WorldText)                                                                                             \
    X(DamageNumbers)                                                                                         \
    X(DragGump)                                                                                              \
    X(ChatWindow)                                                                                            \
    X(GMChatWindow)                                                                                          \
    X(GMChatPart)                                                                                            \
    X(MessengerGump)                                                                                         \
    X(MessengerList)                                                                                         \
    X(TextView)                                                                                              \
    X(ContainerGump)                                                                                         \
    X(JournalGump)                                                                                           \
    X(ThumbGump)                                                                                             \
    X(StackGump)                                                                                             \
    X(ShopGump)                                                                                              \
    X(BillGump)                                                                                              \
    X(ButtonGump)                                                                                            \
    X(StatusGump)                                                                                            \
    X(TargetGump)                                                                                            \
    X(SkillGump)                                                                                             \
    X(CourseGump)                                                                                            \
    X(CharCreationGump)                                                                                      \
    X(RaceChangeGump)                                                                                        \
    X(OptionsGump)                                                                                           \
    X(ToggleControl)                                                                                         \
    X(InputControl)                                                                                          \
    X(UnicodeInputControl)                                                                                   \
    X(BookGump)                                                                                              \
    X(SpellbookGump)                                                                                         \
    X(CombatAbilityBookGump)                                                                                 \
    X(MacroCmdGump)                                                                                          \
    X(BulletinBoardGump)                                                                                     \
    X(BBLineGump)                                                                                            \
    X(BBMsgGump)                                                                                             \
    X(FightingStyleGump)                                                                                     \
    X(MissileGump)                                                                                           \
    X(SignGump)                                                                                              \
    X(HueGump)                                                                                               \
    X(EditListGump)                                                                                          \
    X(UnicodeEditListGump)                                                                                   \
    X(SpellIconGump)                                                                                         \
    X(SkillIconGump)                                                                                         \
    X(AbilityIconGump)                                                                                       \
    X(WaitingGump)                                                                                           \
    X(RadarGump)                                                                                             \
    X(TradeGump)                                                                                             \
    X(ToolTipGump)                                                                                           \
    X(ProfileGump)                                                                                           \
    X(EscalateGump)                                                                                          \
    X(PointerGump)                                                                                           \
    X(SkillLockButton)                                                                                       \
    X(PropertyPopup)                                                                                         \
    X(HouseDesignGump)                                                                                       \
    X(ItemPropertyGump)                                                                                      \
    X(ListBoxControl)                                                                                        \
    X(MahjongBoardGump)                                                                                      \
    X(TextGump)                                                                                              \
    X(NamePlateGump)                                                                                         \
    X(BuffIconsGump)                                                                                         \
    X(ReticleGump)                                                                                           \
    X(TargetStatusGump)                                                                                      \
    X(AcctLoginGump)

// The values follow the order of the list, starting at 0: GenericGump is 0, MapGump is 1 and
// ContainerGump is 16. A name inserted in the middle moves up the value of each name after it, so
// these numbers hold only within one build and are unfit for saved files or network messages. The
// underlying type is size_t because the values are used as bitset positions. The enum is scoped,
// so a kind turns into a number only through an explicit cast, as in GumpKindSet and KindSet.
enum class GumpKind : size_t
{
// Turns each X(name) entry into an enumerator followed by a comma. The comma after the last entry
// is needed, because it separates that entry from Count. The helper is undefined straight after
// its use so that its name does not reach the files that include this header, while ZQ_GUMP_KINDS
// stays defined and can be expanded again with another X, for example to declare one function for
// each kind.
#define ZQ_GUMP_KIND_ENUM(name) name,
    // Expands to GenericGump, MapGump and so on down to AcctLoginGump, with Count behind them. No
    // entry has an explicit value, so the values have no gaps and Count equals the number of
    // names. With a list of three names they would be 0, 1 and 2, Count would be 3, and the set
    // would have three bits. A name entered twice stops the build, since an enumerator can't be
    // defined twice.
    ZQ_GUMP_KINDS(ZQ_GUMP_KIND_ENUM)
#undef ZQ_GUMP_KIND_ENUM
        Count
};

using GumpKindSet = std::bitset<static_cast<size_t>(GumpKind::Count)>;

// Gives a set with exactly one bit on. A gump that answers to two kinds needs the union, as in
// KindSet(GumpKind::ChatWindow) | KindSet(GumpKind::GMChatWindow), which has bits 10 and 11 on.
// The set is returned by value, so the caller may change it freely. It is inline because the
// definition sits in a header that several source files may include.
[[nodiscard]] inline GumpKindSet KindSet(GumpKind kind)
{
    // A default-constructed bitset has all its bits off, so the one set below is the only one on.
    GumpKindSet set;
    // The one-argument set checks its position and throws std::out_of_range when it is not below
    // the size. Count is exactly the size, so Count must not be passed as a kind.
    set.set(static_cast<size_t>(kind));
    return set;
}
