/*
 * Checks phone calls and shell opens by their return values and by what the phone and the mail
 * outbox recorded afterwards, so that a refused request can be told from one that was carried out.
 */
#include <gtest/gtest.h>

#include <deviceprofile.h>

#include <string>
#include <vector>

#include "integration/Launchers.h"
#include "platform/cemapi/Outbox.h"
#include "platform/phone/PhoneService.h"
#include "tests/platform/DeviceFolderScope.h"

using tarvel::test::DeviceFolderScope;

namespace {

// The result keeps the pointer and not a copy, so the number must outlive it, as the literals here
// do.
PHONEMAKECALLINFO CallTo(const wchar_t* number)
{
    PHONEMAKECALLINFO info{};
    info.cbSize = sizeof info;
    info.dwFlags = PMCF_DEFAULT;
    info.pszDestAddress = number;
    return info;
}

// Leaves out requests that were recorded but not placed, so a declined call does not pass for a
// made one.
std::vector<std::wstring> PlacedCalls()
{
    std::vector<tarvel::phone::CallRequest> requests;
    tarvel::phone::ReadCallRequests(requests);
    std::vector<std::wstring> placed;
    for (const auto& request : requests)
        if (request.placed)
            placed.push_back(request.destination);
    return placed;
}

TEST(Launchers, PhoneCallsGoThroughThePhoneLibraryOnlyWhereThereIsOne)
{
    DeviceFolderScope device;
    ASSERT_TRUE(device.WriteProfile("Phone.CallPrompt=yes\n"));
    PHONEMAKECALLINFO call = CallTo(L"+49 (30) 1234567");
    EXPECT_TRUE(MakePhoneCall(&call));
    PHONEMAKECALLINFO empty = CallTo(L"");
    EXPECT_FALSE(MakePhoneCall(&empty)); // the phone refuses it: a failure, not a call

    ASSERT_TRUE(device.WriteProfile("Phone.CallPrompt=no\n"));
    PHONEMAKECALLINFO declined = CallTo(L"555 0100");
    // CallTo asks for a call without a prompt. This flag makes the phone ask, and the profile
    // answers no.
    declined.dwFlags = PMCF_PROMPTBEFORECALLING;
    EXPECT_FALSE(MakePhoneCall(&declined));

    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Phone=no\n"));
    PHONEMAKECALLINFO noPhone = CallTo(L"555 0199");
    EXPECT_FALSE(MakePhoneCall(&noPhone));
    LoadDeviceProfileFromText(L"");

    // Four attempts leave one placed call.
    EXPECT_EQ(PlacedCalls(), std::vector<std::wstring>{L"+49 (30) 1234567"});
}

TEST(Launchers, ShellOpenHandsMailAddressesToTheShellAndReportsWhatItCannotOpen)
{
    DeviceFolderScope device;
    EXPECT_TRUE(ShellOpen(L"mailto:ann@example.com?subject=Lunch"));
    EXPECT_FALSE(ShellOpen(L"\\My Documents\\notes.xyz")); // nothing is associated with it
    EXPECT_FALSE(ShellOpen(L""));
    EXPECT_FALSE(ShellOpen(nullptr));

    std::vector<tarvel::cemapi::OutboxMessage> outbox;
    ASSERT_TRUE(tarvel::cemapi::ReadOutbox(outbox));
    // Of the four opens only the mail address leaves a message.
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].subject, L"Lunch");
}

} // namespace
