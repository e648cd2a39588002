/*
 * Runs the text dialogs for real while a script plays the user. Steps are queued on the driver
 * first; the call to Show then blocks in the dialog's own loop, where the steps run one after
 * another, so whatever they capture is checked only after Show has returned. Each script has to
 * end in something that closes the dialog, or Show would not come back. For the editor 1 means
 * that a changed text was accepted and 0 that the caller's string was left alone. The menu helpers
 * are also tested without a dialog.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <pimstore.h>

#include <string>

#include "tests/support/DialogDriver.h"
#include "Dialogs/optbase/OptionPage.h"
#include "Dialogs/optbase/TextEditorDialog.h"
#include "core/AppServices.h"
#include "app/CApplication.h"
#include "core/DeviceTraits.h"
#include "settings/TextSetting.h"
#include "tests/support/TestSupport.h"

using tarvel::test::DialogDriver;
using tarvel::test::MessageBoxAnswer;

namespace {

// The same control id serves the editor, the category name dialog and the read-only text view, and
// also an editor opened from an option page.
HWND EditOf(HWND dialog)
{
    return GetDlgItem(dialog, 2000);
}

// Replaces the whole text at once, without character messages. The step keeps only the pointer, so
// the text must live until the script has run; callers pass literals.
DialogDriver::Step Type(const wchar_t* text)
{
    return [text](HWND dialog) {
        SetWindowTextW(EditOf(dialog), text);
        return true;
    };
}

// Reads at most 511 characters; a longer text comes back cut.
std::wstring TextOf(HWND edit)
{
    wchar_t buffer[512] = {};
    GetWindowTextW(edit, buffer, 512);
    return buffer;
}

// Looks the item up by command, not by position. The call fails when the menu has no such command,
// and that failure is the answer.
bool HasItem(HMENU menu, UINT id)
{
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID;
    return GetMenuItemInfoW(menu, id, FALSE, &info) != FALSE;
}

// Nonzero means greyed. For a command that is not in the menu GetMenuState returns all bits set,
// which also reads as greyed, so presence has to be checked with HasItem.
UINT StateOf(HMENU menu, UINT id)
{
    return GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED;
}

} // namespace

TEST(TextEditorDialog, ConfirmedTextComesBackTrimmed)
{
    TextEditorDialog editor;
    DialogDriver driver;
    // The text ends in a blank, a tab and another blank, and all three are trimmed before it is
    // handed back.
    driver.Idle().Then(Type(L"Lunch with Anna \t ")).Command(kCmdDialogOk);
    RefString text(L"Lunch");
    EXPECT_EQ(1, editor.Show(nullptr, text, L"Subject", FALSE, FALSE, 0));
    EXPECT_STREQ(L"Lunch with Anna", text);
}

TEST(TextEditorDialog, UnchangedOrCancelledLeavesTheText)
{
    {
        TextEditorDialog editor;
        DialogDriver driver;
        driver.Idle().Command(kCmdDialogOk);
        // The two trailing blanks show that an unchanged text is not trimmed either: OK returns 0
        // and the string keeps them.
        RefString text(L"Lunch  ");
        EXPECT_EQ(0, editor.Show(nullptr, text, L"Subject", FALSE, FALSE, 0));
        EXPECT_STREQ(L"Lunch  ", text);
    }
    {
        TextEditorDialog editor;
        DialogDriver driver;
        driver.Idle().Then(Type(L"Other")).Command(kCmdDialogCancel);
        RefString text(L"Lunch");
        EXPECT_EQ(0, editor.Show(nullptr, text, L"Subject", FALSE, FALSE, 0));
        EXPECT_STREQ(L"Lunch", text);
    }
}

TEST(TextEditorDialog, CaretAtTheEndOfShortTextsOnly)
{
    std::wstring longText(300, L'x');
    // Three characters lie below the 255 used here as the border, 300 above it.
    for (const std::wstring& start : {std::wstring(L"abc"), longText}) {
        TextEditorDialog editor;
        DialogDriver driver;
        // Neither start text puts the caret at 99, so a selection that was never read cannot pass
        // for the expected 3.
        DWORD from = 99, to = 99;
        driver.Idle().Check([&](HWND d) {
            SendMessageW(EditOf(d), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                         reinterpret_cast<LPARAM>(&to));
        });
        driver.Command(kCmdDialogCancel);
        RefString text(start.c_str());
        editor.Show(nullptr, text, L"Notes", TRUE, FALSE, 0);
        if (start.size() < 255) {
            EXPECT_EQ(3u, from);
            EXPECT_EQ(3u, to);
        } else {
            // For a long text only this much is required: the selection does not start at the end.
            EXPECT_NE(300u, from);
        }
    }
}

TEST(TextEditorDialog, BackDeletesInsteadOfClosing)
{
    TextEditorDialog editor;
    DialogDriver driver;
    bool open = false;
    // The idle steps give the dialog time to close if the back key were to close it. Only then is
    // the window looked at, and the cancel that follows is what ends Show with 0.
    driver.Idle().BackKey().Idle(2).Check([&](HWND d) { open = IsWindow(d) != FALSE; });
    driver.Command(kCmdDialogCancel);
    RefString text(L"abc");
    EXPECT_EQ(0, editor.Show(nullptr, text, L"Subject", FALSE, FALSE, 0));
    EXPECT_TRUE(open);
}

TEST(TextEditorDialog, NumbersOnlyStopsAtTheLimit)
{
    TextEditorDialog editor;
    DialogDriver driver;
    driver.Idle();
    // The characters arrive singly, because a text set as a whole would bypass the handling of
    // typed input. The letter is refused without using up room, so 1, 2 and 3 fill the limit and 4
    // and 5 are dropped.
    for (wchar_t c : std::wstring(L"12a345"))
        driver.Char(c);
    driver.Idle().Command(kCmdDialogOk);
    RefString text(L"");
    EXPECT_EQ(1, editor.Show(nullptr, text, L"Digits", FALSE, TRUE, 3));
    EXPECT_STREQ(L"123", text);
}

TEST(TextEditorDialog, InsertsDateAndTimeWithABlank)
{
    TextEditorDialog editor;
    DialogDriver driver;
    driver.Idle().Command(kCmdInsertDateTime).Idle().Command(kCmdDialogOk);
    RefString text(L"");
    // The inserted text counts as a change against the empty start, hence 1. The blank found below
    // lies inside the text, between date and time.
    EXPECT_EQ(1, editor.Show(nullptr, text, L"Notes", TRUE, FALSE, 0));
    // The trailing blank is trimmed on the way out; a date and a time remain.
    EXPECT_NE(nullptr, wcschr(text, L' '));
    EXPECT_NE(nullptr, wcschr(text, L':'));
}

TEST(TextEditorDialog, MenusByModeAndEdition)
{
    // The insert commands depend on numbersOnly alone. Cut and copy appear when either pocketPc or
    // tapHold is set and are absent when both are off. Paste and clear all are there in each case.
    struct Case {
        bool numbersOnly, pocketPc, tapHold;
        bool insert, cutCopy;
    } cases[] = {
        {false, true, false, true, true},
        {true, true, false, false, true},
        {false, false, false, true, false},
        {true, false, true, false, true},
    };
    for (const Case& c : cases) {
        HMENU menu = CreatePopupMenu();
        AppendEditMenuItems(menu, c.numbersOnly, c.pocketPc, c.tapHold);
        EXPECT_EQ(c.insert, HasItem(menu, kCmdInsertDateTime));
        EXPECT_EQ(c.insert, HasItem(menu, kCmdInsertContact));
        EXPECT_EQ(c.insert, HasItem(menu, kCmdInsertContactValue));
        EXPECT_EQ(c.cutCopy, HasItem(menu, kCmdEditCut));
        EXPECT_EQ(c.cutCopy, HasItem(menu, kCmdEditCopy));
        EXPECT_EQ(c.cutCopy, HasItem(menu, kCmdEditCutSelection));
        EXPECT_TRUE(HasItem(menu, kCmdEditPaste));
        EXPECT_TRUE(HasItem(menu, kCmdEditClearAll));
        DestroyMenu(menu);
    }
}

TEST(TextEditorDialog, MenuStateFollowsSelectionTextAndClipboard)
{
    // A bare edit control is enough here, since the state is worked out from the menu and the edit
    // alone.
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(nullptr, edit);
    // What other programs left on the clipboard would enable paste, so it is emptied first. With
    // no text, no selection and nothing to paste, all five commands are grey.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    HMENU menu = CreatePopupMenu();
    AppendEditMenuItems(menu, false, true, true);
    UpdateEditMenuState(menu, edit);
    EXPECT_TRUE(StateOf(menu, kCmdEditPaste));
    EXPECT_TRUE(StateOf(menu, kCmdEditCut));
    EXPECT_TRUE(StateOf(menu, kCmdEditCopy));
    EXPECT_TRUE(StateOf(menu, kCmdEditCutSelection));
    EXPECT_TRUE(StateOf(menu, kCmdEditClearAll));

    SetWindowTextW(edit, L"hello");
    // Selecting "he" enables cut, and copying it puts text on the clipboard, which enables paste.
    // The state is not live: it has to be updated again after the change.
    SendMessageW(edit, EM_SETSEL, 0, 2);
    SendMessageW(edit, WM_COPY, 0, 0);
    UpdateEditMenuState(menu, edit);
    EXPECT_FALSE(StateOf(menu, kCmdEditPaste));
    EXPECT_FALSE(StateOf(menu, kCmdEditCut));
    EXPECT_FALSE(StateOf(menu, kCmdEditClearAll));
    DestroyMenu(menu);
    DestroyWindow(edit);
}

TEST(TextEditorDialog, TapHoldFromAnotherWindowIsIgnored)
{
    TextEditorDialog editor;
    DialogDriver driver;
    LRESULT answer = 0;
    driver.Idle().Check([&](HWND d) {
        // The message names the dialog itself as its source instead of the edit. It is handed to
        // OnMessage inside the script because the dialog has to be open; the answer 1 must come
        // from there, as the variable starts at 0.
        answer = editor.OnMessage(d, WM_EDIT_TAPHOLD, reinterpret_cast<WPARAM>(d), 0);
    });
    driver.Command(kCmdDialogCancel);
    RefString text(L"");
    editor.Show(nullptr, text, L"Subject", FALSE, FALSE, 0);
    EXPECT_EQ(1, answer);
}

TEST(CategoryNameDialog, RefusesSemicolonsAndCommas)
{
    // Answers the warnings with OK, so that the script is not held up by a message box.
    MessageBoxAnswer box(IDOK);
    CategoryNameDialog dialog;
    DialogDriver driver;
    bool open = false;
    driver.Idle().Then(Type(L"Home;Work")).Command(kCmdDialogOk).Idle();
    driver.Then(Type(L"Home,Work")).Command(kCmdDialogOk).Idle();
    // Both refused names must leave the dialog open; the third name is accepted without another
    // box, which keeps the count at 2.
    driver.Check([&](HWND d) { open = IsWindow(d) != FALSE; });
    driver.Then(Type(L"Holidays")).Command(kCmdDialogOk);
    RefString name(L"");
    EXPECT_EQ(1, dialog.Show(nullptr, name, L"New category"));
    EXPECT_TRUE(open);
    EXPECT_EQ(2, box.Count());
    // MB_OK is zero, so equality with the icon flag also means a box with just an OK button.
    EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), box.flags.at(0));
    EXPECT_STREQ(L"Holidays", name);
}

TEST(CTextViewDialog, ShowsTheTextReadOnly)
{
    CTextViewDialog view;
    // No driver exists yet, so these two calls have to return without opening a dialog that
    // nothing would close.
    EXPECT_EQ(0, view.Show(nullptr, nullptr, L"Help", 270));
    EXPECT_EQ(0, view.Show(nullptr, L"", L"Help", 270));
    DialogDriver driver;
    std::wstring shown;
    LONG style = 0;
    driver.Idle().Check([&](HWND d) {
        shown = TextOf(EditOf(d));
        style = GetWindowLongW(EditOf(d), GWL_STYLE);
    });
    driver.Command(kCmdDialogCancel);
    EXPECT_EQ(1, view.Show(nullptr, L"Line one\r\nLine two", L"Help", 270));
    EXPECT_EQ(L"Line one\r\nLine two", shown);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & ES_MULTILINE);
}

TEST(MakeRefStringFromAnsi, WidensEachByte)
{
    // A length of 1 takes one byte; 0 takes everything up to the terminator. A byte above 127
    // keeps its number as the character code: E9 becomes U+00E9.
    EXPECT_STREQ(L"[", MakeRefStringFromAnsi("[x", 1));
    EXPECT_STREQ(L"abc", MakeRefStringFromAnsi("abc", 0));
    EXPECT_STREQ(L"\u00e9", MakeRefStringFromAnsi("\xe9", 0));
}

namespace {

// The application's connection on a fresh device holding one contact.
class ContactDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable has to name the temporary directory before the logon, which is when the
        // connection is opened.
        SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str());
        ASSERT_TRUE(GetApp()->GetPimConnection().Logon(nullptr, false, nullptr, 0, nullptr));
        IContact* contact = GetApp()->GetPimConnection().CreateContact();
        ASSERT_NE(nullptr, contact);
        BSTR name = SysAllocString(L"Smith, Anna");
        contact->put_FileAs(name);
        SysFreeString(name);
        IItem* item = nullptr;
        // The number is written through a second interface of the same object, so the Save on the
        // contact stores it too. Both references are released here; later only the id is used.
        ASSERT_EQ(S_OK, contact->QueryInterface(__uuidof(IItem), reinterpret_cast<void**>(&item)));
        CEPROPVAL mobile = {};
        mobile.propid = PIMPR_MOBILE_TELEPHONE_NUMBER;
        mobile.val.lpwstr = const_cast<wchar_t*>(L"555 0100");
        item->SetProps(0, 1, &mobile);
        item->Release();
        ASSERT_EQ(S_OK, contact->Save());
        contact->get_Oid(&m_oid);
        contact->Release();
    }
    // The connection is closed while the device variable is still set. The directory itself is a
    // member and goes away after this.
    void TearDown() override
    {
        SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
        GetApp()->GetPimConnection().Logoff();
        SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr);
    }
    // Scripts the contact pickers: one answer for each picker opened, separated by semicolons and
    // used in order.
    void Answer(const std::wstring& answers)
    {
        SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", answers.c_str());
    }

    tarvel::test::TempDir m_device;
    CEOID m_oid = 0;
};

} // namespace

TEST_F(ContactDevice, InsertsTheChosenContactInBrackets)
{
    wchar_t oid[32];
    swprintf(oid, 32, L"%lu", static_cast<unsigned long>(m_oid));
    // The first command inserts the name, the second is cancelled and adds nothing, and the third
    // inserts the name followed by the number. The trailing blank is trimmed at the end.
    Answer(std::wstring(L"contact:") + oid + L";cancel;contact:" + oid + L":0096001F");
    TextEditorDialog editor;
    DialogDriver driver;
    driver.Idle().Then(Type(L"Call x")).Check([](HWND d) {
        // Selects the "x", so the inserted name replaces it instead of following it.
        SendMessageW(EditOf(d), EM_SETSEL, 5, 6);
    });
    driver.Command(kCmdInsertContact).Idle().Check([](HWND d) {
        // A start of -1 drops the selection, so the next insertion replaces nothing.
        SendMessageW(EditOf(d), EM_SETSEL, -1, -1);
    });
    driver.Command(kCmdInsertContact).Idle().Command(kCmdInsertContactValue).Idle();
    driver.Command(kCmdDialogOk);
    RefString text(L"");
    EXPECT_EQ(1, editor.Show(nullptr, text, L"Notes", TRUE, FALSE, 0));
    EXPECT_STREQ(L"Call [Smith, Anna] [Smith, Anna] 555 0100", text);
}

TEST(OptionRowMessage, TextRowsOpenTheEditor)
{
    class TextPage : public OptionPage {
    public:
        TextSetting name;
        TextSetting pin;
        int changes = 0;
        TextPage()
        {
            name.Define(nullptr, false, 1, L"", L"Name", L"Anna", false, true);
            pin.Define(nullptr, false, 2, L"", L"PIN", L"", false, true);
            // Digits only, at most four, which the editor has to respect when it is opened from
            // the row.
            pin.SetNumericOnly(true, 4);
        }
        INT_PTR Show(HWND owner) override
        {
            return DoModal(owner, GetModuleHandleW(nullptr), kDialogTemplateCaptioned, L"Texts",
                           TRUE, 0);
        }
        int AddRows(HWND, WPARAM, LPARAM) override
        {
            // The rows point at the page's own members, so an accepted text lands where the test
            // reads it. The array is filled first, then the list is built from it.
            AddOptionRow(m_rows, kRowOption, &name, 1, nullptr, nullptr, FALSE, FALSE);
            AddOptionRow(m_rows, kRowOption, &pin, 2, nullptr, nullptr, FALSE, FALSE);
            FillOptionList(&m_list, m_rows);
            return 1;
        }
        void OnRowChanged(int, DWORD) override { ++changes; }
    } page;
    DialogDriver driver;
    std::wstring shown;
    // Return opens the editor on top of the page. After WaitForNested the steps act on the editor,
    // and once that is closed they act on the page again.
    driver.Idle().Key(VK_RETURN).WaitForNested().Check([&](HWND d) { shown = TextOf(EditOf(d)); });
    driver.Then(Type(L"Bob")).Command(kCmdDialogOk).Idle(2);
    driver.Key(VK_DOWN).Key(VK_RETURN).WaitForNested();
    // Six digits are typed and the row's limit keeps four, 1234.
    for (wchar_t c : std::wstring(L"123456"))
        driver.Char(c);
    driver.Idle().Command(kCmdDialogOk).Idle(2).BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(L"Anna", shown);
    EXPECT_STREQ(L"Bob", page.name.GetText());
    EXPECT_STREQ(L"1234", page.pin.GetText());
    // One report for each of the two accepted edits.
    EXPECT_EQ(2, page.changes);
}

TEST(TextEditorDialog, TapAndHoldOpensTheEditMenu)
{
    for (BOOL numbersOnly : {FALSE, TRUE}) {
        TextEditorDialog editor;
        DialogDriver driver;
        bool sawMenu = false, insert = true, paste = false, pasteGreyed = false;
        driver.Idle().Then([](HWND d) {
            // Posted, not sent: the press may lead into the menu's own loop, and a sent message
            // would hold up the script until that loop ended. No release follows, so the press
            // counts as a hold.
            PostMessageW(EditOf(d), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            return true;
        });
        driver.Then([&](HWND) {
            // The menu is up once its window exists; the steps go on inside its loop.
            HWND menuWindow = FindWindowW(L"#32768", nullptr);
            // Returning false makes the step wait and be tried again, as the menu appears only
            // after the hold time.
            if (!menuWindow || !IsWindowVisible(menuWindow))
                return false;
            // The menu window is asked for its menu handle, so the items can be read with the same
            // helpers as a menu built by hand.
            auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
            sawMenu = menu != nullptr;
            insert = HasItem(menu, kCmdInsertDateTime);
            paste = HasItem(menu, kCmdEditPaste);
            pasteGreyed = StateOf(menu, kCmdEditPaste) != 0;
            // Without this the menu's loop would keep running and the dialog behind it could not
            // be cancelled.
            EndMenu();
            return true;
        });
        driver.Idle(2).Command(kCmdDialogCancel);
        // Written below the script but run before it, since the steps start only in Show. It makes
        // paste present yet grey.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        RefString text(L"abc");
        editor.Show(nullptr, text, L"Subject", FALSE, numbersOnly, 5);
        EXPECT_TRUE(sawMenu) << numbersOnly;
        EXPECT_EQ(!numbersOnly, insert) << numbersOnly;
        EXPECT_TRUE(paste) << numbersOnly;
        EXPECT_TRUE(pasteGreyed) << numbersOnly;
    }
}

TEST(TextEditorDialog, NoTapAndHoldMenuOnASmartphone)
{
    DeviceTraits saved = GetDeviceTraits();
    DeviceTraits phone = saved;
    // The traits are shared by the whole program, so they are changed before the dialog opens and
    // put back before the check.
    phone.touchScreen = false;
    SetDeviceTraits(phone);
    TextEditorDialog editor;
    DialogDriver driver;
    // Starts as true, so the test passes only if the step below really ran and found no menu.
    bool menuShown = true;
    driver.Idle().Then([](HWND d) {
        PostMessageW(EditOf(d), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        return true;
    });
    // A longer wait than elsewhere, to let a hold run its full time before concluding that no menu
    // comes.
    driver.Idle(25).Check([&](HWND) {
        HWND menuWindow = FindWindowW(L"#32768", nullptr);
        menuShown = menuWindow && IsWindowVisible(menuWindow);
    });
    driver.Command(kCmdDialogCancel);
    RefString text(L"abc");
    editor.Show(nullptr, text, L"Subject", FALSE, FALSE, 0);
    SetDeviceTraits(saved);
    EXPECT_FALSE(menuShown);
}
