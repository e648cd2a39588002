/*
 * Loads phone.dll and uses its exported functions as a client program would. The fixture looks the
 * functions up for each test, and its device folder holds the files behind them: the call log and
 * profile the tests write, and the requests that calls leave behind. A log is used in the order
 * open, get until no entry is left, close. Recorded requests are read back through
 * ReadCallRequests rather than through the library.
 */
#include "platform/devicefiles/RecordFile.h"
#include "platform/phone/PhoneService.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

#include <phone.h>

#include <atomic>
#include <thread>

using tarvel::test::DeviceFolderScope;

namespace {

// The phone library as a program sees it: loaded by name, found by export.
class PhoneLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibraryW(L"phone.dll");
        ASSERT_NE(m_module, nullptr);
        Find(open, "PhoneOpenCallLog");
        Find(get, "PhoneGetCallLogEntry");
        Find(close, "PhoneCloseCallLog");
        Find(call, "PhoneMakeCall");
        // A missing export stops the test here, before its body could call a null pointer.
        ASSERT_TRUE(open && get && close && call);
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
    }

    // As a member, the folder exists before SetUp loads the library and goes away after TearDown
    // has freed it.
    DeviceFolderScope device;
    PFN_PhoneOpenCallLog open = nullptr;
    PFN_PhoneGetCallLogEntry get = nullptr;
    PFN_PhoneCloseCallLog close = nullptr;
    PFN_PhoneMakeCall call = nullptr;

private:
    // A name that is not exported leaves the pointer null, which SetUp checks for all four
    // together.
    template <typename Function> void Find(Function& function, const char* name)
    {
        function =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

    HMODULE m_module = nullptr;
};

// Texts in an entry belong to the caller and are freed with LocalFree, which returns null on
// success. A null text becomes "(none)", so it cannot be mistaken for an empty one.
std::wstring TakeText(LPWSTR text)
{
    if (!text)
        return L"(none)";
    std::wstring copy = text;
    EXPECT_EQ(LocalFree(text), nullptr);
    return copy;
}

} // namespace

