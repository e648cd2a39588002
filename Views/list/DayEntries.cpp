/*
 * Turns one day's container into list entries. The counts go into the container's own header
 * record first, since the loops run on them and the header entry is given that record. Links are
 * looked for only where an entry could be made.
 */
#include "Views/list/DayEntries.h"

#include "HTML Preview Control/TextToHtml.h"
#include "pim/AppointmentItem.h"
#include "pim/DayQuery.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"

namespace {

// Link detection runs on the loaders' threads: a failure costs the item its
// link icon, never the day's list.
int LinksOf(const wchar_t* text)
{
    try {
        return DetectLinks(text);
    } catch (...) {
        return 0;
    }
}

int AppointmentLinks(const AppointmentItem* appointment)
{
    // The location is searched only when the subject has no link; the flags of the two are not
    // combined.
    int flags = LinksOf(appointment->GetSubject());
    return flags ? flags : LinksOf(appointment->GetLocation());
}

} // namespace

bool BuildDayEntries(EntryList* list, DayItems* items, bool dateHeader, bool detectLinks)
{
    if (!items || !list)
        return false;
    DayHeaderRecord& header = items->Header();
    const double day = header.day;
    header.contactCount = items->GetContactCount();
    header.appointmentCount = items->GetAppointmentCount();
    header.taskCount = items->GetTaskCount();
    header.container = items;
    if (dateHeader)
        list->AppendHeader(kHeaderDate, &header, day);
    for (int i = 0; i < header.contactCount; ++i)
        list->AppendItem(kEntryContact, items->GetContact(i), day);
    for (int i = 0; i < header.appointmentCount; ++i) {
        AppointmentItem* appointment = items->GetAppointment(i);
        // Null when no entry could be allocated; the loop then goes on with the next appointment.
        ListEntry* entry = list->AppendItem(kEntryAppointment, appointment, day);
        if (entry && appointment && detectLinks)
            entry->linkFlags = AppointmentLinks(appointment);
    }
    for (int i = 0; i < header.taskCount; ++i) {
        auto* task = static_cast<TaskItem*>(items->GetTask(i));
        ListEntry* entry = list->AppendItem(kEntryTask, task, day);
        if (entry && task && detectLinks)
            entry->linkFlags = LinksOf(task->GetSubject());
    }
    // True for an empty day as well.
    return true;
}
