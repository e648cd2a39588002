/*
 * Exercises contacts through their properties, their streams and the dialogs that show them.
 * AddContact fills the store for the tests that search, choose or open a stream. The dialogs are
 * driven in two ways: by a list of scripted answers, with no one at the screen, or by
 * ScriptedUser, which works the real windows from a timer while the call under test is blocked in
 * its dialog. Its steps store what they see in local variables, and the test checks these once the
 * dialog has closed.
 */
#include "tests/platform/pimstore/PoomFixture.h"

#include "platform/pimstore/store/OleDate.h"

#include <aygshell.h>
#include <deviceapi.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace tarvel::test;

class PoomContactsTest : public PoomTest {
protected:
    // Saves a contact with a name, an address and, if given, a picture, and returns its oid. The
    // address goes into the second e-mail field, so searches and choosers that looked at the first
    // field alone would miss it. The values point into the caller's strings, which must live until
    // SetProps returns.
    CEOID AddContact(const wchar_t* fileAs, const wchar_t* email, const std::string& picture = {})
    {
        auto item = Create<IItem>(olContactItem, IID_IItem);
        std::vector<CEPROPVAL> v(2);
        v[0].propid = PIMPR_FILEAS;
        v[0].val.lpwstr = const_cast<LPWSTR>(fileAs);
        v[1].propid = PIMPR_EMAIL2_ADDRESS;
        v[1].val.lpwstr = const_cast<LPWSTR>(email);
        if (!picture.empty()) {
            CEPROPVAL p{};
            p.propid = PIMPR_PICTURE;
            p.val.blob.dwCount = static_cast<DWORD>(picture.size());
            p.val.blob.lpb = reinterpret_cast<LPBYTE>(const_cast<char*>(picture.data()));
            v.push_back(p);
        }
        EXPECT_EQ(item->SetProps(0, static_cast<WORD>(v.size()), v.data()), S_OK);
        EXPECT_EQ(item->Save(), S_OK);
        CEOID oid = 0;
        item->get_Oid(&oid);
        return oid;
    }
};

