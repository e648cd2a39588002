#include "tests/platform/pimstore/PoomFixture.h"

#include <cstring>

using namespace tarvel::test;

class PoomContactsTest : public PoomTest {
protected:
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
    const Case cases[] = {
        {L"doe, jane", FMCF_FINDFILEAS, PIMPR_FILEAS},
        {L"jane.doe@example.com", FMCF_FINDEMAIL, PIMPR_EMAIL2_ADDRESS},
        {L"jane.doe@example.com", FMCF_FINDFILEAS, 0},
        {L"Doe", FMCF_FINDFILEAS, 0},
    };
    auto base = Query<IPOutlookApp>(app.Get(), IID_IPOutlookApp);
    for (const Case& c : cases) {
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
    EXPECT_EQ(chooser.propidSelected, static_cast<CEPROPID>(PIMPR_EMAIL2_ADDRESS));
    EXPECT_STREQ(chooser.bstrContactName, L"Doe, Jane");
    EXPECT_STREQ(chooser.bstrPropertyValueSelected, L"jane@example.com");
    SysFreeString(chooser.bstrContactName);
    SysFreeString(chooser.bstrPropertyValueSelected);
    chooser.cbSize = 52; // the device's size; here the record holds pointers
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
    ASSERT_EQ(item->OpenProperty(PIMPR_BODY_BINARY, GENERIC_READ, &stream), S_OK);
    ComPtr<IStream> notes(stream);
    ASSERT_EQ(notes->Seek(zero, STREAM_SEEK_END, &size), S_OK);
    EXPECT_GT(size.QuadPart, 30u); // the notes stream of a text grows with it
    contact->put_Body(Bstr(L""));
    EXPECT_TRUE(FAILED(item->OpenProperty(PIMPR_BODY_BINARY, GENERIC_READ, &none)));
}

TEST_F(PoomContactsTest, WithoutAScriptTheEditorIsADialogOfTheDevice)
{
    auto contact = Create<IItem>(olContactItem, IID_IItem);
    // Another thread plays the user: it types a name into the first field
    // and presses OK.
    HANDLE user = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD {
            for (int i = 0; i < 200; ++i) {
                HWND dialog = FindWindowW(L"#32770", L"Edit");
                if (dialog && IsWindowVisible(dialog)) {
                    SendMessageW(GetDlgItem(dialog, 100), WM_SETTEXT, 0,
                                 reinterpret_cast<LPARAM>(L"Typed, Name"));
                    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                    return 0;
                }
                Sleep(25);
            }
            return 1;
        },
        nullptr, 0, nullptr);
    EXPECT_EQ(contact->Edit(nullptr), S_OK);
    WaitForSingleObject(user, 10000);
    DWORD code = 1;
    GetExitCodeThread(user, &code);
    CloseHandle(user);
    EXPECT_EQ(code, 0u);
    CEPROPID tag = PIMPR_FILEAS;
    CEPROPVAL* v = nullptr;
    ULONG size = 0;
    ASSERT_EQ(contact->GetProps(&tag, CEDB_ALLOWREALLOC, 1, &v, &size, nullptr), S_OK);
    EXPECT_STREQ(v->val.lpwstr, L"Typed, Name");
    HeapFree(GetProcessHeap(), 0, v);
}
