#include "core/CKeypadMap.h"

#include <cwchar>

namespace {

// One row per Latin capital: the capital, then every form that folds to it.
// Rows are searched from their second character on. Some forms sit in two
// rows (Ξ and ξ in J and X); which one wins depends on the search order.
const wchar_t* const kLetterFoldTable[26] = {
    L"AAaÄäÁáÀàÃÅåÆæĂăÂâĄąαΆάΑАа",
    L"BBbБбβΒ",
    L"CCcČčÇçĆćЦцΨψ",
    L"DDdĎďДдΔδ",
    L"EEeЁёÉéÈèĚěÊêĘęЭэεΕέ",
    L"FFfΦφ",
    L"GGgĞğГгΓγ",
    L"HHhХхΗηή",
    L"IIiÍíÌìÎîÏïİiИиΙιί",
    L"JJjЙйΞξ",
    L"KKkКкκΚ",
    L"LLlĹĺŁłĽľЛлΛλ",
    L"MMmМмΜμ",
    L"NNnÑñŇňНнΝν",
    L"OOoÓóÔôÕõÖöØøΟοό",
    L"PPpПпΠπ",
    L"QQq",
    L"RRrŔŕŘřРрρΡ",
    L"SSsŠšŞşŚśßСсΣσ",
    L"TTtŤťŢţТтΤτ",
    L"UUuÜüÚúÙùŮůÛûУуΘθ",
    L"VVvВвΩΏώ",
    L"WWwς",
    L"XXxΧχΞξ",
    L"YYyÝýЫыΥυЯя",
    L"ZZzŹźŻżŽžЗзωΖζ",
};

// English letter frequency: E T A O N I S R H L D C U P F M W Y B G V K Q X J Z.
constexpr int kFoldSearchOrder[26] = {4,  19, 0,  14, 13, 8, 18, 17, 7,  11, 3,  2, 20,
                                      15, 5,  12, 22, 24, 1, 6,  21, 10, 16, 23, 9, 25};

} // namespace

wchar_t FoldLetter(wchar_t ch)
{
    if (ch < 128)
        return ch;
    for (const wchar_t* row : kLetterFoldTable) {
        if (wcschr(row + 1, ch))
            return row[0];
    }
    return ch;
}

const wchar_t* GetFoldRow(int index)
{
    if (index < 0 || index >= 26)
        return L"";
    return kLetterFoldTable[kFoldSearchOrder[index]] + 1;
}
