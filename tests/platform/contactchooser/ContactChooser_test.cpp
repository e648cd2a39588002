/*
 * Tests choosing a contact on two levels. The model part filters and sorts a fixed set of people,
 * then answers from a script text without any window. The dialog part opens the real dialog, which
 * blocks the test thread, while a ChooserUser on a second thread waits for each prompt and presses
 * the buttons. Both parts work on the output of ListedContacts, so indexes and matches refer to
 * the filtered, sorted list and not to People().
 */
#include "platform/contactchooser/ContactChooserDialog.h"
#include "platform/contactchooser/ContactChooserModel.h"

#include <gtest/gtest.h>

#include <choosecontact.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace tarvel::contactchooser;

namespace {

constexpr DWORD kAllEmail = 0x1801001F;

// One contact has a single value, one has two and one has none, and they are deliberately not in
// name order, so that both sorting and filtering become visible.
std::vector<ChooserContact> People()
{
    return {
        {0x80000003, L"miller, Bo", {{kAllEmail, L"bo@example.com"}}},
        {0x80000001,
         L"Jones, Ann",
         {{kAllEmail, L"ann@work.example"}, {kAllEmail, L"ann@home.example"}}},
        {0x80000002, L"Kim, Cy", {}},
    };
}

std::vector<std::wstring> Names(const std::vector<ChooserContact>& contacts)
{
    std::vector<std::wstring> names;
    for (const ChooserContact& contact : contacts)
        names.push_back(contact.name);
    return names;
}

} // namespace

TEST(ContactChooserModel, ListsByNameAndFiltersOnTheRequiredValues)
{
    struct Case {
        ChooserRequest request;
        bool choosesValue;
        std::vector<std::wstring> names;
    };
    // Filtering needs both the flag and a required property: the first row has the flag but no
    // property, the fourth the property but no flag, and both keep Kim, who has no values. With
    // CCF_CHOOSEPROPERTYONLY the oid narrows the list to one contact, and the last row is empty
    // because that contact has nothing to choose.
    const Case cases[] = {
        {{CCF_RETURNCONTACTNAME | CCF_CHOOSECONTACTONLY | CCF_HIDENEW |
              CCF_FILTERREQUIREDPROPERTIES,
          {},
          0},
         false,
         {L"Jones, Ann", L"Kim, Cy", L"miller, Bo"}},
        {{0x119, {kAllEmail}, 0}, true, {L"Jones, Ann", L"miller, Bo"}},
        {{CCF_CHOOSECONTACTONLY | CCF_FILTERREQUIREDPROPERTIES, {kAllEmail}, 0},
         false,
         {L"Jones, Ann", L"miller, Bo"}},
        {{CCF_CHOOSECONTACTONLY, {kAllEmail}, 0},
         false,
         {L"Jones, Ann", L"Kim, Cy", L"miller, Bo"}},
        {{CCF_CHOOSEPROPERTYONLY, {kAllEmail}, 0x80000001}, true, {L"Jones, Ann"}},
        {{CCF_CHOOSEPROPERTYONLY, {kAllEmail}, 0x80000002}, true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosesValue(c.request), c.choosesValue) << c.request.flags;
        EXPECT_EQ(Names(ListedContacts(People(), c.request)), c.names) << c.request.flags;
    }
}

TEST(ContactChooserModel, ScriptedAnswers)
{
    // Kim is already filtered out here, which is why the script naming her finds no match below.
    std::vector<ChooserContact> listed = ListedContacts(People(), {0x119, {kAllEmail}, 0});
    struct Case {
        const wchar_t* script;
        bool choosesValue;
        ScriptOutcome outcome;
        DWORD oid;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"Cancel", true, ScriptOutcome::Cancelled, 0, nullptr},
        {L"jones, ann", true, ScriptOutcome::Chosen, 0x80000001, L"ann@work.example"},
        {L"Jones, Ann|ANN@home.example", true, ScriptOutcome::Chosen, 0x80000001,
         L"ann@home.example"},
        {L"Jones, Ann|nobody@example.com", true, ScriptOutcome::NoMatch, 0, nullptr},
        {L"Jones, Ann", false, ScriptOutcome::Chosen, 0x80000001, nullptr},
        {L"Kim, Cy", true, ScriptOutcome::NoMatch, 0, nullptr},
        {L"", true, ScriptOutcome::NoMatch, 0, nullptr},
    };
    for (const Case& c : cases) {
        ChooserAnswer answer;
        ASSERT_EQ(ApplyScript(c.script, listed, c.choosesValue, answer), c.outcome) << c.script;
        // The answer is only meaningful after Chosen, so the other outcomes stop here.
        if (c.outcome != ScriptOutcome::Chosen)
            continue;
        EXPECT_EQ(answer.oid, c.oid) << c.script;
        EXPECT_EQ(answer.hasValue, c.value != nullptr) << c.script;
        if (c.value) {
            EXPECT_EQ(answer.value.text, c.value) << c.script;
        }
    }
}

namespace {

// Plays the user of the dialog from another thread: each step runs once the
// dialog shows the expected prompt.
class ChooserUser {
public:
    using Step = std::function<void(HWND dialog)>;

