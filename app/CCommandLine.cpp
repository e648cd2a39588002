/*
 * Turns the program's command line into a verb with decoded arguments and passes it on to a main
 * window as posted messages. Parse clears the earlier result, cuts a private copy of the text into
 * tokens and calls Decode, which matches the first token against the verb table and converts the
 * others. HandOverCommandLine then reads the decoded values through the getters. The messages
 * carry plain numbers, never pointers, so they can cross into another process.
 */
#include "app/CCommandLine.h"

#include <cwchar>
#include <cwctype>

#include "Views/base/ViewIds.h"
#include "app/StartUp.h"
#include "core/AppMessages.h"
#include "settings/COptions.h"

namespace {

struct VerbEntry {
    const wchar_t* verb;
    int code;
    // Counts the tokens after the verb, not the verb itself.
    int minimumArguments;
};

constexpr VerbEntry kVerbTable[] = {
    {L"goto", kVerbGoto, 1},          {L"next", kVerbNext, 0},   {L"prev", kVerbPrev, 0},
    {L"viewsel", kVerbViewSelect, 0}, {L"about", kVerbAbout, 0}, {L"ver", kVerbVersion, 0},
    {L"open", kVerbOpen, 1},          {L"edit", kVerbEdit, 1},   {L"new", kVerbNew, 1},
    {L"config", kVerbConfig, 0},      {L"exit", kVerbExit, 0},   {L"find", kVerbFind, 1},
    {L"refresh", kVerbRefresh, 0},    {L"save", kVerbSave, 0},   {L"load", kVerbLoad, 0},
};

struct KeyEntry {
    const wchar_t* key;
    int id;
};

constexpr KeyEntry kNewKinds[] = {
    {L"appointment", kNewAppointment},
    {L"contact", kNewContact},
    {L"task", kNewTask},
    {L"note", kNewNote},
    {L"voice", kNewVoice},
};

// Ignores case and gives 0 for a null or unknown key, which equals kNewNone.
template <size_t N> int LookUp(const KeyEntry (&table)[N], const wchar_t* key)
{
    if (!key)
        return 0;
    for (const KeyEntry& entry : table) {
        if (_wcsicmp(entry.key, key) == 0)
            return entry.id;
    }
    return 0;
}

// Reads whole days: wcstoul stops at the first character that is not a digit, so "45000.75" gives
// 45000, and text without a number gives 0.
double DayNumberArgument(const wchar_t* token)
{
    return CommandLineDate(static_cast<double>(wcstoul(token, nullptr, 10)));
}

// An item's oid in decimal, or as the device tool shows it: eight hexadecimal
// digits, or "0x" and hexadecimal digits. Every item's oid carries its kind
// in its top bits, so an eight-digit decimal number is never one and eight
// digits can only be the hexadecimal form.
unsigned long ItemIdArgument(const wchar_t* token)
{
    constexpr unsigned long kKindBits = 0xC0000000;
    const bool prefixed = token[0] == L'0' && (token[1] == L'x' || token[1] == L'X');
    wchar_t* end = nullptr;
    const unsigned long value = wcstoul(token, &end, prefixed ? 16 : 10);
    // "2147483666" already has a kind bit and is returned as decimal. "80000012" has eight
    // characters and no kind bit when read as decimal, so it goes on to the hexadecimal reading.
    if (prefixed || (value & kKindBits) || wcslen(token) != 8)
        return value;
    const unsigned long hex = wcstoul(token, &end, 16);
    // The second reading counts only if all eight characters were used and a kind bit appears:
    // "80000012" becomes 0x80000012, while "12345678" has no such bit in either form and stays
    // decimal.
    return *end == L'\0' && (hex & kKindBits) ? hex : value;
}

double Now()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    double date = 0.0;
    SystemTimeToVariantTime(&st, &date);
    return date;
}

void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    PostMessageW(window, message, wParam, lParam);
}

} // namespace

CCommandLine::~CCommandLine()
{
    if (m_searchText)
        LocalFree(m_searchText);
}

void CCommandLine::Reset()
{
    if (m_searchText)
        LocalFree(m_searchText);
    // Must be cleared after the free, or the destructor or the next Reset would free the same
    // block again.
    m_searchText = nullptr;
    m_tokenCount = 0;
    m_tokens[0] = nullptr;
    m_viewId = 0;
    m_verb = kVerbNone;
    m_itemId = 0;
    m_date = 0.0;
    m_itemKind = kNewNone;
}

