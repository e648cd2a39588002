#pragma once

#include <windows.h>

#include <functional>

class COptions;

// The verbs of the command line.
enum CommandVerb : int {
    kVerbNone = 0,
    kVerbGoto = 1,
    kVerbNext = 2,
    kVerbPrev = 3,
    kVerbViewSelect = 4,
    kVerbAbout = 5,
    kVerbVersion = 6,
    kVerbOpen = 7,
    kVerbEdit = 8,
    kVerbNew = 9,
    kVerbConfig = 10,
    kVerbExit = 11,
    kVerbFind = 12,
    kVerbRefresh = 16,
    kVerbSave = 17,
    kVerbLoad = 18,
};

// The item kinds of the verb "new".
enum NewItemKind : int {
    kNewNone = 0,
    kNewAppointment = 1,
    kNewContact = 2,
    kNewTask = 3,
    kNewNote = 4,
    kNewVoice = 5,
};

// The program's command line: a verb and its arguments, split and decoded
// once at start-up. The first token is the verb; the program's own path is
// not part of it.
class CCommandLine {
public:
    static constexpr int kTextSize = 260;
    static constexpr int kMaxTokens = 31;
    static constexpr int kViewCalendar = 12; // stands for the start-up view

    CCommandLine() = default;
    ~CCommandLine();
    CCommandLine(const CCommandLine&) = delete;
    CCommandLine& operator=(const CCommandLine&) = delete;

    // Splits at most 259 characters into at most 31 tokens and decodes
    // them; false when there is no token.
    bool Parse(const wchar_t* commandLine);
    void Decode();

    int GetVerb() const { return m_verb; }
    int GetViewId() const { return m_viewId; }
    DWORD GetItemId() const { return m_itemId; }
    // An OLE date, 0 when none (or none the calendar can show) was given.
    double GetDate() const { return m_date; }
    int GetItemKind() const { return m_itemKind; }
    const wchar_t* GetSearchText() const { return m_searchText; }
    int GetTokenCount() const { return m_tokenCount; }
    const wchar_t* GetToken(int index) const;

private:
    void Reset();

    wchar_t m_text[kTextSize] = {};
    wchar_t* m_tokens[kMaxTokens + 1] = {};
    int m_tokenCount = 0;
    int m_viewId = 0;
    int m_verb = kVerbNone;
    DWORD m_itemId = 0;
    double m_date = 0.0;
    int m_itemKind = kNewNone;
    wchar_t* m_searchText = nullptr;
};

// Hands the command line to a running instance's main window as its private
// messages, or, with the hand-over flag off, posts a "goto" to the program's
// own window. With the flag and a window, the options record learns that
// this process only handed over, so it never writes the options file. An
// empty command line needs the start-up view option, so readStartupSettings
// is called first to read the options in this process. True when a message
// was posted for the command line.
bool HandOverCommandLine(const CCommandLine& commandLine, COptions& options, HWND window,
                         bool handOver, const std::function<void()>& readStartupSettings);
