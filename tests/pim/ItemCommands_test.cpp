/*
 * Runs the commands that delete and change stored items by id, and checks the texts shown for
 * store errors. Message boxes go to a hook that takes its reply from g_answers and notes the
 * question in g_questions, so a test fills the first before a command and reads the second after
 * it. Items are saved through the fixture's connection, changed through the commands, and then
 * looked up or reopened to see what the store really holds. Both globals outlive a test, so SetUp
 * clears them.
 */
#include "tests/pim/PimTestFixture.h"

#include <deque>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/DeviceTraits.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/ItemCommands.h"
#include "pim/TaskItem.h"
#include "pim/PimPrompt.h"

using namespace tarvel::test;

namespace {

// One recorded message box: the text, compared with resource strings, and the flags that carry its
// buttons and icon.
struct Question {
    std::wstring text;
    UINT flags;
};

// The user's answers, given in order, and the questions asked.
std::deque<int> g_answers;
std::vector<Question> g_questions;

// Takes the place of the real message box while the hook is set. With no answer left it returns
// IDCANCEL, so an unplanned question ends as a refusal instead of waiting for a user, and it still
// shows up in g_questions.
int Answer(HWND, const wchar_t* text, const wchar_t*, UINT flags)
{
    // A null text is kept as an empty string, because a std::wstring can't be built from a null
    // pointer.
    g_questions.push_back({text ? text : L"", flags});
    if (g_answers.empty())
        return IDCANCEL;
    int answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

// Expected texts are looked up by resource id, so the checks hold for whichever language module is
// loaded.
std::wstring Text(UINT id)
{
    return GetResString(id);
}

// Adds scripted answers and a switchable device kind to the store that PimTest sets up. The base
// runs first in SetUp and last in TearDown, so the store is there for as long as the hook is.
class ItemCommandsTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        // Loaded only when no module is set yet. TearDown here leaves it in place, so a later test
        // can use it again.
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(kFallbackLanguage));
        g_answers.clear();
        g_questions.clear();
        SetPimMessageBoxHook(Answer);
        SetSmartphone(false);
    }
    void TearDown() override
    {
        SetPimMessageBoxHook(nullptr);
        SetSmartphone(false);
        PimTest::TearDown();
    }
    // A smartphone is here a device without a touch screen, so true stores touchScreen as false.
    // The traits are read, changed in a copy and written back, which keeps the other traits as
    // they were.
    static void SetSmartphone(bool smartphone)
    {
        DeviceTraits traits = GetDeviceTraits();
        traits.touchScreen = !smartphone;
        SetDeviceTraits(traits);
    }

    // A type of 0 is taken to mean that the store has no item with this id.
    bool Exists(CEOID oid) { return connection.GetItemType(oid) != 0; }

    // Saves a task that starts and is due on Monday 2 March 2026 and returns its id. A recurring
    // one repeats every week, which makes 9 March the next due date that the skip test expects.
    CEOID SaveTask(const wchar_t* subject, bool recurring)
    {
        ComPtr<ITask> task(connection.CreateTask());
        task->put_Subject(Bstr(subject));
        task->put_StartDate(Day(2026, 3, 2));
        task->put_DueDate(Day(2026, 3, 2));
        if (recurring) {
            ComPtr<IRecurrencePattern> pattern;
            EXPECT_EQ(task->GetRecurrencePattern(pattern.Out()), S_OK);
            pattern->put_RecurrenceType(olRecursWeekly);
            pattern->put_Interval(1);
        }
        EXPECT_EQ(task->Save(), S_OK);
        CEOID oid = 0;
        task->get_Oid(&oid);
        return oid;
    }

    CEOID SaveContact()
    {
        ComPtr<IContact> contact(connection.CreateContact());
        contact->put_FileAs(Bstr(L"Ann"));
        EXPECT_EQ(contact->Save(), S_OK);
        CEOID oid = 0;
        contact->get_Oid(&oid);
        return oid;
    }
};

} // namespace