TEST_F(PhoneLibrary, CallLogRoundTripNewestFirstWithCallerFreedTexts)
{
    // The calls stand in the order 15, 16, 14 January, neither oldest nor newest first, so the
    // expected order can only come from sorting.
    ASSERT_TRUE(tarvel::test::WriteBytes(
        device / L"calllog.txt",
        "# seeded\n"
        "2008-01-15 08:00\t2008-01-15 08:00\tmissed\t\t\t555 0100\n"
        "2008-01-16 09:05\t2008-01-16 09:07:30\tincoming\tconnected\t\t555 0199\tJones, Ann\tw\n"
        "2008-01-14 18:00\t2008-01-14 18:01\toutgoing\t\tblocked\n"));
    HANDLE log = nullptr;
    ASSERT_EQ(open(&log), S_OK);

    std::vector<std::wstring> seen;
    CALLLOGENTRY entry{};
    // The library checks the size of the structure, so it has to be set before the first call.
    entry.cbSize = sizeof entry;
    // One entry is reused for all calls; its texts are copied and freed in each round before the
    // next call overwrites the pointers.
    while (get(log, &entry) == S_OK) {
        EXPECT_EQ(entry.cbSize, sizeof entry);
        std::wstring line = tarvel::devfiles::FormatUtcTime(entry.ftStartTime);
        line += L" " + std::to_wstring(entry.iom) + L" " + std::to_wstring(entry.fOutgoing) +
                std::to_wstring(entry.fConnected) + L" " + std::to_wstring(entry.cidt);
        line += L" " + TakeText(entry.pszNumber) + L"|" + TakeText(entry.pszName) + L"|" +
                TakeText(entry.pszNameType) + L"|" + TakeText(entry.pszNote);
        seen.push_back(line);
    }
    EXPECT_EQ(get(log, &entry), HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(close(log), S_OK);

    // After the time come direction, the outgoing and connected bits, and caller id. "1 01 2" is
    // incoming, not outgoing but connected, with a number available. The last call reads "2 10 1":
    // its flags field is empty, yet the outgoing direction sets the outgoing bit.
    const std::vector<std::wstring> expected = {
        L"2008-01-16 09:05:00 1 01 2 555 0199|Jones, Ann|w|(none)",
        L"2008-01-15 08:00:00 0 00 2 555 0100|(none)|(none)|(none)",
        L"2008-01-14 18:00:00 2 10 1 (none)|(none)|(none)|(none)",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(PhoneLibrary, BadHandlesRecordsAndLogsFailWithoutCrashing)
{
    HANDLE log = nullptr;
    ASSERT_EQ(open(&log), S_OK) << "a missing log is an empty one";
    CALLLOGENTRY entry{};
    entry.cbSize = sizeof entry;
    EXPECT_EQ(get(log, &entry), HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS));
    // The log is empty, so the different error shows that the size is checked before the end of
    // the log is reported.
    entry.cbSize = 48;
    EXPECT_EQ(get(log, &entry), E_INVALIDARG);
    EXPECT_EQ(get(log, nullptr), E_POINTER);
    EXPECT_EQ(close(log), S_OK);
    EXPECT_EQ(close(log), E_HANDLE);
    // With the size right again, the errors below can come from the handle alone.
    entry.cbSize = sizeof entry;
    EXPECT_EQ(get(log, &entry), E_HANDLE);
    // This address was never given out by open, so the library must recognise that it is no log.
    EXPECT_EQ(get(reinterpret_cast<HANDLE>(&entry), &entry), E_HANDLE);
    EXPECT_EQ(open(nullptr), E_POINTER);

    ASSERT_TRUE(tarvel::test::WriteBytes(device / L"calllog.txt", "not a call\n"));
    // A failed open has to replace this marker with null.
    log = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(open(&log), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_EQ(log, nullptr);
}

TEST_F(PhoneLibrary, CallsAreRecordedAndAskFirstWhenFlagged)
{
    struct Case {
        const char* prompt;
        DWORD flags;
        const wchar_t* number;
        LONG result;
        bool asked, placed;
    };
    // The second case has a scripted "no" but no prompt flag, so the answer is not consulted and
    // the call is placed. The last one is refused with E_ABORT, and "NO" shows that letter case
    // does not matter.
    const Case cases[] = {
        {"", PMCF_DEFAULT, L"555 0100", 0, false, true},
        {"Phone.CallPrompt=no\n", PMCF_DEFAULT, L"555 0101", 0, false, true},
        {"Phone.CallPrompt=yes\n", PMCF_PROMPTBEFORECALLING, L"+1 (555) 0102", 0, true, true},
        {"Phone.CallPrompt=NO\n", PMCF_PROMPTBEFORECALLING, L"555 0103", E_ABORT, true, false},
    };
    for (const Case& c : cases) {
        // The library stays loaded across the cases, so each call has to pick up the answer
        // written just before it.
        ASSERT_TRUE(device.WriteProfile(c.prompt));
        PHONEMAKECALLINFO info{};
        info.cbSize = sizeof info;
        info.dwFlags = c.flags;
        info.pszDestAddress = c.number;
        // The tab must survive the file of requests, as must the punctuation in the numbers.
        info.pszCalledParty = L"Ann\tJones";
        EXPECT_EQ(call(&info), c.result) << c.number;
    }
    std::vector<tarvel::phone::CallRequest> requests;
    ASSERT_TRUE(tarvel::phone::ReadCallRequests(requests));
    // The declined call is recorded too, so the requests line up with the cases one to one.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].destination, cases[i].number);
        EXPECT_EQ(requests[i].flags, cases[i].flags);
        EXPECT_EQ(requests[i].calledParty, L"Ann\tJones");
        EXPECT_EQ(requests[i].asked, cases[i].asked);
        EXPECT_EQ(requests[i].placed, cases[i].placed);
    }
}

TEST_F(PhoneLibrary, RefusedRequestsRecordNothing)
{
    // The number is first null, then empty. Once it is valid, the size is made wrong, so each call
    // has a single reason to fail.
    PHONEMAKECALLINFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(call(&info), E_INVALIDARG);
    info.pszDestAddress = L"";
    EXPECT_EQ(call(&info), E_INVALIDARG);
    info.pszDestAddress = L"555";
    info.cbSize = 24;
    EXPECT_EQ(call(&info), E_INVALIDARG);
    EXPECT_EQ(call(nullptr), E_INVALIDARG);
    EXPECT_FALSE(tarvel::test::FileExists(device / L"calls.txt"));
}

TEST_F(PhoneLibrary, WithoutAScriptedAnswerTheUserIsAsked)
{
    // Answer the device's question as a user would, from another thread.
    std::atomic<bool> done{false};
    // The other thread writes this and the test reads it after join, so no lock is needed.
    std::wstring question;
    std::thread user([&] {
        const DWORD begin = GetTickCount();
        // The wait ends when the call has returned or the time is up, so join cannot hang if no
        // question appears.
        while (!done && GetTickCount() - begin < tarvel::test::kStateWaitMs) {
            HWND box = FindWindowW(L"#32770", L"Phone");
            if (box) {
                wchar_t text[256] = L"";
                // This control holds the question that is compared below.
                GetDlgItemTextW(box, 0xFFFF, text, 256);
                question = text;
                // Posting rather than sending lets this thread finish without waiting for the box
                // to handle the answer.
                PostMessageW(box, WM_COMMAND, IDYES, 0);
                return;
            }
            Sleep(10);
        }
    });
    PHONEMAKECALLINFO info{};
    info.cbSize = sizeof info;
    info.dwFlags = PMCF_PROMPTBEFORECALLING;
    info.pszDestAddress = L"555 0104";
    info.pszCalledParty = L"Ann Jones";
    // The call returns once the question is answered, which is why the answer has to come from
    // another thread.
    LONG result = call(&info);
    done = true;
    user.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(question, L"Call Ann Jones at 555 0104?");
}
