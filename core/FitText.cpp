#include "core/FitText.h"

#include <cwchar>

namespace {

constexpr wchar_t kEllipsis[] = L"\x2026";

struct DcPrefix {
    HDC dc;
    const wchar_t* text;
};

int DcPrefixWidth(void* context, int count)
{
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
    const int room = width - ellipsisWidth;
    if (room < 0)
        return {};
    // The widths grow with the count: the longest prefix that fits, by halving.
    int low = 0;
    int high = length - 1;
    while (low < high) {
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
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &rect,
                  format | DT_SINGLELINE | DT_NOPREFIX);
}
