/*
 * Runs the attendees dialog with scripted chooser answers and commands, then compares what Show
 * returned with the attendees left in the list. A test sets the chooser's answers in an
 * environment variable and creates a DialogDriver before it calls Show, since Show returns only
 * after an action has closed the dialog. LoadMeeting fills the list from an appointment, and the
 * dialog works on that list. The last test stands apart and measures how FitTextToWidth shortens a
 * text.
 */
#include "Dialogs/categories/CAttendeesDialog.h"

#include "core/FitText.h"

#include "tests/Dialogs/categories/CategoriesTestSupport.h"

#include "pim/AttendeeList.h"

namespace tarvel::test {
namespace {

class AttendeesDialogTest : public CategoriesDialogTest {
protected:
    // Reads the id after Save, for ChooseContact to name the contact in its script. A failed step
    // is recorded but doesn't stop the helper, so the id may come back as 0.
    CEOID SaveContact(const wchar_t* fileAs, const wchar_t* email)
    {
        ComPtr<IContact> contact(connection.CreateContact());
        ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
        CEPROPVAL values[2] = {};
        values[0].propid = PIMPR_FILEAS;
        values[0].val.lpwstr = const_cast<wchar_t*>(fileAs);
        values[1].propid = PIMPR_EMAIL1_ADDRESS;
        values[1].val.lpwstr = const_cast<wchar_t*>(email);
        EXPECT_EQ(item->SetProps(0, 2, values), S_OK);
        EXPECT_EQ(contact->Save(), S_OK);
        CEOID oid = 0;
        contact->get_Oid(&oid);
        return oid;
    }

    // A meeting with two attendees, loaded into the list.
    void LoadMeeting(AttendeeList& list)
    {
        // The fixture keeps the appointment alive beyond the list, and a second call replaces it
        // with a fresh meeting, so removals in one case can't reach the next.
        m_meeting.Reset(connection.CreateAppointment());
        ComPtr<IRecipients> recipients;
        ASSERT_EQ(m_meeting->get_Recipients(recipients.Out()), S_OK);
        for (const wchar_t* name : {L"Ann", L"Bob"}) {
            ComPtr<IRecipient> added;
            ASSERT_EQ(recipients->Add(Bstr(name), added.Out()), S_OK);
            added->put_Address(Bstr((std::wstring(name) + L"@example.org").c_str()));
        }
        list.SetAppointment(m_meeting.Get());
        ASSERT_TRUE(list.Load());
    }

    // The chooser picks the contact's address once. The store's script
    // starts again only when its text changes, so each call's text differs
    // by the cancelled answers after the first.
    static void ChooseContact(CEOID oid)
    {
        static int calls = 0;
        wchar_t script[64];
        swprintf(script, 64, L"contact:%lu:%08lX", static_cast<unsigned long>(oid),
                 static_cast<unsigned long>(PIMPR_EMAIL1_ADDRESS));
        std::wstring text = script;
        const int extra = ++calls;
        for (int i = 0; i < extra; ++i)
            text += L";cancel";
        SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", text.c_str());
    }

