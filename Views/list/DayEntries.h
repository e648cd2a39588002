#pragma once

class DayItems;
class EntryList;

// Appends one day's entries to the list: the date header (when asked), the
// birthdays and anniversaries, the appointments, then the tasks, each part in
// the container's order. With link detection each appointment and task entry
// gets the link flags of its text. Writes the counts and the container into
// the day's header record. False for a null container; entries that cannot be
// allocated are skipped.
bool BuildDayEntries(EntryList* list, DayItems* items, bool dateHeader, bool detectLinks);
