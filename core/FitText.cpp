/*
 * Shortens a line of text to a pixel width and draws it at the measured letter positions.
 * DrawFittedText has FitTextToWidth cut the text and DrawMeasuredText place it. The search for the
 * cut is in FitWithEllipsis, which knows no device context: it asks a callback for prefix widths,
 * here DcPrefixWidth. The font must be selected in the context beforehand and stay the same from
 * measuring to drawing.
 */
#include "core/FitText.h"

#include <cwchar>
#include <vector>

namespace {

constexpr wchar_t kEllipsis[] = L"\x2026";

struct DcPrefix {
    HDC dc;
    const wchar_t* text;
};

int DcPrefixWidth(void* context, int count)
{
    // The context must point to a DcPrefix that lives as long as the search.
    auto* prefix = static_cast<DcPrefix*>(context);
    SIZE size = {};
    GetTextExtentPoint32W(prefix->dc, prefix->text, count, &size);
    return size.cx;
}

} // namespace

FittedLength FitWithEllipsis(int length, int width, int ellipsisWidth, PrefixWidthFn widthOf,
                             void* context)
{
    if (length <= 0)
        return {};
    if (widthOf(context, length) <= width)
        return {length, false};
    // A room of 0 still shows the ellipsis alone; below 0 nothing is shown.
    const int room = width - ellipsisWidth;
    if (room < 0)
        return {};
    // The widths grow with the count: the longest prefix that fits, by halving.
    int low = 0;
    // The full length is already known not to fit. With 10 letters of 10 pixels, width 75 and an
    // ellipsis of 10, the room is 65: 5 fits, 7 does not, 6 does, so the result is 6.
    int high = length - 1;
    while (low < high) {
        // Rounded up, or low = 5 and high = 6 would give 5 again and never end.
        const int mid = (low + high + 1) / 2;
        if (widthOf(context, mid) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    return {low, true};
}

std::wstring FitTextToWidth(HDC dc, const wchar_t* text, int width)
{
    if (!text)
        return {};
    DcPrefix prefix{dc, text};
    SIZE ellipsis = {};
    GetTextExtentPoint32W(dc, kEllipsis, 1, &ellipsis);
    const FittedLength fit =
        FitWithEllipsis(static_cast<int>(wcslen(text)), width, ellipsis.cx, DcPrefixWidth, &prefix);
    std::wstring shown(text, static_cast<size_t>(fit.length));
    if (fit.ellipsis) {
        // "Thu, Dec 17…" rather than "Thu, Dec 17, …": nothing dangles before it.
        while (!shown.empty() && (shown.back() == L' ' || shown.back() == L','))
            shown.pop_back();
        shown += kEllipsis;
    }
    return shown;
}

void DrawFittedText(HDC dc, const wchar_t* text, RECT rect, UINT format)
{
    const std::wstring shown = FitTextToWidth(dc, text, rect.right - rect.left);
    if (!shown.empty())
        DrawMeasuredText(dc, shown.c_str(), static_cast<int>(shown.size()), rect, format);
}

void DrawMeasuredText(HDC dc, const wchar_t* text, int length, const RECT& rect, UINT format)
{
    if (!dc || !text)
        return;
    const int count = length < 0 ? static_cast<int>(wcslen(text)) : length;
    if (count <= 0)
        return;
    std::vector<int> ends(static_cast<size_t>(count));
    SIZE total = {};
    if (!GetTextExtentExPointW(dc, text, count, 0, nullptr, ends.data(), &total))
        return;
    // From the running widths, the advance of each letter.
    std::vector<int> advances(ends.size());
    // Running widths 6, 10, 18 become advances 6, 4, 8.
    for (size_t i = 0; i < ends.size(); ++i)
        advances[i] = ends[i] - (i > 0 ? ends[i - 1] : 0);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    int x = rect.left;
    if (format & DT_RIGHT)
        x = rect.right - total.cx;
    else if (format & DT_CENTER)
        x = rect.left + (rect.right - rect.left - total.cx) / 2;
    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - metrics.tmHeight;
    // The x and y computed above mean the upper left corner only under this alignment, and the
    // context may have another one set.
    const UINT previousAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ExtTextOutW(dc, x, y, (format & DT_NOCLIP) ? 0 : ETO_CLIPPED, &rect, text,
                static_cast<UINT>(count), advances.data());
    if (previousAlign != GDI_ERROR)
        SetTextAlign(dc, previousAlign);
}
