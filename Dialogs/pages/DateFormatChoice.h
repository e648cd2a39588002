#pragma once

#include <windows.h>

class TextChoiceSetting;
class TextSetting;

// The date pictures a user picks from sample dates: the picture types of
// BuildDatePicture offered for a day's date and for month-and-year titles,
// in the order the choice lists them.
constexpr int kDayDateFormatTypeCount = 32;
constexpr int kTitleDateFormatTypeCount = 12;
extern const int kDayDateFormatTypes[kDayDateFormatTypeCount];
extern const int kTitleDateFormatTypes[kTitleDateFormatTypeCount];

// The id every date-format choice carries: it belongs to no store.
constexpr int kDateFormatSettingId = 9999;

// The day the samples show: today, moved on by 12 days when its day of the
// month is below 13, so that day and month never read alike.
double DateFormatSampleDate(const SYSTEMTIME& today);

// A choice of the table's pictures, each shown as the sample date formatted
// with it and carrying its type as the entry's extra word. The current entry
// is the one whose sample matches the current picture's, else the first.
// The caller owns the result; null without types or memory.
TextChoiceSetting* BuildDateFormatChoice(const wchar_t* label, int id,
                                         const wchar_t* currentPicture, const int* types, int count,
                                         DWORD extra);

// Writes the picture of the choice's current type into the option.
void StoreDateFormatChoice(const TextChoiceSetting& choice, TextSetting& option);
