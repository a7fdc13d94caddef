/*
 * Puts a yes/no box in front of an attack or a target choice and carries the action out from the
 * box's callbacks. The Confirm functions open their box unconditionally, so the caller decides
 * with WouldFlagCriminal. A callback receives just the box, so the serial waits in a variable, one
 * for each kind of question.
 */
#include "render/CriminalWarnings.h"

#include "app/KeyCommands.h"
#include "app/OptionTables.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "net/screens/YesNoGump.h"
#include "render/NotorietyHues.h"
#include "world/Facets.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"

namespace
{

constexpr uint16_t kInnocentHue = 89;
constexpr const char* kMayFlagText = "This may flag you criminal!";
constexpr const char* kLowersNotorietyText = "This will lower notoriety !";

// The serials the two boxes were opened for.
uint32_t g_actionSerial = 0;
uint32_t g_targetSerial = 0;

void CloseBox(CGump* box)
{
    // The liveness test keeps a box that is already gone from being destroyed again.
    if (box != nullptr && IsLiveObject(box))
        box->Destroy(1);
}

void AttackConfirmed(CGump* box)
{
    SendSerialPacket(BuildAttackRequestPacket, g_actionSerial);
    CloseBox(box);
}

void TargetConfirmed(CGump* box)
{
    CloseBox(box);
    // Looked up only on confirmation, because the object may have vanished while the box was open.
    if (CItem* const object = FindObjectBySerial(g_targetSerial))
        CompleteTarget(object);
}

void TargetRefused(CGump* box)
{
    SendTargetCancel();
    CloseBox(box);
}

void OpenBox(const char* message, CYesNoGump::Callback yes, CYesNoGump::Callback no)
{
    AddGump(new CYesNoGump(message, yes, no, nullptr), nullptr);
}

} // namespace

bool WouldFlagCriminal(const CWorldObject* object)
{
    // A null object or one that is not a mobile fails the cast and never needs a warning.
    const auto* const mobile = dynamic_cast<const CMobile*>(object);
    return mobile != nullptr && GetCurrentFacetFlag() != 0 && GetToggleOption(u"NotorietyQuery") != 0 &&
           GetNotorietyHue(mobile) == kInnocentHue;
}

void ConfirmCriminalAction(uint32_t serial)
{
    g_actionSerial = serial;
    // Refusing needs no callback: the attack request is sent only on yes.
    OpenBox(g_noHighNotorietySeen ? kMayFlagText : kLowersNotorietyText, AttackConfirmed, nullptr);
}

void ConfirmCriminalTarget(uint32_t serial)
{
    g_targetSerial = serial;
    OpenBox(kMayFlagText, TargetConfirmed, TargetRefused);
}