TEST_F(PoomContactsTest, FindsAContactByFileAsNameOrEmailAddress)
{
    AddContact(L"Adams, Zoe", L"zoe@example.com");
    CEOID jane = AddContact(L"Doe, Jane", L"Jane.Doe@Example.com");
    struct Case {
        const wchar_t* name;
        DWORD flags;
        CEPROPID matched; // 0: not found
    };
    // Matching ignores case but wants the whole text, so "Doe" does not find "Doe, Jane". The
    // flags decide which field is searched: an address looked up as a name finds nothing.
    const Case cases[] = {
        {L"doe, jane", FMCF_FINDFILEAS, PIMPR_FILEAS},
        {L"jane.doe@example.com", FMCF_FINDEMAIL, PIMPR_EMAIL2_ADDRESS},
        {L"jane.doe@example.com", FMCF_FINDFILEAS, 0},
        {L"Doe", FMCF_FINDFILEAS, 0},
    };
    auto base = Query<IPOutlookApp>(app.Get(), IID_IPOutlookApp);
    for (const Case& c : cases) {
        // The pointer starts as 1, so the check for null shows that a failed search clears it.
        IItem* item = reinterpret_cast<IItem*>(1);
        CEPROPID matched = 0;
        HRESULT hr = FindMatchingContact(base.Get(), c.name, c.flags, &item, &matched);
        if (!c.matched) {
            EXPECT_TRUE(FAILED(hr)) << c.flags;
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        ComPtr<IItem> owned(item);
        EXPECT_EQ(matched, c.matched);
        // The preview reads the oid and the matched property in one request.
        CEPROPID tags[] = {PIMPR_OID, matched};
        ULONG size = 0;
        ASSERT_EQ(item->GetProps(tags, 0, 2, nullptr, &size, nullptr),
                  HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buffer(size + 32);
        CEPROPVAL* v = reinterpret_cast<CEPROPVAL*>(buffer.data());
        ASSERT_EQ(item->GetProps(tags, 0, 2, &v, &size, nullptr), S_OK);
        EXPECT_EQ(v[0].val.ulVal, jane);
    }
}

TEST_F(PoomContactsTest, TheChooserAndTheEditorTakeScriptedAnswers)
{
    AddContact(L"Adams, Zoe", L"zoe@example.com");
    CEOID jane = AddContact(L"Doe, Jane", L"jane@example.com");
    wchar_t script[96];
    // Answers are split by semicolons and used up in order, one per dialog: a cancelled chooser, a
    // chosen contact, an editor closed with two fields filled in, and a cancelled editor. Within
    // an answer the fields are split by "|", so a value may hold a comma. Changing the order of
    // the calls below means changing this list too.
    swprintf(script, 96, L"cancel;contact:0x%08lX;ok:0080001F=Roe, Richard|0082001F=Richard;cancel",
             static_cast<unsigned long>(jane));
    PimDialogAnswers answers(script);

    const CEPROPID email = PIMPR_ALL_EMAIL;
    CHOOSECONTACT chooser{};
    chooser.cbSize = sizeof(chooser);
    chooser.dwFlags =
        CCF_RETURNCONTACTNAME | CCF_RETURNPROPERTYVALUE | CCF_HIDENEW | CCF_CHOOSEPROPERTYONLY;
    chooser.rgpropidRequiredProperties = &email;
    chooser.cRequiredProperties = 1;
    EXPECT_EQ(ChooseContact(&chooser), S_FALSE);
    ASSERT_EQ(ChooseContact(&chooser), S_OK);
    EXPECT_EQ(chooser.oidContactID, jane);
    // The request names e-mail addresses in general, and the answer names the field that held one.
    EXPECT_EQ(chooser.propidSelected, static_cast<CEPROPID>(PIMPR_EMAIL2_ADDRESS));
    EXPECT_STREQ(chooser.bstrContactName, L"Doe, Jane");
    EXPECT_STREQ(chooser.bstrPropertyValueSelected, L"jane@example.com");
    SysFreeString(chooser.bstrContactName);
    SysFreeString(chooser.bstrPropertyValueSelected);
    chooser.cbSize = 52; // the device's size; here the record holds pointers
    // A wrong size is refused before an answer is taken from the script; otherwise the editor
    // below would not get its "ok".
    EXPECT_EQ(ChooseContact(&chooser), E_INVALIDARG);

    auto contact = Create<IItem>(olContactItem, IID_IItem);
    ASSERT_EQ(contact->Edit(nullptr), S_OK);
    ASSERT_EQ(contact->Save(), S_OK);
    CEOID oid = 0;
    contact->get_Oid(&oid);
    Bstr fileAs;
    Open<IContact>(oid, IID_IContact)->get_FileAs(fileAs.Out());
    EXPECT_EQ(fileAs.Text(), L"Roe, Richard");
    EXPECT_EQ(contact->Edit(nullptr), S_FALSE);
}

TEST_F(PoomContactsTest, PicturesAndNotesOpenAsStreams)
{
    const std::string picture("BM\x01\x02\x03\0\x05 picture bytes", 23);
    CEOID oid = AddContact(L"Pic, Ture", L"p@example.com", picture);
    IItem* item = nullptr;
    ASSERT_EQ(app->GetItemFromOidEx(oid, 0, &item), S_OK);
    ComPtr<IItem> owned(item);
    IStream* stream = nullptr;
    ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream), S_OK);
    ComPtr<IStream> s(stream);
    LARGE_INTEGER zero{};
    ULARGE_INTEGER size{};
    ASSERT_EQ(s->Seek(zero, STREAM_SEEK_END, &size), S_OK);
    EXPECT_EQ(size.QuadPart, picture.size());
    // Asking for the size has left the position at the end, so it goes back to the start before
    // the read.
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::string read(picture.size(), '\0');
    ULONG n = 0;
    ASSERT_EQ(s->Read(read.data(), static_cast<ULONG>(read.size()), &n), S_OK);
    EXPECT_EQ(read, picture);

    IStream* none = reinterpret_cast<IStream*>(1);
    EXPECT_TRUE(FAILED(item->OpenProperty(PIMPR_BODY_BINARY, GENERIC_READ, &none))); // no notes yet
    EXPECT_EQ(none, nullptr);
    auto contact = Query<IContact>(item, IID_IContact);
    contact->put_Body(Bstr(L"Call after five"));
    // The new text has not been saved, so the stream has to come from the item in hand and not
    // from the store.
    ASSERT_EQ(item->OpenProperty(PIMPR_BODY_BINARY, GENERIC_READ, &stream), S_OK);
    ComPtr<IStream> notes(stream);
    ASSERT_EQ(notes->Seek(zero, STREAM_SEEK_END, &size), S_OK);
    // The 15 characters take 30 bytes at two bytes each, so the stream holds more than the bare
    // text.
    EXPECT_GT(size.QuadPart, 30u); // the notes stream of a text grows with it
    // An empty text counts as no notes, and the property fails to open just as it did before any
    // were set.
    contact->put_Body(Bstr(L""));
    EXPECT_TRUE(FAILED(item->OpenProperty(PIMPR_BODY_BINARY, GENERIC_READ, &none)));
}

