/*
 * Runs the quick text dialog and checks both the text it hands back and the comma-separated lists
 * it keeps in the options. A test stores a list, creates a DialogDriver with its steps and then
 * calls Show, which blocks until a step closes the dialog. Steps mostly post keys or commands, and
 * a later step reads the outcome, because posted input is handled between ticks. The contact test
 * adds a store with one contact and scripted answers for the contact chooser, while the entry
 * clean-up is checked without a window.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "Dialogs/templates/QuickTextDialog.h"
#include "app/CApplication.h"
#include "pim/PimCom.h"
#include "tests/Dialogs/templates/TemplatesSupport.h"

using namespace tarvel::test;

namespace {

constexpr UINT kCmdOk = 11004;
constexpr UINT kCmdCancel = 11005;
constexpr UINT kCmdAddToList = 12200;
constexpr UINT kCmdMoveUp = 13100;
constexpr UINT kCmdMoveDown = 13101;
constexpr UINT kCmdDeleteEntry = 14010;

// The options live as long as the process and ProgramFolder defines them only once, so SetUp
// clears the ones used here. Otherwise a list stored by one test would show up in the next.
class QuickTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        Options().ApptSubj.SetText(L"");
        Options().ApptLocn.SetText(L"");
        Options().TaskSubj.SetText(L"");
        Options().ActionKeyInsert.SetValue(0);
    }

    static AppOptions& Options() { return GetOptions()->App; }

    // As a member it is built before SetUp runs, so the options are already defined when SetUp
    // writes to them.
    ProgramFolder m_folder;
};

// Gives null for a dialog of another class, and the helpers below use the result directly. Their
// steps must run while the quick text dialog is the innermost one.
QuickTextDialog* Dialog(HWND dialog)
{
    return DialogObject<QuickTextDialog>(dialog);
}

HWND Edit(HWND dialog)
{
    return Dialog(dialog)->GetEditWindow();
}

HWND List(HWND dialog)
{
    return Dialog(dialog)->GetListWindow();
}

std::wstring EditText(HWND dialog)
{
    wchar_t text[300] = {};
    GetWindowTextW(Edit(dialog), text, 300);
    return text;
}

// The command is posted, so it is handled after the step has returned. Timer messages come after
// posted ones, so the next step normally sees its effect.
DialogDriver::Step Command(UINT id)
{
    return [id](HWND dialog) {
        PostCommand(dialog, id);
        return true;
    };
}

DialogDriver::Step Key(UINT key, bool toList = false)
{
    // The target window is looked up when the step runs, because no dialog exists yet when the
    // step is made.
    return [key, toList](HWND dialog) {
        PostKey(toList ? List(dialog) : Edit(dialog), key);
        return true;
    };
}

// Enter of the numeric pad: an Enter that is not the action key.
DialogDriver::Step PlainEnter()
{
    return [](HWND dialog) {
        PostKey(Edit(dialog), VK_RETURN, true);
        return true;
    };
}

// Replaces the whole text at once, without key messages. The step keeps only the pointer, so the
// string must outlive the driver; the callers pass literals.
DialogDriver::Step Type(const wchar_t* text)
{
    return [text](HWND dialog) {
        SetWindowTextW(Edit(dialog), text);
        return true;
    };
}

DialogDriver::Step SelectEntry(int index)
{
    return [index](HWND dialog) {
        SetFocus(List(dialog));
        // Selected and focused are set together, so that the list's current item is also the
        // selected one.
        ListView_SetItemState(List(dialog), index, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        return true;
    };
}

// Waits until the focus is in the edit field (true) or in the list (false).
DialogDriver::Step WaitForFocus(bool inEdit)
{
    // A key that moves the focus is only posted, so this step answers false until the move has
    // happened. Keys meant for the newly focused window can then follow.
    return [inEdit](HWND dialog) { return GetFocus() == (inEdit ? Edit(dialog) : List(dialog)); };
}

} // namespace

TEST_F(QuickTextTest, AddedEntryIsCleanedAndKeptWhenTheEditIsCancelled)
{
    Options().ApptSubj.SetText(L"Lunch,Gym");
    std::vector<std::wstring> rows;
    // The comma becomes a semicolon, the equals sign a hyphen, and the blanks and tab at the end
    // go: "Call a, b=c" is stored as "Call a; b-c".
    DialogDriver driver({Type(L"Call a, b=c  \t "), Command(kCmdAddToList), [&](HWND dialog) {
                             rows = ListRows(List(dialog));
                             // Two entries were stored, so three rows mean that the new one has
                             // arrived; until then the step asks to be called again.
                             if (rows.size() != 3)
                                 return false;
                             // The new entry goes to the front of the list and is selected.
                             EXPECT_EQ(0, ListSelectedIndex(List(dialog)));
                             PostCommand(dialog, kCmdCancel);
                             return true;
                         }});
    RefString text(L"Old subject");
    // Cancel returns 0 and leaves the caller's text alone, yet the longer list is stored all the
    // same.
    EXPECT_EQ(0, QuickTextDialog::Show(nullptr, text, L"Subject", QuickTextDialog::kApptSubject));
    EXPECT_STREQ(L"Old subject", text);
    EXPECT_EQ((std::vector<std::wstring>{L"Call a; b-c", L"Lunch", L"Gym"}), rows);
    EXPECT_STREQ(L"Call a; b-c,Lunch,Gym", Options().ApptSubj.GetText());
    EXPECT_STREQ(L"", Options().ApptLocn.GetText());
}

TEST_F(QuickTextTest, ChosenEntryIsInsertedWithABlankThatOkTakesOff)
{
    Options().TaskSubj.SetText(L"Pay bills,Water plants");
    std::wstring field;
    // Down moves from the field to the first entry, the second Down goes on to "Water plants", and
    // Enter inserts it and returns the focus to the field.
    DialogDriver driver({Key(VK_DOWN), WaitForFocus(false), Key(VK_DOWN, true), Key(VK_RETURN, true),
                         WaitForFocus(true), [&](HWND dialog) {
                             field = EditText(dialog);
                             PostCommand(dialog, kCmdOk);
                             return true;
                         }});
    RefString text;
    EXPECT_EQ(1, QuickTextDialog::Show(nullptr, text, L"Subject", QuickTextDialog::kTaskSubject));
    // The blank lets the user type on after the entry; the text handed back no longer has it.
    EXPECT_EQ(L"Water plants ", field);
    EXPECT_STREQ(L"Water plants", text);
    EXPECT_STREQ(L"Pay bills,Water plants", Options().TaskSubj.GetText());
}

TEST_F(QuickTextTest, OkOnTheUnchangedTextGivesNothingBack)
{
    DialogDriver driver({Command(IDOK)});
    // The blank at the end matters: it would be taken off an edited text, but unchanged text gives
    // 0 and is left exactly as it was.
    RefString text(L"Same ");
    EXPECT_EQ(0, QuickTextDialog::Show(nullptr, text, L"Location", QuickTextDialog::kApptLocation));
    EXPECT_STREQ(L"Same ", text);
}

TEST_F(QuickTextTest, ArrowsMoveTheFocusBetweenFieldAndList)
{
    Options().ApptLocn.SetText(L"Office,Home");
    bool listFocusedAtFirst = false;
    DialogDriver driver({Key(VK_DOWN), WaitForFocus(false), [&](HWND dialog) {
                             // Arriving in the list selects its first entry. Up from there leaves
                             // the list again instead of stopping at the top.
                             listFocusedAtFirst = ListSelectedIndex(List(dialog)) == 0;
                             PostKey(List(dialog), VK_UP);
                             return true;
                         },
                         WaitForFocus(true), Command(IDCANCEL)});
    RefString text;
    QuickTextDialog::Show(nullptr, text, L"Location", QuickTextDialog::kApptLocation);
    EXPECT_EQ(5u, driver.StepsRun());
    EXPECT_TRUE(listFocusedAtFirst);

    // An empty list keeps the focus in the field.
    Options().ApptLocn.SetText(L"");
    bool stayed = false;
    // The first driver still exists but has no steps left; this one takes over the ticks. Neither
    // Down nor Left may move the focus now.
    DialogDriver empty({Key(VK_DOWN), Key(VK_LEFT), [&](HWND dialog) {
                            stayed = GetFocus() == Edit(dialog);
                            PostCommand(dialog, IDCANCEL);
                            return true;
                        }});
    QuickTextDialog::Show(nullptr, text, L"Location", QuickTextDialog::kApptLocation);
    EXPECT_TRUE(stayed);
}

TEST_F(QuickTextTest, MovesStayInsideTheList)
{
    struct Case {
        const char* name;
        int selected; // -1 for none
        UINT command;
        const wchar_t* stored;
        // The selection follows the moved entry: B at index 1 moves up to index 0 and stays
        // selected. At either end, the order and the selection stay as they are.
        int selectedAfter;
    } cases[] = {
        {"up from the middle", 1, kCmdMoveUp, L"B,A,C", 0},
        {"down from the middle", 1, kCmdMoveDown, L"A,C,B", 2},
        {"up on the first", 0, kCmdMoveUp, L"A,B,C", 0},
        {"down on the last", 2, kCmdMoveDown, L"A,B,C", 2},
        {"without a selection", -1, kCmdMoveDown, L"A,B,C", -1},
    };
    for (const Case& c : cases) {
        Options().ApptSubj.SetText(L"A,B,C");
        // Neither an index nor the -1 for no selection, so a case whose last step never ran cannot
        // match by chance.
        int selectedAfter = -2;
        std::vector<DialogDriver::Step> steps;
        // The dialog opens without a selected entry, so the -1 case simply leaves this step out.
        if (c.selected >= 0)
            steps.push_back(SelectEntry(c.selected));
        steps.push_back(Command(c.command));
        // Capturing by reference works because Show returns, and the steps are done, before the
        // variables of this round go away.
        steps.push_back([&](HWND dialog) {
            selectedAfter = ListSelectedIndex(List(dialog));
            PostCommand(dialog, IDOK);
            return true;
        });
        DialogDriver driver(steps);
        RefString text;
        QuickTextDialog::Show(nullptr, text, L"Subject", QuickTextDialog::kApptSubject);
        EXPECT_STREQ(c.stored, Options().ApptSubj.GetText()) << c.name;
        EXPECT_EQ(c.selectedAfter, selectedAfter) << c.name;
    }
}

TEST_F(QuickTextTest, DeletesSelectThePreviousEntryAndAnEmptiedListIsStoredEmpty)
{
    Options().TaskSubj.SetText(L"One,Two,Three");
    std::vector<int> selected;
    auto record = [&](HWND dialog) {
        selected.push_back(ListSelectedIndex(List(dialog)));
        return true;
    };
    // Deleting index 2 selects 1, and deleting that selects 0. The third delete empties the list,
    // which sends the focus back to the field, so the wait also confirms that the delete was
    // handled.
    DialogDriver driver({SelectEntry(2), Command(kCmdDeleteEntry), record, Command(kCmdDeleteEntry),
                         record, Command(kCmdDeleteEntry), WaitForFocus(true), Command(IDCANCEL)});
    RefString text;
    QuickTextDialog::Show(nullptr, text, L"Subject", QuickTextDialog::kTaskSubject);
    EXPECT_EQ(8u, driver.StepsRun());
    EXPECT_EQ((std::vector<int>{1, 0}), selected);
    EXPECT_STREQ(L"", Options().TaskSubj.GetText());
}

TEST_F(QuickTextTest, EnterConfirmsOnlyWithTheActionKeyOptionOn)
{
    struct Case {
        bool option;
        // The result of Show: 1 when Enter confirmed the text, 0 when the third step had to
        // cancel.
        int result;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        Options().ActionKeyInsert.SetValue(c.option ? 1 : 0);
        bool stillOpen = false;
        // With the option on, Enter closes the dialog before the third step gets its turn, so
        // stillOpen stays false.
        DialogDriver driver({Type(L"Typed"), PlainEnter(), [&](HWND dialog) {
                                 // Without the option the dialog is still up.
                                 stillOpen = true;
                                 PostCommand(dialog, IDCANCEL);
                                 return true;
                             }});
        RefString text;
        EXPECT_EQ(c.result,
                  QuickTextDialog::Show(nullptr, text, L"Subject", QuickTextDialog::kApptSubject))
            << c.option;
        EXPECT_EQ(!c.option, stillOpen) << c.option;
    }
}

TEST(QuickTextEntry, TypedTextBecomesAStorableEntry)
{
    // Commas separate the stored entries, so none may remain inside one. Replacement is one for
    // one, as "=,= " giving "-;-" shows, and blanks are taken off the end but kept at the start.
    struct Case {
        const wchar_t* typed;
        const wchar_t* entry;
    } cases[] = {
        {L"a,b", L"a;b"},        {L"x=y", L"x-y"},       {L"tail \t ", L"tail"},
        {L" lead", L" lead"},     {L"=,= ", L"-;-"},      {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.entry, QuickTextDialog::MakeEntry(c.typed)) << c.typed;
}

// A store with one contact, and the contact chooser answering from a script.
class QuickTextContactTest : public QuickTextTest {
protected:
    void SetUp() override
    {
        QuickTextTest::SetUp();
        // Set before logging on, so that the connection starts with this test's own temporary
        // folder.
        SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str());
        PimConnection& connection = GetApp()->GetPimConnection();
        // A failed assertion here skips the test body, but TearDown still runs and undoes the
        // settings.
        ASSERT_TRUE(connection.EnsureLoggedOn());
        ComPtr<IContact> contact(connection.CreateContact());
        ASSERT_TRUE(contact);
        contact->put_FileAs(Bstr(L"Smith, Anna"));
        ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
        ASSERT_TRUE(item);
        CEPROPVAL mobile{};
        mobile.propid = PIMPR_MOBILE_TELEPHONE_NUMBER;
        mobile.val.lpwstr = const_cast<LPWSTR>(L"555 0100");
        ASSERT_EQ(S_OK, item->SetProps(0, 1, &mobile));
        ASSERT_EQ(S_OK, contact->Save());
        // Read after Save, because a new item has its id only once it is stored. The chooser
        // script names the contact by this id.
        contact->get_Oid(&m_oid);
    }
    void TearDown() override
    {
        // Logging off comes first, while the device folder and its variable still exist.
        GetApp()->GetPimConnection().Logoff();
        // The test body sets this one; clearing it here keeps the script away from later tests,
        // even when the body fails.
        SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
        SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr);
    }

    TempDir m_device;
    CEOID m_oid = 0;
};

// The desktop's Enter is the device's action key: VK_F23, then Enter.
TEST_F(QuickTextContactTest, ContactsAreInsertedAtTheCaretByNameOrWithAValue)
{
    Options().ActionKeyInsert.SetValue(1);
    const std::wstring contact = L"contact:" + std::to_wstring(m_oid);
    // Answers are used up in order, one per chooser: the first Enter picks the contact, the second
    // is cancelled, and the command 12102 picks it again.
    const std::wstring script = contact + L";cancel;" + contact;
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", script.c_str());
    std::wstring afterChoice, afterCancel, withValue;
    DialogDriver driver({Type(L"Meet "),
                         [](HWND dialog) {
                             // "Meet " has five characters, so the caret goes to its end. Sending
                             // makes this take effect before the next step posts Enter.
                             SendMessageW(Edit(dialog), EM_SETSEL, 5, 5);
                             return true;
                         },
                         Key(VK_RETURN),
                         [&](HWND dialog) {
                             afterChoice = EditText(dialog);
                             return afterChoice != L"Meet ";
                         },
                         Key(VK_RETURN),
                         [&](HWND dialog) {
                             // A cancelled chooser leaves no change to wait for, so the text is
                             // simply read on the next tick.
                             afterCancel = EditText(dialog);
                             PostCommand(dialog, 12102);
                             return true;
                         },
                         [&](HWND dialog) {
                             withValue = EditText(dialog);
                             // The command was only posted, so an unchanged text means that the
                             // insertion has yet to happen.
                             if (withValue == afterCancel)
                                 return false;
                             PostCommand(dialog, kCmdOk);
                             return true;
                         }});
    RefString text;
    EXPECT_EQ(1, QuickTextDialog::Show(nullptr, text, L"Subject", QuickTextDialog::kApptSubject));
    EXPECT_EQ(L"Meet [Smith, Anna] ", afterChoice);
    // A cancelled chooser inserts nothing.
    EXPECT_EQ(afterChoice, afterCancel);
    // The contact with one of its numbers.
    EXPECT_EQ(L"Meet [Smith, Anna] [Smith, Anna] 555 0100 ", withValue);
    // OK takes off only the blank at the very end; those between the insertions stay.
    EXPECT_STREQ(L"Meet [Smith, Anna] [Smith, Anna] 555 0100", text);
}
