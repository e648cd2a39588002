/*
 * Builds calendar, task and contact items by calling the object model's setters, saves them and
 * hands back their oids. An item comes from the session's NewItem; appointments and tasks are then
 * filled through their typed interface, contacts through one array of raw properties. The result
 * of the final save goes through Saved, which gives 0 and raises the shared failure count when
 * nothing was stored, so a caller can write many items and look at the total once. A contact's
 * picture can be made in memory as a complete bitmap file.
 */
#include "tools/tarveldev/ItemWriter.h"

#include "platform/pimstore/store/OleDate.h"

#include <cmath>
#include <cstring>

namespace tarvel::devtool {

namespace {

// Lends a wide string to a setter as a BSTR. As a temporary it lives until the end of the call's
// statement and frees the string there; a copy would free the same BSTR twice, so copying is
// deleted.
class Text {
public:
    explicit Text(const std::wstring& text)
        : m_b(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    {
    }
    ~Text() { SysFreeString(m_b); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

} // namespace

// The oid stays 0 both when the save failed and when the item reports none; either way it counts
// as one failure.
CEOID ItemWriter::Saved(IItem* item, HRESULT hr)
{
    CEOID oid = 0;
    if (SUCCEEDED(hr))
        item->get_Oid(&oid);
    if (!oid)
        ++m_failures;
    return oid;
}

CEOID ItemWriter::Add(const Appointment& a)
{
    ComPtr<IItem> item = m_session.NewItem(olAppointmentItem);
    auto appt = As<IAppointment>(item.Get(), IID_IAppointment);
    if (!appt) {
        ++m_failures;
        return 0;
    }
    appt->put_Subject(Text(a.subject));
    // An all-day start drops to midnight and the end is the midnight after the last day: 45000.4
    // for one day gives 45000 to 45001. Otherwise minutes become a part of a day, so 90 adds
    // 0.0625.
    double start = a.allDay ? std::floor(a.start) : a.start;
    double end = a.allDay ? start + a.allDayDays : start + a.minutes / 1440.0;
    appt->put_Start(start);
    appt->put_End(end);
    appt->put_AllDayEvent(a.allDay ? VARIANT_TRUE : VARIANT_FALSE);
    if (!a.location.empty())
        appt->put_Location(Text(a.location));
    if (!a.categories.empty())
        appt->put_Categories(Text(a.categories));
    if (!a.notes.empty())
        appt->put_Body(Text(a.notes));
    appt->put_BusyStatus(a.busy);
    appt->put_Sensitivity(a.sensitivity);
    // 0 is a real reminder, at the start itself; only a negative value means none.
    appt->put_ReminderSet(a.reminderMinutes >= 0 ? VARIANT_TRUE : VARIANT_FALSE);
    if (a.reminderMinutes >= 0)
        appt->put_ReminderMinutesBeforeStart(a.reminderMinutes);
    // Held beyond the block below because the exceptions callback needs the pattern again after
    // the save.
    ComPtr<IRecurrencePattern> pattern;
    if (a.pattern) {
        IRecurrencePattern* p = nullptr;
        if (SUCCEEDED(appt->GetRecurrencePattern(&p))) {
            pattern = ComPtr<IRecurrencePattern>(p);
            a.pattern(p);
        }
    }
    if (!a.attendees.empty()) {
        IRecipients* r = nullptr;
        if (SUCCEEDED(appt->get_Recipients(&r))) {
            ComPtr<IRecipients> recipients(r);
            for (const auto& [name, address] : a.attendees) {
                IRecipient* one = nullptr;
                if (SUCCEEDED(recipients->Add(Text(name), &one))) {
                    one->put_Address(Text(address));
                    one->Release();
                }
            }
        }
    }
    // A meeting goes out to its attendees; the device records the request.
    HRESULT hr = a.attendees.empty() ? appt->Save() : appt->Send();
    CEOID oid = Saved(item.Get(), hr);
    // Exceptions need a stored item, so they wait for an oid and take a second save. If that one
    // fails it is counted, but the oid is still returned, since the item exists.
    if (oid && pattern && a.exceptions) {
        a.exceptions(pattern.Get());
        if (FAILED(appt->Save()))
            ++m_failures;
    }
    return oid;
}

CEOID ItemWriter::Add(const Task& t)
{
    ComPtr<IItem> item = m_session.NewItem(olTaskItem);
    auto task = As<ITask>(item.Get(), IID_ITask);
    if (!task) {
        ++m_failures;
        return 0;
    }
    task->put_Subject(Text(t.subject));
    task->put_StartDate(t.start);
    task->put_DueDate(t.due);
    task->put_Importance(t.importance);
    task->put_TeamTask(t.team ? VARIANT_TRUE : VARIANT_FALSE);
    if (!t.categories.empty())
        task->put_Categories(Text(t.categories));
    if (!t.notes.empty())
        task->put_Body(Text(t.notes));
    if (t.reminder != 0) {
        task->put_ReminderSet(VARIANT_TRUE);
        task->put_ReminderTime(t.reminder);
    }
    if (t.pattern) {
        IRecurrencePattern* p = nullptr;
        if (SUCCEEDED(task->GetRecurrencePattern(&p))) {
            t.pattern(p);
            p->Release();
        }
    }
    if (t.complete)
        task->put_Complete(VARIANT_TRUE);
    return Saved(item.Get(), task->Save());
}

CEOID ItemWriter::AddContact(const std::vector<std::pair<CEPROPID, std::wstring>>& texts,
                             double birthday, double anniversary, const std::string& picture,
                             bool sim)
{
    ComPtr<IItem> item = m_session.NewItem(olContactItem);
    if (!item) {
        ++m_failures;
        return 0;
    }
    // The entries point into the caller's strings and picture without copying them, so those must
    // stay alive and unchanged until SetProps returns.
    std::vector<CEPROPVAL> props;
    for (const auto& [tag, text] : texts) {
        if (text.empty())
            continue;
        CEPROPVAL v{};
        v.propid = tag;
        v.val.lpwstr = const_cast<LPWSTR>(text.c_str());
        props.push_back(v);
    }
    auto date = [&](CEPROPID tag, double when) {
        // 0 stands for no date, and the property is then left out.
        if (when == 0)
            return;
        CEPROPVAL v{};
        v.propid = tag;
        v.val.filetime = pimstore::DateToFileTime(when);
        props.push_back(v);
    };
    date(PIMPR_BIRTHDAY, birthday);
    date(PIMPR_ANNIVERSARY, anniversary);
    if (!picture.empty()) {
        CEPROPVAL v{};
        v.propid = PIMPR_PICTURE;
        v.val.blob.dwCount = static_cast<DWORD>(picture.size());
        v.val.blob.lpb = reinterpret_cast<LPBYTE>(const_cast<char*>(picture.data()));
        props.push_back(v);
    }
    if (sim) {
        CEPROPVAL v{};
        v.propid = PIMPR_CONTACT_TYPE;
        v.val.ulVal = 1;
        props.push_back(v);
    }
    HRESULT hr = item->SetProps(0, static_cast<WORD>(props.size()), props.data());
    // When SetProps fails the save is skipped and its error goes to Saved, which counts it.
    return Saved(item.Get(), SUCCEEDED(hr) ? item->Save() : hr);
}

std::string MakePicture(int size, COLORREF from, COLORREF to)
{
    // Bitmap rows are padded to a multiple of four bytes: a size of 5 needs 15 bytes and takes 16.
    const int row = (size * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = size;
    info.biHeight = size;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = row * size;
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string out(file.bfSize, '\0');
    std::memcpy(out.data(), &file, sizeof(file));
    std::memcpy(out.data() + sizeof(file), &info, sizeof(info));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Runs from 0 at the first pixel to 255 at the opposite corner, for a size of 2 or
            // more. With size 3 the middle pixel gets 2 * 255 / 4 = 127. A positive height stores
            // rows bottom up, so "from" is at the lower left.
            int t = (x + y) * 255 / (2 * size - 2);
            auto mix = [&](int a, int b) { return static_cast<char>(a + (b - a) * t / 255); };
            char* p = out.data() + file.bfOffBits + y * row + x * 3;
            // 24-bit pixels are stored blue, green, red.
            p[0] = mix(GetBValue(from), GetBValue(to));
            p[1] = mix(GetGValue(from), GetGValue(to));
            p[2] = mix(GetRValue(from), GetRValue(to));
        }
    return out;
}

} // namespace tarvel::devtool