    // The thread takes its own copy of the steps, because the parameter is gone once the
    // constructor returns.
    explicit ChooserUser(std::vector<std::pair<std::wstring, Step>> steps)
        : m_thread([this, steps] { Run(steps); })
    {
    }
    // Setting the flag first ends any wait for a prompt that never came; otherwise the join would
    // last until the tries run out.
    ~ChooserUser()
    {
        m_stop = true;
        m_thread.join();
    }

    std::vector<std::wstring> seenItems;

private:
    void Run(const std::vector<std::pair<std::wstring, Step>>& steps)
    {
        for (const auto& [prompt, step] : steps) {
            // Up to 1000 tries with 10 ms between them give each prompt about ten seconds or more.
            // After that the step is passed over without being run.
            for (int i = 0; i < 1000 && !m_stop; ++i) {
                HWND dialog = FindWindowW(L"#32770", L"Choose Contact");
                wchar_t text[256] = L"";
                if (dialog)
                    GetDlgItemTextW(dialog, kChooserPromptId, text, 256);
                // The prompt tells the contact list from the value list, so a step cannot act on
                // the wrong one.
                if (dialog && prompt == text) {
                    // The items are read before the step, since the step changes or closes the
                    // dialog. It also means the list is complete by the time the dialog call
                    // returns to the test.
                    Collect(dialog);
                    step(dialog);
                    break;
                }
                Sleep(10);
            }
        }
    }
    // SendMessageW waits for the dialog's thread to answer, so the texts are in the buffer on
    // return. Items must fit 255 characters and a null.
    void Collect(HWND dialog)
    {
        HWND list = GetDlgItem(dialog, kChooserListId);
        int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = L"";
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            seenItems.push_back(text);
        }
    }

    std::atomic<bool> m_stop{false};
    // Declared last because the thread starts as soon as this member is built, and it uses m_stop
    // and seenItems at once.
    std::thread m_thread;
};

// The selection is sent and so takes effect before OK is handled. OK is posted, so this thread
// does not wait while the dialog acts on it.
ChooserUser::Step Pick(int index)
{
    return [index](HWND dialog) {
        SendDlgItemMessageW(dialog, kChooserListId, LB_SETCURSEL, index, 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
}

// The first text is the title ChooserUser searches for. The second is followed by the contact's
// name, giving the prompt "E-mail of Jones, Ann".
const ChooserDialogTexts kTexts{L"Choose Contact", L"E-mail of"};

} // namespace

TEST(ContactChooserDialog, PicksAContactThenOneOfItsValues)
{
    std::vector<ChooserContact> listed = ListedContacts(People(), {0x119, {kAllEmail}, 0});
    ChooserAnswer answer;
    bool chosen = false;
    {
        // Must exist before the dialog call, which does not return until somebody answers. The
        // enclosing block joins the thread before the next dialog opens.
        ChooserUser user({{L"Select a contact:", Pick(0)}, {L"E-mail of Jones, Ann", Pick(1)}});
        chosen = RunContactChooserDialog(nullptr, kTexts, listed, true, false, answer);
        const std::vector<std::wstring> seen = {L"Jones, Ann", L"miller, Bo", L"ann@work.example",
                                                L"ann@home.example"};
        EXPECT_EQ(user.seenItems, seen);
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(answer.oid, 0x80000001u);
    EXPECT_EQ(answer.name, L"Jones, Ann");
    ASSERT_TRUE(answer.hasValue);
    EXPECT_EQ(answer.value.text, L"ann@home.example");
    EXPECT_EQ(answer.value.propid, kAllEmail);
}

TEST(ContactChooserDialog, ASingleValueIsTakenAndCancelChoosesNothing)
{
    std::vector<ChooserContact> listed = ListedContacts(People(), {0x119, {kAllEmail}, 0});
    ChooserAnswer answer;
    {
        // Index 1 is miller, Bo, whose only value is taken without a second prompt, so one step is
        // enough.
        ChooserUser user({{L"Select a contact:", Pick(1)}});
        ASSERT_TRUE(RunContactChooserDialog(nullptr, kTexts, listed, true, false, answer));
    }
    EXPECT_EQ(answer.name, L"miller, Bo");
    EXPECT_EQ(answer.value.text, L"bo@example.com");

    // A fresh answer, so that an oid of 0 shows that cancelling wrote nothing.
    ChooserAnswer cancelled;
    {
        ChooserUser user({{L"Select a contact:",
                           [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }}});
        EXPECT_FALSE(RunContactChooserDialog(nullptr, kTexts, listed, true, false, cancelled));
    }
    EXPECT_EQ(cancelled.oid, 0u);

    // Choose-property-only opens on the one contact's values.
    std::vector<ChooserContact> one =
        ListedContacts(People(), {CCF_CHOOSEPROPERTYONLY, {kAllEmail}, 0x80000001});
    {
        ChooserUser user({{L"E-mail of Jones, Ann", Pick(0)}});
        ASSERT_TRUE(RunContactChooserDialog(nullptr, kTexts, one, true, true, answer));
    }
    EXPECT_EQ(answer.value.text, L"ann@work.example");
    // Nobody plays the user here: with nothing to list, the call has to return by itself.
    EXPECT_FALSE(RunContactChooserDialog(nullptr, kTexts, {}, true, true, answer));
}
