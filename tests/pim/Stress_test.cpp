/*
 * Runs an appointment cache under load from two sides: this thread requests date ranges and pumps
 * messages while a second thread edits the same store through an external tool. The store's
 * notifications arrive at a message window that this thread owns, so the cache updates happen
 * while it pumps. When the second thread has finished and the last messages are handled, the test
 * walks the loaded list and counts duplicates.
 */
#include "tests/pim/PimTestFixture.h"
#include "tests/platform/pimstore/RunTool.h"

#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>

using namespace tarvel::test;

namespace {

std::wstring OidText(CEOID oid)
{
    wchar_t text[16];
    swprintf(text, 16, L"%08X", oid);
    return text;
}

} // namespace

// The loader serves range requests while another process adds, changes and
// deletes appointments and changes a series; the notifications update the
// cache meanwhile. Nothing may crash, and no occurrence may be cached twice.
TEST_F(PimTest, LoaderAndRemoteChangesTogether)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    connection.Logoff();
    ASSERT_TRUE(connection.Logon(parent, true, GetModuleHandleW(nullptr), 0, nullptr));
    MessageWindow main;
    connection.SetNotificationTarget(main.Get(), 0x8001, nullptr);
    ASSERT_TRUE(connection.SetAllFolderNotifications(PIMFOLDERNOTIFICATION_ALL));
    CEOID weekly = SaveWeekly(L"Weekly", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10));
    for (int d = 1; d <= 28; ++d)
        SaveAppointment(L"Day", Day(2030, 3, d, 8), Day(2030, 3, d, 9));
    AppointmentCache* cache = connection.GetAppointmentCache();
    ASSERT_TRUE(cache);

    const std::wstring folder = m_device.Path();
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    // The lambda captures locals by reference, so the thread must be joined before the test
    // returns. The ASSERT lines stand before this point because an early return with a joinable
    // thread would end the process.
    std::thread other([&] {
        DWORD begin = GetTickCount();
        while (GetTickCount() - begin < 4000) {
            std::string oid = RunTool(L"add \"" + folder +
                                      L"\" appointment subject=Remote start=2030-03-12T11:00 "
                                      L"end=2030-03-12T12:00");
            oid = oid.substr(0, oid.find_first_of("\r\n"));
            std::wstring woid(oid.begin(), oid.end());
            RunTool(L"change \"" + folder + L"\" " + woid + L" subject=Changed");
            // The round number makes the location differ each time (Room0, Room1), so the series
            // gets a new value in every round.
            RunTool(L"change \"" + folder + L"\" " + OidText(weekly) + L" location=Room" +
                    std::to_wstring(rounds.load()));
            RunTool(L"delete \"" + folder + L"\" " + woid);
            ++rounds;
        }
        done = true;
    });

    // The third range overlaps the first from 1 to 10 March, so the same occurrences are loaded
    // through two requests.
    const double ranges[][2] = {{Day(2030, 3, 1), Day(2030, 3, 31)},
                                {Day(2030, 4, 1), Day(2030, 4, 30)},
                                {Day(2030, 2, 10), Day(2030, 3, 10)}};
    int step = 0;
    while (!done) {
        const auto& r = ranges[step++ % 3];
        RequestAppointmentRange(cache, r[0], r[1], main.Get(), 0x8003, step % 3);
        // Push old ranges out of the ring now and then so that loads repeat.
        if (step % 7 == 0)
            for (int i = 0; i < 32; ++i)
                cache->GetLoadedAppointments()->AddRange(70000 + i, 70000 + i);
        PumpMessages(30);
    }
    other.join();
    PumpMessages(1500);
    EXPECT_GT(rounds.load(), 0);

    std::map<std::pair<CEOID, double>, int> seen;
    for (PimItem* i = cache->GetLoadedAppointments()->GetHead(); i; i = i->next) {
        if (i->IsDeleted())
            continue;
        auto* a = static_cast<AppointmentItem*>(i);
        // Occurrences of a series share an oid, so the start time is part of the key.
        int copies = ++seen[std::make_pair(a->GetOid(), a->start)];
        EXPECT_EQ(copies, 1) << std::hex << a->GetOid();
    }
    connection.Logoff();
    DestroyWindow(parent);
}