HWND FindShown(HWND owner, const wchar_t* windowClass)
{
    return FindShownOwned(owner, windowClass, GetCurrentThreadId());
}

// Plays the user from a timer on the dialog's own thread: each step runs
// once its window is there.
class ScriptedUser {
public:
    explicit ScriptedUser(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps))
    {
        // A timer without a window passes nothing to its callback that could lead to this object,
        // so a static pointer does. It is set before the timer starts, and just one such user can
        // exist at a time. The ticks arrive because the dialog's own message loop dispatches them.
        g_user = this;
        m_timer = SetTimer(nullptr, 0, 25, [](HWND, UINT, UINT_PTR, DWORD) { g_user->Tick(); });
    }
    ~ScriptedUser()
    {
        KillTimer(nullptr, m_timer);
        g_user = nullptr;
    }
    // True once the last step has succeeded. Giving up sets the position one past the end, so that
    // case stays false.
    bool Done() const { return m_next == m_steps.size(); }

private:
    void Tick()
    {
        // At most one step runs per tick, and a step that returns false is tried again at the
        // next. Steps must not open a dialog themselves: its loop would deliver further ticks and
        // run the same step again before m_next has moved on.
        if (m_next < m_steps.size() && m_steps[m_next]()) {
            ++m_next;
            m_idle = 0;
        } else if (m_next < m_steps.size() && ++m_idle > kPatience) {
            // A step whose window never came: the dialogs are cancelled, so
            // that the test fails instead of waiting for ever.
            m_next = m_steps.size() + 1;
            // Several dialogs can be open on top of each other, such as a form over a card, so it
            // looks up to four times.
            for (int i = 0; i < 4; ++i)
                if (HWND dialog = FindShown(nullptr, L"#32770"))
                    EndDialog(dialog, IDCANCEL);
        }
    }
    // At 25 milliseconds a tick this is about 20 seconds, counted anew for each step.
    static constexpr int kPatience = 800; // ticks
    static inline ScriptedUser* g_user = nullptr;
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    int m_idle = 0;
    UINT_PTR m_timer = 0;
};

