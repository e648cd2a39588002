/*
 * Runs the template chooser against real template files in a temporary program folder. A test
 * writes its files with WriteTemplate, gives a DialogDriver a list of steps, and then calls
 * TemplateChooser::Show, which does not return until the dialog has ended. The steps work on the
 * open dialog in order, and the last of them posts the command or key that closes it. So the
 * driver has to exist before Show is called, and what the steps captured is compared after it. The
 * counting of templates and the file name filter are tested without a dialog.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "Dialogs/templates/TemplateChooser.h"
#include "core/LanguageModule.h"
#include "pim/ItemTemplate.h"
#include "tests/Dialogs/templates/TemplatesSupport.h"

using namespace tarvel::test;

namespace {

constexpr UINT kCmdOk = 11004;
constexpr UINT kCmdNoneSoftKey = 11008;
constexpr UINT kCmdDelete = 18002;

// Returns the full path even when saving fails, because EXPECT_TRUE records the failure and goes
// on. The caller must pick an extension that fits kind, since counting goes by the extension
// alone. The name is appended directly, so Templates() has to end in a backslash.
std::wstring WriteTemplate(const ProgramFolder& folder, const wchar_t* name, int kind,
                           const wchar_t* subject)
{
    ItemTemplate record;
    if (kind == ItemTemplate::kKindTask)
        record.MakeTask();
    else
        record.MakeAppointment();
    record.SetSubject(subject);
    std::wstring path = folder.Templates() + name;
    EXPECT_TRUE(record.Save(path.c_str(), folder.Templates().c_str()));
    return path;
}

// Built from the language resources rather than spelled out, so the comparison holds in whatever
// language is loaded.
std::wstring NoneText()
{
    return L"<" + std::wstring(GetResString(723)) + L">";
}

TemplateChooser* Chooser(HWND dialog)
{
    return DialogObject<TemplateChooser>(dialog);
}

// Uses the chooser without a null check, so it may only be given a TemplateChooser's window.
HWND List(HWND dialog)
{
    return Chooser(dialog)->GetListWindow();
}

// Selects a row the way a user does: the keys move the selection.
DialogDriver::Step SelectRowByKeys(int row)
{
    // The row is captured by value because the step runs long after this function has returned.
    return [row](HWND dialog) {
        HWND list = List(dialog);
        // Home makes the count start at the first row whatever was selected before: row 2 is Home,
        // Down, Down.
        PostKey(list, VK_HOME);
        for (int i = 0; i < row; ++i)
            PostKey(list, VK_DOWN);
        return true;
    };
}

// Returns false while another row is selected and records no failure itself. It is a step of its
// own so that the keys of the step before it can be handled first.
DialogDriver::Step ExpectSelected(int row)
{
    return [row](HWND dialog) {
        if (ListSelectedIndex(List(dialog)) != row)
            return false;
        return true;
    };
}

} // namespace

TEST(TemplateChooser, ManageModeListsBySubjectIgnoringCaseAndSkipsUnreadableFiles)
{
    ProgramFolder folder;
    WriteTemplate(folder, L"000.ati", ItemTemplate::kKindAppointment, L"dentist");
    WriteTemplate(folder, L"001.tti", ItemTemplate::kKindTask, L"Call back");
    WriteTemplate(folder, L"002.ati", ItemTemplate::kKindAppointment, L"");
    // The upper-case extension must be accepted like the lower-case one.
    WriteTemplate(folder, L"003.TTI", ItemTemplate::kKindTask, L"Budget");
    // broken.ati has a template's extension but content that does not load, and notes.txt has
    // another extension. Neither may show up among the four expected rows.
    ASSERT_TRUE(WriteBytes(folder.Templates() + L"broken.ati", "xx"));
    ASSERT_TRUE(WriteBytes(folder.Templates() + L"notes.txt", "\xFF\xFEx\0=\0y\0"));

    std::vector<std::wstring> rows;
    std::vector<int> images;
    DialogDriver driver({[&](HWND dialog) {
        HWND list = List(dialog);
        rows = ListRows(list);
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            LVITEMW item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            ListView_GetItem(list, &item);
            images.push_back(item.iImage);
        }
        // The first row is selected as soon as the dialog opens, before any key.
        EXPECT_EQ(0, ListSelectedIndex(list));
        PostCommand(dialog, IDCANCEL);
        return true;
    }});
    EXPECT_FALSE(TemplateChooser::Show(nullptr, TemplateChooser::kModeManage, nullptr, 0));
    // If the step never ran, rows and images would be empty and the comparisons below would say
    // nothing useful.
    ASSERT_EQ(1u, driver.StepsRun());
    // A template with an empty subject is listed under this text.
    const std::wstring noSubject = GetResString(2300);
    std::vector<std::wstring> expected = {L"Budget", L"Call back", L"dentist", noSubject};
    // The place of the text for an empty subject depends on the language, so the expected order is
    // computed with a locale comparison that ignores case.
    std::sort(expected.begin(), expected.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
               CSTR_LESS_THAN;
    });
    EXPECT_EQ(expected, rows);
    ASSERT_EQ(rows.size(), images.size());
    // Tasks carry image 1 and appointments image 0: Budget and Call back give 1, while dentist and
    // the template without a subject give 0. The conditional binds more loosely than the || before
    // it, so it covers both comparisons.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i] == L"Budget" || rows[i] == L"Call back" ? 1 : 0, images[i]) << i;
}

TEST(TemplateChooser, DeleteRemovesTheSelectedTemplateWithoutAskingAndKeepsThePlace)
{
    ProgramFolder folder;
    // The unreadable file sorts first among the entries but has no row: the
    // rows must still lead to their own files.
    ASSERT_TRUE(WriteBytes(folder.Templates() + L"aaa.tti", "xx"));
    std::wstring alpha =
        WriteTemplate(folder, L"010.ati", ItemTemplate::kKindAppointment, L"Alpha");
    std::wstring beta = WriteTemplate(folder, L"011.tti", ItemTemplate::kKindTask, L"Beta");
    std::wstring gamma =
        WriteTemplate(folder, L"012.ati", ItemTemplate::kKindAppointment, L"Gamma");

    std::vector<std::wstring> afterMiddle, afterLast;
    DialogDriver driver({
        SelectRowByKeys(1),
        ExpectSelected(1),
        [&](HWND dialog) {
            // Row 1 is Beta, between Alpha and Gamma.
            PostCommand(dialog, kCmdDelete);
            return true;
        },
        [&](HWND dialog) {
            afterMiddle = ListRows(List(dialog));
            // Until the command has been handled the list still has three rows.
            if (afterMiddle.size() != 2)
                return false;
            // The row at the same place is selected.
            EXPECT_EQ(1, ListSelectedIndex(List(dialog)));
            // Gamma has moved up into row 1, so the same command now deletes it.
            PostCommand(dialog, kCmdDelete);
            return true;
        },
        [&](HWND dialog) {
            afterLast = ListRows(List(dialog));
            if (afterLast.size() != 1)
                return false;
            // The deleted row was the last: the new last row is selected.
            EXPECT_EQ(0, ListSelectedIndex(List(dialog)));
            PostCommand(dialog, kCmdOk);
            return true;
        },
    });
    EXPECT_FALSE(TemplateChooser::Show(nullptr, TemplateChooser::kModeManage, nullptr, 0));
    // Steps four and five finish only with two rows and then one row left, so a full count means
    // that both deletions took effect.
    EXPECT_EQ(5u, driver.StepsRun());
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Gamma"}), afterMiddle);
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha"}), afterLast);
    EXPECT_TRUE(FileExists(alpha));
    EXPECT_FALSE(FileExists(beta));
    EXPECT_FALSE(FileExists(gamma));
    EXPECT_TRUE(FileExists(folder.Templates() + L"aaa.tti"));
}

TEST(TemplateChooser, ChooseModeOffersNoneFirstAndOnlyTheKindsTemplates)
{
    ProgramFolder folder;
    WriteTemplate(folder, L"000.ati", ItemTemplate::kKindAppointment, L"Appointment");
    std::wstring second = WriteTemplate(folder, L"001.tti", ItemTemplate::kKindTask, L"second");
    WriteTemplate(folder, L"002.tti", ItemTemplate::kKindTask, L"First");

    // The none entry is row 0 and the subjects follow in order, First at 1 and second at 2.
    // Picking row 2 must therefore return 001.tti, and the appointment has no row because tasks
    // are asked for.
    struct Case {
        const char* name;
        int row; // selected before the command, -1 for no selection
        UINT command;
        bool chosen;
    } cases[] = {
        {"the none entry", 0, kCmdOk, false},
        {"a template", 2, kCmdOk, true},
        {"OK without a selection", -1, kCmdOk, false},
        {"the none soft key", 2, kCmdNoneSoftKey, false},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> rows;
        DialogDriver driver({[&](HWND dialog) {
            HWND list = List(dialog);
            rows = ListRows(list);
            if (c.row < 0) {
                // Index -1 applies the change to all rows at once, and a state of 0 under the
                // LVIS_SELECTED mask clears the selection.
                ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
            } else {
                ListView_SetItemState(list, c.row, LVIS_SELECTED | LVIS_FOCUSED,
                                      LVIS_SELECTED | LVIS_FOCUSED);
            }
            PostCommand(dialog, c.command);
            return true;
        }});
        // The marker shows whether Show wrote to the buffer: it must survive each case that
        // chooses nothing, even the soft key case where a template is selected.
        wchar_t path[MAX_PATH] = L"untouched";
        EXPECT_EQ(c.chosen, TemplateChooser::Show(nullptr, TemplateChooser::kModeChoose, path,
                                                  ItemTemplate::kKindTask))
            << c.name;
        EXPECT_EQ((std::vector<std::wstring>{NoneText(), L"First", L"second"}), rows) << c.name;
        EXPECT_EQ(c.chosen ? second : std::wstring(L"untouched"), path) << c.name;
    }
}

TEST(TemplateChooser, ActivatingARowChoosesIt)
{
    ProgramFolder folder;
    std::wstring only = WriteTemplate(folder, L"000.ati", ItemTemplate::kKindAppointment, L"Lunch");
    // Row 0 is the none entry, so the only template is at row 1.
    DialogDriver driver({SelectRowByKeys(1), ExpectSelected(1), [](HWND dialog) {
                             PostKey(List(dialog), VK_RETURN);
                             return true;
                         }});
    wchar_t path[MAX_PATH] = L"";
    EXPECT_TRUE(TemplateChooser::Show(nullptr, TemplateChooser::kModeChoose, path,
                                      ItemTemplate::kKindAppointment));
    EXPECT_EQ(only, path);
}

TEST(TemplateChooser, KeypadLettersSelectTheNextMatchingSubject)
{
    // Letters, not a Smartphone's phone keys, which a device started before
    // may have left.
    const wchar_t* phoneKeys = L"Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits";
    // The results are not checked, since a key that does not exist is just as good.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, phoneKeys);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, phoneKeys);
    ProgramFolder folder;
    WriteTemplate(folder, L"000.ati", ItemTemplate::kKindAppointment, L"Alpha");
    // The hex escape ends before the l, which is no hex digit, so the subject starts with a
    // capital E with an acute accent.
    WriteTemplate(folder, L"001.ati", ItemTemplate::kKindAppointment, L"\x00C9lan");
    WriteTemplate(folder, L"002.ati", ItemTemplate::kKindAppointment, L"Beta");
    WriteTemplate(folder, L"003.ati", ItemTemplate::kKindAppointment, L"Echo");

    std::vector<int> selected;
    auto press = [&](UINT key) {
        // key is a parameter that is gone when the step runs, so it is copied, while the rest is
        // captured by reference.
        return [&, key](HWND dialog) {
            PostKey(List(dialog), key);
            return true;
        };
    };
    auto record = [&](HWND dialog) {
        selected.push_back(ListSelectedIndex(List(dialog)));
        return true;
    };
    // Rows: Alpha, Beta, Echo, Elan. 'E' and the accented E are one letter.
    DialogDriver driver({press('E'), record, press('E'), record, press('E'), record, press('B'),
                         record, press('Z'), record, [](HWND dialog) {
                             PostCommand(dialog, IDCANCEL);
                             return true;
                         }});
    TemplateChooser::Show(nullptr, TemplateChooser::kModeManage, nullptr, 0);
    // From row 0, E goes to Echo (2), then to the accented Elan (3), then wraps round to Echo (2).
    // B goes to Beta (1), and Z matches nothing, so the selection stays at 1.
    EXPECT_EQ((std::vector<int>{2, 3, 2, 1, 1}), selected);
}

TEST(TemplateChooser, CountsTemplatesByExtension)
{
    ProgramFolder folder;
    WriteTemplate(folder, L"000.ati", ItemTemplate::kKindAppointment, L"a");
    WriteTemplate(folder, L"001.TTI", ItemTemplate::kKindTask, L"b");
    WriteTemplate(folder, L"002.tti", ItemTemplate::kKindTask, L"c");
    // A bare extension has no name before it, and .atix only begins like a template's extension,
    // so neither file is counted.
    ASSERT_TRUE(WriteBytes(folder.Templates() + L".ati", "x"));
    ASSERT_TRUE(WriteBytes(folder.Templates() + L"x.atix", "x"));
    // Starting at -1 shows that both counts are really written.
    int appointments = -1, tasks = -1;
    CountTemplates(&appointments, &tasks);
    EXPECT_EQ(1, appointments);
    EXPECT_EQ(2, tasks);

    // With the folder gone, the counts must be set to 0 and not keep the 1 and 2 from the call
    // before.
    ASSERT_TRUE(RemoveTree(folder.Templates()));
    CountTemplates(&appointments, &tasks);
    EXPECT_EQ(0, appointments);
    EXPECT_EQ(0, tasks);
}

TEST(TemplateChooser, FileNameFilter)
{
    // Only the end of the name decides, in either case of letters: x.tti.tti passes and a.ati.bak
    // does not. At least one character must come before the extension, and a null name is simply
    // refused.
    struct Case {
        const wchar_t* name;
        bool accepted;
    } cases[] = {
        {L"a.ati", true}, {L"B.TTI", true},     {L".ati", false},  {L"a.ati.bak", false},
        {L"a.at", false}, {L"x.tti.tti", true}, {L"noext", false}, {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, IsTemplateFileName(c.name)) << (c.name ? c.name : L"(null)");
}

TEST(TemplateChooser, UnknownModeShowsNothing)
{
    ProgramFolder folder;
    wchar_t path[MAX_PATH] = L"kept";
    // No driver is set up here, so Show has to return by itself, and it must leave the path as it
    // was.
    EXPECT_FALSE(TemplateChooser::Show(nullptr, 7, path, ItemTemplate::kKindTask));
    EXPECT_STREQ(L"kept", path);
}
