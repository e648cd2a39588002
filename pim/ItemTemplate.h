#pragma once

#include <windows.h>

#include <string>

// The values a new appointment or task starts with, kept in a small text
// file of the Templates folder: ".ati" for appointments, ".tti" for tasks.
// The editors read and write the numbers directly.
class ItemTemplate {
public:
    enum Kind : int { kKindNone = 0, kKindAppointment = 1, kKindTask = 3 };

    ItemTemplate();
    ~ItemTemplate();
    ItemTemplate(const ItemTemplate&) = delete;
    ItemTemplate& operator=(const ItemTemplate&) = delete;

    void Reset();
    void MakeAppointment();
    void MakeTask();

    const wchar_t* GetSubject() const { return m_subject ? m_subject : L""; }
    const wchar_t* GetLocation() const { return m_location ? m_location : L""; }
    const wchar_t* GetCategories() const { return m_categories ? m_categories : L""; }
    const wchar_t* GetNotes() const { return m_notes ? m_notes : L""; }
    void SetSubject(const wchar_t* text) { SetText(m_subject, text); }
    void SetLocation(const wchar_t* text) { SetText(m_location, text); }
    void SetCategories(const wchar_t* text) { SetText(m_categories, text); }
    void SetNotes(const wchar_t* text) { SetText(m_notes, text); }

    bool IsLoaded() const { return m_loaded != 0; }
    const wchar_t* GetPath() const { return m_path; }

    // The kind comes from the file's extension, never from its first line.
    bool Load(const wchar_t* path);
    // Writes the record back to the file it was read from, else to the given
    // path, else to the first free numbered name of the Templates folder. The
    // file is replaced only when the whole text was written; false when it
    // could not be, or when no numbered name is left.
    bool Save(const wchar_t* path);
    // The same with the folder that new templates go into.
    bool Save(const wchar_t* path, const wchar_t* templatesFolder);

    static BOOL OnFileLine(const wchar_t* key, const wchar_t* value, void* templateRecord);
    static void WriteTextLine(std::wstring& file, const wchar_t* key, const wchar_t* text);
    static void WriteNumberLine(std::wstring& file, const wchar_t* key, int number);

    // The numbers, as the editors apply them.
    int Sensitivity;
    int Reminder;
    int ReminderMin;
    int Duration;
    int Kind;
    int Start;
    int AllDay;
    int Status;
    int Priority;
    int Completed;
    int UseStartDate;
    int UseDueDate;

private:
    static void SetText(wchar_t*& field, const wchar_t* text);
    void FreeTexts();
    std::wstring FormatText() const;
    bool ChooseNewPath(const wchar_t* folder, wchar_t* out) const;

    wchar_t* m_subject = nullptr;
    wchar_t* m_location = nullptr;
    wchar_t* m_categories = nullptr;
    wchar_t* m_notes = nullptr;
    int m_loaded = 0;
    wchar_t m_path[MAX_PATH] = {};
};