bool CCommandLine::Parse(const wchar_t* commandLine)
{
    Reset();
    if (!commandLine)
        return false;
    // The tokens point into this copy, which is cut up in place. wcsncpy adds no terminator to a
    // text of 259 characters or more, so the next line sets it.
    wcsncpy(m_text, commandLine, kTextSize - 1);
    m_text[kTextSize - 1] = 0;

    wchar_t* p = m_text;
    // Tokens after the 31st are ignored: the table has no room for them.
    while (m_tokenCount < kMaxTokens) {
        while (*p && iswctype(*p, _SPACE))
            ++p;
        if (!*p)
            break;
        wchar_t* token;
        // A quoted token keeps its spaces and loses its quotes: find "two words" gives two tokens.
        // A missing closing quote lets it run to the end of the text.
        if (*p == L'"') {
            token = ++p;
            while (*p && *p != L'"')
                ++p;
        } else {
            token = p;
            while (*p && !iswctype(*p, _SPACE))
                ++p;
        }
        m_tokens[m_tokenCount++] = token;
        // At the end of the text there is no separator to overwrite, and stepping on would pass
        // the terminator.
        if (!*p)
            break;
        *p++ = 0;
    }
    // The table has one slot more than kMaxTokens, so this fits even after 31 tokens.
    m_tokens[m_tokenCount] = nullptr;
    if (m_tokenCount < 1)
        return false;
    Decode();
    return true;
}

void CCommandLine::Decode()
{
    if (m_tokenCount < 1)
        return;
    for (const VerbEntry& entry : kVerbTable) {
        // A verb with too few arguments stays kVerbNone: "goto" alone has 0 of the 1 it needs. The
        // cases below that read m_tokens[1] rely on this check.
        if (_wcsicmp(entry.verb, m_tokens[0]) == 0 && entry.minimumArguments <= m_tokenCount - 1) {
            m_verb = entry.code;
            break;
        }
    }
    switch (m_verb) {
    case kVerbGoto:
        m_viewId = ViewIdFromKey(m_tokens[1]);
        if (m_viewId == 0) {
            m_verb = kVerbNone;
            break;
        }
        if (m_tokenCount > 2)
            m_date = DayNumberArgument(m_tokens[2]);
        break;
    case kVerbOpen:
    case kVerbEdit:
        m_itemId = ItemIdArgument(m_tokens[1]);
        if (m_tokenCount > 2)
            m_date = DayNumberArgument(m_tokens[2]);
        break;
    case kVerbNew:
        m_itemKind = LookUp(kNewKinds, m_tokens[1]);
        if (m_itemKind != kNewNone && m_tokenCount > 2)
            m_date = CommandLineDate(wcstod(m_tokens[2], nullptr));
        break;
    case kVerbFind: {
        size_t length = wcslen(m_tokens[1]);
        // LPTR zero-fills the block, so the extra character ends the copied text. If the
        // allocation fails, the search text stays null.
        m_searchText = static_cast<wchar_t*>(LocalAlloc(LPTR, (length + 1) * sizeof(wchar_t)));
        if (m_searchText)
            wmemcpy(m_searchText, m_tokens[1], length);
        break;
    }
    default:
        break;
    }
}

const wchar_t* CCommandLine::GetToken(int index) const
{
    return index >= 0 && index < m_tokenCount ? m_tokens[index] : nullptr;
}

bool HandOverCommandLine(const CCommandLine& commandLine, COptions& options, HWND window,
                         bool handOver, const std::function<void()>& readStartupSettings)
{
    const int verb = commandLine.GetVerb();
    const double now = Now();
    // Set before anything is posted or read, because CApplication tests it:
    // SetupFoldersAndSettings then creates no folders, and the options and category files are not
    // written at exit.
    if (handOver && window)
        options.SetHandedOver(true);

    if (verb == kVerbGoto) {
        int viewId = commandLine.GetViewId();
        // The today view ignores a date on the command line.
        double date = viewId == kViewToday ? now : commandLine.GetDate();
        if (viewId == kViewCalendar) {
            int startup = options.App.ViewStartup.GetValue();
            // Any other start-up value, such as 5, falls back to the today view.
            bool known = startup == 1 || startup == 2 || startup == 3 || startup == 4 ||
                         startup == 6 || startup == 7;
            viewId = known ? startup : kViewToday;
        }
        if (date == 0.0)
            date = now;
        if (window)
            Post(window, WM_SWITCH_VIEW, static_cast<WPARAM>(viewId),
                 static_cast<LPARAM>(static_cast<long>(date)));
    }
    if (!handOver || !window)
        return verb == kVerbGoto;

    switch (verb) {
    case kVerbGoto:
        return true;
    case kVerbNone:
        if (readStartupSettings)
            readStartupSettings();
        Post(window, WM_SWITCH_VIEW, static_cast<WPARAM>(options.App.ViewStartup.GetValue()),
             static_cast<LPARAM>(static_cast<long>(now)));
        return true;
    case kVerbNext:
        Post(window, WM_STEP_VIEW, 1);
        return true;
    case kVerbPrev:
        // WPARAM is unsigned, so the receiver gets -1 only by reading it back as a signed number.
        Post(window, WM_STEP_VIEW, static_cast<WPARAM>(-1));
        return true;
    case kVerbViewSelect:
        Post(window, WM_VIEW_SELECT);
        return true;
    case kVerbRefresh:
        Post(window, WM_RELOAD_COLORS, 1);
        return true;
    case kVerbSave:
        Post(window, WM_SAVE_SETTINGS);
        return true;
    case kVerbLoad:
        Post(window, WM_RELOAD_OPTIONS);
        return true;
    // The verbs about, ver, open, edit, new, config, exit and find post nothing; false tells the
    // caller so, though the handed-over flag stays set.
    default:
        return false;
    }
}