std::wstring WindowText(HWND window)
{
    // The extra character makes room for the terminating zero, and the second line cuts the text
    // to what was really copied.
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

std::string Narrowed(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

void PressKey(HWND window, UINT key)
{
    // The keys are posted, not sent, so the step returns before the dialog acts on them. The
    // number in the key-up message says what a real one says: repeated once, was down, now
    // released.
    PostMessageW(window, WM_KEYDOWN, key, 0);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

TEST_F(PoomContactsTest, WithoutAScriptTheEditorIsAFormOfTheDevice)
{
    auto contact = Create<IItem>(olContactItem, IID_IItem);
    // The user types a first name and presses Done.
    HWND form = nullptr;
    ScriptedUser user({[&] {
        // Until the form is on the screen the step returns false and is tried again.
        form = FindShown(nullptr, L"#32770");
        if (!form)
            return false;
        SetWindowTextW(FindWindowExW(form, nullptr, L"Edit", nullptr), L"Typed");
        PostMessageW(form, WM_COMMAND, IDOK, 0);
        return true;
    }});
    EXPECT_EQ(contact->Edit(nullptr), S_OK);
    EXPECT_TRUE(user.Done());
    CEPROPID tag = PIMPR_FIRST_NAME;
    CEPROPVAL* v = nullptr;
    ULONG size = 0;
    // With no buffer given and reallocation allowed, the call allocates the values on the process
    // heap, and the test has to free them.
    ASSERT_EQ(contact->GetProps(&tag, CEDB_ALLOWREALLOC, 1, &v, &size, nullptr), S_OK);
    EXPECT_STREQ(v->val.lpwstr, L"Typed");
    HeapFree(GetProcessHeap(), 0, v);
}

// The card of a contact with every field: each field on the card, the card
// in the work area above its soft keys, scrolling to its last field; the
// left soft key edits the contact and the card shows the change, which is
// saved; Back closes the card.
TEST_F(PoomContactsTest, TheCardShowsEveryFieldScrollsAndEditsTheContact)
{
    auto item = Create<IItem>(olContactItem, IID_IItem);
    const std::pair<CEPROPID, const wchar_t*> texts[] = {
        {PIMPR_FIRST_NAME, L"John"},
        {PIMPR_LAST_NAME, L"Smith"},
        {PIMPR_JOB_TITLE, L"Engineer"},
        {PIMPR_COMPANY_NAME, L"Fabrikam"},
        {PIMPR_MOBILE_TELEPHONE_NUMBER, L"(555) 010-1063"},
        {PIMPR_BUSINESS_TELEPHONE_NUMBER, L"(555) 020-1009"},
        {PIMPR_HOME_TELEPHONE_NUMBER, L"(555) 030-1009"},
        {PIMPR_EMAIL1_ADDRESS, L"John.Smith@example.com"},
        {PIMPR_EMAIL2_ADDRESS, L"john@home.example.net"},
        {PIMPR_WEB_PAGE, L"http://www.example.com/~John"},
        {PIMPR_BUSINESS_ADDRESS_STREET, L"109 Market Street"},
        {PIMPR_BUSINESS_ADDRESS_CITY, L"Riverton"},
        {PIMPR_BUSINESS_ADDRESS_POSTAL_CODE, L"1109"},
        {PIMPR_HOME_ADDRESS_STREET, L"109 Elm Road"},
        {PIMPR_CATEGORIES, L"Work"},
    };
    std::vector<CEPROPVAL> v;
    for (const auto& [tag, text] : texts) {
        CEPROPVAL p{};
        p.propid = tag;
        p.val.lpwstr = const_cast<LPWSTR>(text);
        v.push_back(p);
    }
    CEPROPVAL birthday{};
    birthday.propid = PIMPR_BIRTHDAY;
    birthday.val.filetime = tarvel::pimstore::DateToFileTime(OleDate(1969, 10, 18));
    v.push_back(birthday);
    ASSERT_EQ(item->SetProps(0, static_cast<WORD>(v.size()), v.data()), S_OK);
    Query<IContact>(item.Get(), IID_IContact)->put_Body(Bstr(L"Met at the spring fair."));
    ASSERT_EQ(item->Save(), S_OK);

    HWND card = nullptr, body = nullptr, bar = nullptr, form = nullptr;
    RECT cardRect{}, barRect{};
    bool formHadBar = false;
    std::wstring before, after;
    SCROLLINFO scrolled{};
    scrolled.cbSize = sizeof scrolled;
    scrolled.fMask = SIF_ALL;
    ScriptedUser user({
        [&] {
            card = FindShown(nullptr, L"#32770");
            body = card ? FindWindowExW(card, nullptr, L"Tarvel.ItemCard", nullptr) : nullptr;
            bar = card ? SHFindMenuBar(card) : nullptr;
            if (!body || !bar)
                return false;
            // The text is read before anything is changed, and the End key comes last. A timer
            // message waits until posted messages are handled, so the next step finds the card
            // already scrolled.
            before = WindowText(body);
            GetWindowRect(card, &cardRect);
            GetWindowRect(bar, &barRect);
            PressKey(body, VK_END);
            return true;
        },
        [&] {
            GetScrollInfo(body, SB_VERT, &scrolled);
            PressKey(body, VK_F1);
            return true;
        },
        [&] {
            // The form is looked for as a window owned by the card, since the card has the same
            // dialog class and would be found otherwise.
            form = FindShown(card, L"#32770");
            if (!form)
                return false;
            formHadBar = SHFindMenuBar(form) != nullptr;
            SetWindowTextW(FindWindowExW(form, nullptr, L"Edit", nullptr), L"Jon");
            PressKey(FindWindowExW(form, nullptr, L"Edit", nullptr), VK_F1);
            return true;
        },
        [&] {
            // The card's text is read once the form is gone; earlier it could still show the old
            // name.
            if (IsWindow(form))
                return false;
            after = WindowText(body);
            PressKey(body, VK_ESCAPE);
            return true;
        },
    });
    EXPECT_EQ(item->Display(nullptr), S_OK);
    // If a step never succeeded, the values below were not all collected, so the test stops here.
    ASSERT_TRUE(user.Done());

    for (const wchar_t* shown :
         {L"John Smith\nEngineer\nFabrikam", L"Mobile: (555) 010-1063", L"Work: (555) 020-1009",
          L"Home: (555) 030-1009", L"E-mail: John.Smith@example.com",
          L"E-mail 2: john@home.example.net", L"Web page: http://www.example.com/~John",
          L"Work address: 109 Market Street\nRiverton 1109", L"Home address: 109 Elm Road",
          L"Birthday: 10/18/1969", L"Categories: Work", L"Notes: Met at the spring fair."})
        EXPECT_NE(before.find(shown), std::wstring::npos) << Narrowed(before);
    EXPECT_GT(scrolled.nPos, 0) << "the fields do not fit the screen";
    // A scroll range includes its last value, so the furthest position is nMax - nPage + 1. With
    // nMax 499 and nPage 200 that is 300, and 300 + 200 equals 499 + 1.
    EXPECT_EQ(scrolled.nPos + static_cast<int>(scrolled.nPage), scrolled.nMax + 1);
    RECT work{};
    DeviceSystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(cardRect.top, work.top);
    EXPECT_EQ(cardRect.left, work.left);
    EXPECT_EQ(cardRect.right, work.right);
    EXPECT_EQ(cardRect.bottom, barRect.top) << "the card ends where its soft keys begin";
    EXPECT_TRUE(formHadBar);

    // Position 0 means that the card begins with the name, and now with the changed one.
    EXPECT_EQ(after.find(L"Jon Smith"), 0u) << Narrowed(after);
    CEOID oid = 0;
    item->get_Oid(&oid);
    Bstr fileAs;
    // The contact is read from the store, and the test has not called Save since the card was
    // shown, so the card did. The file-as name was never set either: it follows from the first and
    // last name, and changed along with them.
    Open<IContact>(oid, IID_IContact)->get_FileAs(fileAs.Out());
    EXPECT_EQ(fileAs.Text(), L"Smith, Jon");
}