// Result 0 means deleted and 1 means the user said No and the item is still there. A question of 0
// marks the rows where no box may appear. Each row saves an item of its own, so a delete in one
// row can't affect the next.
TEST_F(ItemCommandsTest, PlainItemsAskOnlyWhenConfirming)
{
    struct Case {
        const char* name;
        int kind; // 1 appointment, 2 contact, 3 task
        BOOL confirm;
        std::deque<int> answers;
        int result;
        UINT question;
    } cases[] = {
        {"appointment, Yes", 1, TRUE, {IDYES}, 0, 5008},
        {"appointment, No", 1, TRUE, {IDNO}, 1, 5008},
        {"appointment, not asked", 1, FALSE, {}, 0, 0},
        {"contact, Yes", 2, TRUE, {IDYES}, 0, 5010},
        {"contact, not asked", 2, FALSE, {}, 0, 0},
        {"task, No", 3, TRUE, {IDNO}, 1, 5009},
        {"task, not asked", 3, FALSE, {}, 0, 0},
    };
    for (const Case& c : cases) {
        CEOID oid = c.kind == 1   ? SaveAppointment(L"A", Day(2026, 3, 2, 9), Day(2026, 3, 2, 10))
                    : c.kind == 2 ? SaveContact()
                                  : SaveTask(L"T", false);
        g_questions.clear();
        g_answers = c.answers;
        EXPECT_EQ(c.result, DeleteItemByOid(oid, nullptr, c.confirm, kNoDate)) << c.name;
        EXPECT_EQ(c.result == 1, Exists(oid)) << c.name;
        if (c.question) {
            // Fatal on a mismatch, since the next lines read element 0.
            ASSERT_EQ(1u, g_questions.size()) << c.name;
            EXPECT_EQ(Text(c.question), g_questions[0].text) << c.name;
            EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION), g_questions[0].flags);
        } else {
            EXPECT_TRUE(g_questions.empty()) << c.name;
        }
    }
    // Id 0 names no item, and the call returns 0, the same as after a delete.
    EXPECT_EQ(0, DeleteItemByOid(0, nullptr, TRUE, kNoDate));
}

// For a recurring appointment Yes means the whole series and No the one occurrence. Result 0 with
// the series kept therefore means that a single occurrence was removed.
TEST_F(ItemCommandsTest, RecurringAppointmentQuestions)
{
    const double start = Day(2026, 3, 2, 9);
    const double occurrence = Day(2026, 3, 9, 9);
    struct Case {
        const char* name;
        bool smartphone;
        std::deque<int> answers;
        // Start of the occurrence to delete. With kNoDate the answer No has no occurrence to point
        // to, so the result is 1 and the series stays.
        double date;
        int result;
        bool seriesKept;
        size_t questions;
    } cases[] = {
        {"Cancel", false, {IDCANCEL}, occurrence, 1, true, 1},
        {"all occurrences", false, {IDYES}, occurrence, 0, false, 1},
        {"this occurrence", false, {IDNO}, occurrence, 0, true, 1},
        {"this occurrence without a date", false, {IDNO}, kNoDate, 1, true, 1},
        {"phone: this one, then No", true, {IDNO, IDNO}, occurrence, 1, true, 2},
        {"phone: all, then No", true, {IDYES, IDNO}, occurrence, 1, true, 2},
        {"phone: all, then Yes", true, {IDYES, IDYES}, occurrence, 0, false, 2},
    };
    for (const Case& c : cases) {
        SetSmartphone(c.smartphone);
        // Dates count in days, so 1.0 / 24 is one hour and the appointment runs from 9:00 to
        // 10:00.
        CEOID oid = SaveWeekly(L"Weekly", start, start + 1.0 / 24);
        g_questions.clear();
        // Answer pops from this copy, so c.answers[0] is still there when the second question is
        // checked.
        g_answers = c.answers;
        // The confirm option does not spare the recurring question.
        EXPECT_EQ(c.result, DeleteItemByOid(oid, nullptr, FALSE, c.date)) << c.name;
        EXPECT_EQ(c.seriesKept, Exists(oid)) << c.name;
        ASSERT_EQ(c.questions, g_questions.size()) << c.name;
        EXPECT_EQ(Text(5007), g_questions[0].text);
        // The phone's first box has no Cancel button. The way out is its second question, 5014 for
        // all occurrences and 5015 for one, where No gives result 1.
        UINT choice = c.smartphone ? MB_YESNO : MB_YESNOCANCEL;
        EXPECT_EQ(choice | MB_ICONQUESTION, g_questions[0].flags) << c.name;
        if (c.questions == 2) {
            EXPECT_EQ(Text(c.answers[0] == IDYES ? 5014 : 5015), g_questions[1].text) << c.name;
        }
    }
    // The occurrence deleted alone is gone from its series.
    SetSmartphone(false);
    CEOID oid = SaveWeekly(L"Weekly", start, start + 1.0 / 24);
    g_answers = {IDNO};
    ASSERT_EQ(0, DeleteItemByOid(oid, nullptr, TRUE, occurrence));
    auto series = Open<IAppointment>(oid, IID_IAppointment);
    ComPtr<IRecurrencePattern> pattern;
    ASSERT_EQ(series->GetRecurrencePattern(pattern.Out()), S_OK);
    ComPtr<IAppointment> gone;
    // A failure code and a success without an object both count as gone.
    EXPECT_TRUE(FAILED(pattern->GetOccurrence(occurrence, gone.Out())) || !gone);
}

