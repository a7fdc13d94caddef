/*
 * Turns the server's buff reports into a stored record per buff type, a countdown timer and an
 * icon in the buff bar. UpdateFromServer is the entry: it limits the duration, updates the store,
 * then the timer, then the bar if one is open. RestoreIcons makes the icons again from the store,
 * and Clear empties the bar and the store. The buff type number (abil) links the three, as record
 * key, timer master id and icon master id.
 */
#include "world/DataRepository.h"

#include "core/Log.h"
#include "platform/Clock.h"
#include "windows/character/BuffIconArtTable.h"
#include "world/Timers.h"

#include <algorithm>

CDataRepository g_dataRepository;

namespace
{

// Copies at most 100 units, up to the first 0xFFFF (the packet's "no text" filler).
std::u16string IconText(const std::u16string& text)
{
    std::u16string out;
    for (const char16_t unit : text)
    {
        if (unit == 0xFFFF || out.size() == BuffIconRecord::kTextUnits)
            break;
        out.push_back(unit);
    }
    return out;
}

} // namespace

void CDataRepository::MakeIconFromUpdate(const BuffUpdateEntry& record, BuffIconRecord& icon)
{
    // A record without a buff type leaves the icon as the caller made it.
    if (record.abil == 0)
        return;
    icon.duration = record.duration;
    icon.secondNumber = record.secondNumber;
    icon.firstNumber = record.firstNumber;
    icon.masterId = record.abil;
    icon.secondText = IconText(record.secondText);
    icon.firstText = IconText(record.firstText);
    // The first nonzero key of comp, subAbil and abil picks the art: comp 0, subAbil 0 and abil
    // 1005 look up 1005.
    const int32_t artKey = record.comp != 0      ? record.comp
                           : record.subAbil != 0 ? record.subAbil
                                                 : record.abil;
    icon.gumpId = CBuffIconArtTable::GetArt(artKey);
}

void CDataRepository::MakeIconFromStored(const StoredBuff& buff, BuffIconRecord& icon)
{
    icon.gumpId = CBuffIconArtTable::GetArt(buff.abil);
    // Without art the other fields stay untouched; RestoreIcons tests gumpId and drops such an
    // icon.
    if (icon.gumpId == CBuffIconArtTable::kNoArt)
        return;
    icon.duration = buff.duration;
    icon.secondNumber = buff.secondNumber;
    icon.firstNumber = buff.firstNumber;
    icon.firstText = IconText(buff.firstText);
    icon.secondText = IconText(buff.secondText);
    // The icon finds the timer that the update made.
    icon.masterId = buff.abil;
}

void CDataRepository::RemoveStoredBuff(int32_t abil)
{
    const auto found = std::find_if(m_buffs.begin(), m_buffs.end(),
                                    [abil](const StoredBuff& buff) { return buff.abil == abil; });
    if (found != m_buffs.end())
        m_buffs.erase(found);
}

void CDataRepository::StoreBuff(const BuffUpdateEntry& record)
{
    if (!IsHandledBuffType(record.abil))
        return;
    // Removing first keeps at most one record per buff type and moves a renewed buff to the end of
    // the list, which is also the order RestoreIcons adds icons in. An entry id of -1 stops after
    // the removal, so such a report erases the stored buff.
    RemoveStoredBuff(record.abil);
    if (record.entryId == -1)
        return;
    StoredBuff buff;
    buff.firstNumber = record.firstNumber;
    buff.firstText = IconText(record.firstText);
    buff.thirdNumber = record.thirdNumber;
    buff.secondNumber = record.secondNumber;
    buff.secondText = IconText(record.secondText);
    buff.durationValue = record.durationValue;
    buff.flags = record.flags;
    buff.duration = record.duration;
    buff.abil = record.abil;
    buff.entryId = record.entryId;
    m_buffs.push_back(std::move(buff));
}

void CDataRepository::UpdateFromServer(const BuffUpdateEntry& update, int32_t action)
{
    BuffUpdateEntry record = update;
    if (record.duration > kMaxDurationSeconds)
    {
        LogError("buff %d lasts %d seconds, more than the %d a report can hold; counted down from %d",
                 record.abil, record.duration, kMaxDurationSeconds, kMaxDurationSeconds);
        record.duration = kMaxDurationSeconds;
    }
    // The store changes before the art is looked up, so a handled buff without art is still kept
    // though it gets no timer or icon.
    const bool handled = IsHandledBuffType(record.abil);
    if (action == kActionAddOrUpdate)
        StoreBuff(record);
    else if (action == kActionRemove && handled)
        RemoveStoredBuff(record.abil);
    if (!handled)
        return;
    BuffIconRecord icon;
    MakeIconFromUpdate(record, icon);
    if (icon.gumpId == CBuffIconArtTable::kNoArt)
        return;

    const int64_t now = platform::CalendarSeconds();
    if (action == kActionRemove)
    {
        if (IBuffIconBar* const bar = GetBuffIconBar())
            bar->RemoveIcon(icon);
        const int32_t timer = g_timerManager.FindTimerByMasterId(icon.masterId);
        if (timer != CTimerManager::kNoTimer)
            g_timerManager.RemoveTimer(timer);
    }
    else if (action == kActionAddOrUpdate)
    {
        if (record.duration > 0)
        {
            // One timer per buff type: a renewed buff restarts its timer from now instead of
            // getting a second one, and a duration of 0 or less removes a timer left from before.
            if (!g_timerManager.DoesTimerExist(icon.masterId))
                icon.timerId = g_timerManager.AddTimer(
                    CTimer(CTimer::kTypeEveryFiveSeconds, record.duration, icon.masterId, now));
            else
                g_timerManager.ResetTimer(g_timerManager.FindTimerByMasterId(icon.masterId), record.duration,
                                          now);
        }
        else if (g_timerManager.DoesTimerExist(icon.masterId))
            g_timerManager.RemoveTimer(g_timerManager.FindTimerByMasterId(icon.masterId));
        if (IBuffIconBar* const bar = GetBuffIconBar())
        {
            if (bar->HasIcon(icon))
                bar->UpdateIcon(icon);
            else
                bar->AddIcon(icon, 0);
        }
    }
    if (IBuffIconBar* const bar = GetBuffIconBar())
        bar->Redraw(1);
}

void CDataRepository::RestoreIcons()
{
    IBuffIconBar* const bar = GetBuffIconBar();
    if (bar == nullptr)
        return;
    // Emptying the bar first keeps a second call from doubling the icons.
    bar->RemoveAllIcons();
    bar->BeginUpdate();
    for (const StoredBuff& buff : m_buffs)
    {
        if (buff.entryId == -1)
            continue;
        BuffIconRecord icon;
        MakeIconFromStored(buff, icon);
        if (icon.gumpId != CBuffIconArtTable::kNoArt)
            bar->AddIcon(icon, 1);
    }
    bar->EndUpdate();
    bar->Redraw(1);
}

void CDataRepository::Clear()
{
    if (IBuffIconBar* const bar = GetBuffIconBar())
        bar->RemoveAllIcons();
    m_buffs.clear();
}
