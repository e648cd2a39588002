/*
 * Turns picture type numbers into sample dates a user can choose between, and the chosen number
 * back into a picture. BuildDateFormatChoice formats one shared sample date with the picture of
 * each type and keeps the type in the entry. StoreDateFormatChoice reads that type from the
 * current entry and builds the picture again, so the sample text is never parsed.
 */
#include "Dialogs/pages/DateFormatChoice.h"

#include <new>
#include <string>

#include "core/AppServices.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "settings/DateWithWeek.h"
#include "settings/TextChoiceSetting.h"
#include "settings/TextSetting.h"

namespace {

constexpr int kPictureChars = 64;
constexpr int kSampleChars = 128;
constexpr int kFirstUnambiguousDay = 13;

// The sample date in a picture of the program (its own 'W' and 'K' letters
// included).
void FormatSample(double sample, const wchar_t* picture, wchar_t* out)
{
    out[0] = L'\0';
    FormatDateWithWeek(sample, picture, out, kSampleChars, false, false);
}

} // namespace

const int kDayDateFormatTypes[kDayDateFormatTypeCount] = {
    28, 20, 50, 26, 30, 23, 53, 31, 22, 52, 34, 38, 56, 36, 40, 58,
    29, 21, 51, 27, 32, 25, 55, 33, 24, 54, 35, 39, 57, 37, 41, 59,
};
const int kTitleDateFormatTypes[kTitleDateFormatTypeCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

double DateFormatSampleDate(const SYSTEMTIME& today)
{
    SYSTEMTIME sample = today;
    // Day 1 becomes 13 and day 12 becomes 24, so the shifted day exceeds every month number and
    // still exists in February.
    if (sample.wDay < kFirstUnambiguousDay)
        sample.wDay = static_cast<WORD>(sample.wDay + 12);
    sample.wHour = sample.wMinute = sample.wSecond = sample.wMilliseconds = 0;
    return SystemTimeToDate(sample);
}

TextChoiceSetting* BuildDateFormatChoice(const wchar_t* label, int id,
                                         const wchar_t* currentPicture, const int* types, int count,
                                         DWORD extra)
{
    if (!types || count <= 0)
        return nullptr;
    auto* choice = new (std::nothrow) TextChoiceSetting;
    if (!choice)
        return nullptr;
    // Formatting reads language texts, which may reuse the label's buffer.
    const std::wstring labelText = label ? label : L"";
    SYSTEMTIME today;
    LocalTimeMidnight(today);
    const double sample = DateFormatSampleDate(today);

    wchar_t picture[kPictureChars] = {};
    if (!currentPicture || !currentPicture[0]) {
        BuildDatePicture(types[0], picture, kPictureChars);
        currentPicture = picture;
    }
    wchar_t text[kSampleChars];
    // This must precede the loop: currentPicture may point at the picture buffer, which the loop
    // overwrites.
    FormatSample(sample, currentPicture, text);
    choice->Define(nullptr, false, id, L"", labelText.c_str(), count, nullptr, text, extra != 0);
    if (choice->GetChoiceCount() != count) {
        delete choice;
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        // Emptied so that a type without a picture cannot show the preceding type's sample.
        picture[0] = L'\0';
        BuildDatePicture(types[i], picture, kPictureChars);
        FormatSample(sample, picture, text);
        // The extra word is the type, not the position: entry 1 of the day table carries 20.
        choice->SetChoice(i, TextChoiceEntry{0, text, static_cast<DWORD>(types[i])});
    }
    return choice;
}

void StoreDateFormatChoice(const TextChoiceSetting& choice, TextSetting& option)
{
    wchar_t picture[kPictureChars] = {};
    // A type that yields no picture leaves the option as it was.
    if (BuildDatePicture(static_cast<int>(choice.GetCurrentExtra()), picture, kPictureChars))
        option.SetText(picture);
}