// Deleting one occurrence of a recurring task moves the task on: the id stays and the due date
// goes from 2 to 9 March. The change must also reach the application's own connection as a local
// notification. Deleting the whole series comes last, as it removes the task.
TEST_F(ItemCommandsTest, RecurringTaskSkipsToItsNextOccurrence)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    PimConnection app;
    ASSERT_TRUE(app.Logon(parent, true, GetModuleHandleW(nullptr), 0, nullptr));
    MessageWindow target;
    app.SetNotificationTarget(target.Get(), WM_APP + 7, nullptr);
    SetItemCommandsAppConnection(&app);

    CEOID oid = SaveTask(L"Water plants", true);
    g_answers = {IDNO};
    EXPECT_EQ(0, DeleteItemByOid(oid, nullptr, TRUE, kNoDate));
    ASSERT_TRUE(Exists(oid));
    auto task = Open<ITask>(oid, IID_ITask);
    DATE due = 0;
    task->get_DueDate(&due);
    // The casts drop the time of day, so only the days are compared.
    EXPECT_EQ(static_cast<int>(Day(2026, 3, 9)), static_cast<int>(due));

    PumpMessages(300);
    bool posted = false;
    PimNotification record{};
    // Other records may be queued as well, so the loop goes through them until the index passes
    // the end.
    for (int i = 0; app.GetQueuedNotification(i, &record); ++i)
        posted = posted || (record.message == PIM_ITEM_CHANGED_LOCAL && record.oid == oid &&
                            record.folder == kFolderTasks);
    EXPECT_TRUE(posted);

    g_answers = {IDCANCEL};
    EXPECT_EQ(1, DeleteItemByOid(oid, nullptr, TRUE, kNoDate));
    SetSmartphone(true);
    g_answers = {IDYES, IDNO};
    EXPECT_EQ(1, DeleteItemByOid(oid, nullptr, TRUE, kNoDate));
    // The questions of this test pile up without a clear in between, so the latest one is at the
    // back.
    EXPECT_EQ(Text(5012), g_questions.back().text);
    g_answers = {IDYES, IDYES};
    EXPECT_EQ(0, DeleteItemByOid(oid, nullptr, TRUE, kNoDate));
    EXPECT_FALSE(Exists(oid));

    // The commands were given the address of a local, so they are detached before app logs off and
    // goes away.
    SetItemCommandsAppConnection(nullptr);
    app.Logoff();
    DestroyWindow(parent);
}

// A second object for the contact outlives the delete by id, so deleting through it must fail.
// Failed HRESULTs are negative as int, which keeps them apart from 0 for done and 1 for declined.
TEST_F(ItemCommandsTest, FailedDeleteReturnsTheStoreCode)
{
    CEOID oid = SaveContact();
    auto stale = Open<IContact>(oid, IID_IContact);
    ASSERT_TRUE(stale);
    ASSERT_EQ(0, DeleteItemByOid(oid, nullptr, FALSE, kNoDate));
    // Detach gives up the reference, so stale doesn't release it at the end of the test.
    int result = DeleteContactItem(stale.Detach(), nullptr, FALSE);
    EXPECT_LT(result, 0);
}

// For SetTaskComplete, -1 toggles, 1 sets and 0 clears. Each value is read from a newly opened
// task, so the checks see what was stored.
TEST_F(ItemCommandsTest, CategoriesCompletionAndImportance)
{
    CEOID oid = SaveTask(L"T", false);
    EXPECT_EQ(S_OK, SetItemCategories(oid, L"Work, Home"));
    BSTR categories = nullptr;
    Open<ITask>(oid, IID_ITask)->get_Categories(&categories);
    EXPECT_STREQ(L"Work, Home", categories);
    SysFreeString(categories);
    EXPECT_EQ(S_OK, SetItemCategories(oid, nullptr));
    categories = nullptr;
    Open<ITask>(oid, IID_ITask)->get_Categories(&categories);
    // A null BSTR and an empty one both stand for no categories, and SysFreeString accepts null.
    EXPECT_TRUE(!categories || !*categories);
    SysFreeString(categories);
    EXPECT_EQ(1, SetItemCategories(0x7FFFFF, L"x")) << "an item that does not open";

    auto complete = [&] {
        VARIANT_BOOL value = VARIANT_FALSE;
        Open<ITask>(oid, IID_ITask)->get_Complete(&value);
        return value != VARIANT_FALSE;
    };
    EXPECT_TRUE(SetTaskComplete(oid, -1));
    EXPECT_TRUE(complete());
    EXPECT_TRUE(SetTaskComplete(oid, -1));
    EXPECT_FALSE(complete()) << "toggled twice, as it was";
    EXPECT_TRUE(SetTaskComplete(oid, 1));
    EXPECT_TRUE(SetTaskComplete(oid, 1));
    EXPECT_TRUE(complete());
    EXPECT_TRUE(SetTaskComplete(oid, 0));
    EXPECT_FALSE(complete());

    EXPECT_TRUE(SetTaskImportance(oid, 2));
    long importance = 0;
    Open<ITask>(oid, IID_ITask)->get_Importance(&importance);
    EXPECT_EQ(2, importance);
    EXPECT_TRUE(SetTaskImportance(oid, 2)) << "unchanged: nothing to save";
    EXPECT_FALSE(SetTaskImportance(0x7FFFFF, 1));
    EXPECT_FALSE(SetTaskComplete(0x7FFFFF, 1));
}