    ComPtr<IAppointment> m_meeting;
};

TEST_F(AttendeesDialogTest, AnEmptyMeetingOpensTheChooserAtOnce)
{
    ChooseContact(SaveContact(L"Carol", L"carol@example.org"));
    AttendeeList attendees;
    int rows = 0;
    // No step sends the add command, so the one row counted here comes from the chooser that
    // opened by itself.
    DialogDriver script(DialogDriver::Actions({[&](HWND d) {
        rows = ListCount(ListOf(d));
        PostCommand(d, kCmdDialogOk);
    }}));
    EXPECT_EQ(1, CAttendeesDialog::Show(nullptr, &attendees));
    EXPECT_EQ(1, rows);
    int count = 0;
    const AttendeeEntry* entries = attendees.GetEntries(&count);
    ASSERT_EQ(1, count);
    EXPECT_STREQ(L"Carol", entries[0].name);
    EXPECT_STREQ(L"carol@example.org", entries[0].address);
}

TEST_F(AttendeesDialogTest, OnlyChangesConfirmedWithOkReachTheList)
{
    const CEOID dave = SaveContact(L"Dave", L"dave@example.org");
    struct Case {
        const char* name;
        const wchar_t* chooser; // the scripted chooser's answer
        std::vector<DialogDriver::Action> steps;
        int result;
        std::vector<std::wstring> names; // the attendees afterwards
    } cases[] = {
        {"remove both, OK",
         L"",
         {[](HWND d) { PostCommand(d, CAttendeesDialog::kCmdRemove); },
          [](HWND d) {
              // After the first removal one attendee is left, in row 0.
              SelectRow(ListOf(d), 0);
              PostCommand(d, CAttendeesDialog::kCmdRemove);
          },
          [](HWND d) { PostCommand(d, kCmdDialogOk); }},
         1,
         {}},
        {"OK without changes",
         L"",
         {[](HWND d) { PostCommand(d, kCmdDialogOk); }},
         0,
         {L"Ann", L"Bob"}},
        {"cancelled chooser, OK",
         L"cancel",
         {[](HWND d) { PostCommand(d, CAttendeesDialog::kCmdAdd); },
          [](HWND d) { PostCommand(d, kCmdDialogOk); }},
         0,
         {L"Ann", L"Bob"}},
        {"add, Cancel",
         nullptr,
         {[](HWND d) { PostCommand(d, CAttendeesDialog::kCmdAdd); },
          [](HWND d) { PostCommand(d, kCmdDialogCancel); }},
         0,
         {L"Ann", L"Bob"}},
        {"remove, Back",
         L"",
         {[](HWND d) { PostCommand(d, CAttendeesDialog::kCmdRemove); }, [](HWND d) { BackKey(d); }},
         1,
         {L"Ann", L"Bob"}},
        {"add, OK",
         nullptr,
         {[](HWND d) { PostCommand(d, CAttendeesDialog::kCmdAdd); },
          [](HWND d) { PostCommand(d, kCmdDialogOk); }},
         1,
         {L"Ann", L"Bob", L"Dave"}},
    };
    for (Case& c : cases) {
        // An empty chooser text removes the variable, another text is set as it stands, and null
        // scripts a choice of Dave. The answer has to be in place before Show runs.
        if (c.chooser)
            SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", c.chooser[0] ? c.chooser : nullptr);
        else
            ChooseContact(dave);
        AttendeeList attendees;
        LoadMeeting(attendees);
        DialogDriver script(DialogDriver::Actions(c.steps));
        EXPECT_EQ(c.result, CAttendeesDialog::Show(nullptr, &attendees)) << c.name;
        int count = 0;
        const AttendeeEntry* entries = attendees.GetEntries(&count);
        std::vector<std::wstring> names;
        for (int i = 0; i < count; ++i)
            names.push_back(entries[i].name);
        EXPECT_EQ(c.names, names) << c.name;
        // Remove with Back returns 1 but leaves both names, so the result alone doesn't tell
        // whether the list changed. The size test works because a changed case here ends with no
        // attendees or three.
        EXPECT_EQ(c.result == 1 && c.names.size() != 2, attendees.IsChanged()) << c.name;
    }
}

TEST_F(AttendeesDialogTest, NoListShowsNothing)
{
    // A null list has to be refused before a window opens, as no driver is there to close one.
    EXPECT_EQ(0, CAttendeesDialog::Show(nullptr, nullptr));
}

TEST(TwoLineList, LongDetailsAreCutToTheirSpaceWithAnEllipsis)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const std::wstring address = L"a.very.long.address.of.somebody@example.org";
    SIZE whole = {};
    GetTextExtentPoint32W(dc, address.c_str(), static_cast<int>(address.size()), &whole);
    const int width = whole.cx;
    struct Case {
        int space;
        // The exact width counts as fitting, so the text is cut only below it.
        bool all;
    } cases[] = {{width + 10, true}, {width, true}, {width / 2, false}, {0, false}, {-5, false}};
    for (const Case& c : cases) {
        const std::wstring shown = FitTextToWidth(dc, address.c_str(), c.space);
        if (c.all) {
            EXPECT_EQ(address, shown) << c.space;
            continue;
        }
        SIZE cut = {};
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &cut);
        // For a space of 0 or -5 the limit is 0, so the result has to be empty or measure nothing.
        EXPECT_LE(cut.cx, c.space > 0 ? c.space : 0) << c.space;
        if (!shown.empty()) {
            EXPECT_EQ(L'\x2026', shown.back()) << c.space;
            // Without its ellipsis the text has to be the beginning of the address. An ellipsis
            // alone passes too, as an empty text is found at 0.
            EXPECT_EQ(0u, address.find(shown.substr(0, shown.size() - 1))) << c.space;
        }
    }
    DeleteDC(dc);
}

} // namespace
} // namespace tarvel::test