// The text is 5016 with a colon, then a line for the error. 0x80004005 gets 5023 with the whole
// code in hex, while 0x80040067 gets 5017 and the short code (01) on a line of its own.
TEST_F(ItemCommandsTest, PoomErrorTexts)
{
    wchar_t text[256];
    FormatPoomError(static_cast<HRESULT>(0x80004005), text, 256);
    EXPECT_EQ(Text(5016) + L":\n" + Text(5023) + L" (80004005)", std::wstring(text));
    FormatPoomError(static_cast<HRESULT>(0x80040067), text, 256);
    EXPECT_EQ(Text(5016) + L":\n" + Text(5017) + L"\n(01)", std::wstring(text));
    FormatPoomError(E_OUTOFMEMORY, text, 256);
    EXPECT_EQ(Text(5016) + L":\n" + Text(5022) + L"\n(08)", std::wstring(text));
    wchar_t small[8];
    FormatPoomError(E_OUTOFMEMORY, small, 8);
    // Eight characters leave room for seven and the terminator.
    EXPECT_EQ(7u, wcslen(small)) << "cut, and terminated";

    ShowPoomError(static_cast<HRESULT>(0x8004006D), nullptr);
    ASSERT_EQ(1u, g_questions.size());
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONINFORMATION), g_questions[0].flags);
    EXPECT_NE(std::wstring::npos, g_questions[0].text.find(L"(07)"));
}

TEST_F(ItemCommandsTest, AFailedSaveOrLogonIsNoSuccess)
{
    CEOID task = SaveTask(L"T", false);
    {
        // Writing is blocked only inside these braces. The same call succeeds after them, which
        // shows that the block caused the failures.
        StoreWriteBlocker blocker(m_device.Path());
        ASSERT_TRUE(blocker.Blocked());
        EXPECT_FALSE(SetTaskComplete(task, 1));
        EXPECT_FALSE(SetTaskComplete(task, -1));
        // FAILED is true only for negative codes, so the 1 returned for an item that does not open
        // would not pass here.
        EXPECT_TRUE(FAILED(SetItemCategories(task, L"Work")));
    }
    EXPECT_TRUE(SetTaskComplete(task, 1));

    // A store that no longer opens: nothing is deleted, and it is not said to be.
    CEOID contact = SaveContact();
    connection.Logoff();
    // With the fixture logged off and the device path pointing to a missing folder, the commands
    // find no store to open.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", (m_device.Path() + L"\\missing").c_str());
    EXPECT_LT(DeleteItemByOid(contact, nullptr, FALSE, kNoDate), 0);
    EXPECT_FALSE(SetTaskComplete(task, 0));
    SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str());
    // Exists asks through this connection, so it must be logged on again before the contact can be
    // looked up.
    ASSERT_TRUE(connection.Logon(nullptr, false, nullptr, 0, nullptr));
    EXPECT_TRUE(Exists(contact));
}

// A damaged store is never opened; a save says so, not "unexpected error".
TEST_F(ItemCommandsTest, ASaveOnADamagedStoreNamesTheDamage)
{
    connection.Logoff();
    ASSERT_TRUE(WriteBytes(m_device.Path() + L"\\pim.vol", "not a store at all"));
    PimConnection damaged;
    EXPECT_FALSE(damaged.Logon(nullptr, false, nullptr, 0, nullptr));
    const HRESULT cause = HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
    // The cause stays with the connection after the failed logon. Both saves below return this
    // same code, and ShowPoomError turns it into text 5024.
    EXPECT_EQ(cause, damaged.GetLogonError());

    TaskItem task;
    task.SetSubject(L"Never stored");
    EXPECT_EQ(cause, task.Save(&damaged, nullptr, true));
    AppointmentItem appointment;
    appointment.SetSubject(L"Never stored");
    appointment.start = Day(2026, 3, 2, 9);
    appointment.end = Day(2026, 3, 2, 10);
    EXPECT_EQ(cause, appointment.Save(&damaged, nullptr, true));

    ShowPoomError(cause, nullptr);
    ASSERT_EQ(1u, g_questions.size());
    EXPECT_NE(std::wstring::npos, g_questions[0].text.find(Text(5024)));
    // The file must keep its bytes: neither the logon nor the saves may put a new store in its
    // place.
    EXPECT_EQ("not a store at all", ReadBytes(m_device.Path() + L"\\pim.vol"));
}
