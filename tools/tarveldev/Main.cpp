// tarveldev: the emulated device's tool.

#include "tools/tarveldev/DeviceRecords.h"
#include "tools/tarveldev/GeneratedDevice.h"
#include "tools/tarveldev/ItemFields.h"
#include "tools/tarveldev/SampleDevice.h"
#include "tools/tarveldev/StoreDump.h"
#include "tools/tarveldev/ToolSession.h"

#include "platform/devicefiles/DeviceSettings.h"
#include "platform/pimstore/store/OleDate.h"

#include "pimstoredev.h"

#include <deviceprofile.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvel::devtool;

namespace {

const wchar_t kUsage[] =
    L"usage:\n"
    L"  tarveldev create <folder> [--sample | --generate "
    L"[appointments=N,series=N,contacts=N,tasks=N,years=N]]\n"
    L"                   [--today YYYY-MM-DD] [--profile key=value]...\n"
    L"      (the sample lies around today, the day of a Device.Clock profile line, or --today;\n"
    L"       it includes a call log)\n"
    L"  tarveldev seed-calllog <folder> [--append] [--today YYYY-MM-DD]\n"
    L"      (sample calls of the store's first contacts, before today or the device's clock)\n"
    L"  tarveldev add <folder> appointment|task|contact name=value...\n"
    L"  tarveldev change <folder> <oid> name=value...\n"
    L"  tarveldev delete <folder> <oid>\n"
    L"  tarveldev dump <folder>\n"
    L"  tarveldev list <folder> calllog|calls|outbox|installs|browser|addins|extensions\n"
    L"      (the call log, the calls the program placed, the messages it composed, the\n"
    L"       installer's and the browser's starts, the add-ins and what was asked of them)\n"
    L"Profile keys are those of device.txt (Device.Edition=Smartphone); an unknown key is "
    L"refused.\n"
    L"Dates are YYYY-MM-DD or YYYY-MM-DDTHH:MM; oids are hexadecimal as the dump shows them,\n"
    L"and the program's verbs take them so (Tarvel.exe open C0000012) or in decimal.\n";

// For a command line that can't be understood: prints the reason, if there is one, then the usage
// text. The exit code 1 is returned so that a command can end with "return Usage(...)".
int Usage(const std::wstring& why = {})
{
    if (!why.empty())
        PrintError(L"tarveldev: " + why + L"\n");
    PrintError(kUsage);
    return 1;
}

// For a command that was understood but could not be carried out: exit code 2, and no usage text
// to bury the reason.
int Fail(const std::wstring& why)
{
    PrintError(L"tarveldev: " + why + L"\n");
    return 2;
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    // On success n is the length without the final null. When the buffer is too small n is the
    // size needed, at least MAX_PATH, and the path is returned as it was given, as it is on
    // failure.
    return n && n < MAX_PATH ? std::wstring(full, n) : path;
}

// Makes the folder and the parents it lacks. The folder itself is tried first, so the way up is
// walked only when that fails: for C:\a\b with no C:\a, the first try fails, C:\a is made, then
// C:\a\b is tried again.
bool MakeFolder(const std::wstring& path)
{
    if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    size_t slash = path.find_last_of(L"\\/");
    // The recursion ends here: in "C:\a" the last slash is at 2, so what is left would be only the
    // drive.
    if (slash == std::wstring::npos || slash < 3)
        return false;
    return MakeFolder(path.substr(0, slash)) &&
           (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

// True for a folder as well as for a file.
bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Writes device.txt for a new device, in UTF-8. A profile that is already there is never changed.
bool WriteProfile(const std::wstring& folder, const std::vector<std::wstring>& lines)
{
    std::wstring text =
        L"# The emulated device's profile: key=value lines; a missing key keeps its default.\r\n";
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    // The first call only measures. The length is passed in, so neither the count nor the file
    // includes a final null.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string utf8(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), n,
                        nullptr, nullptr);
    HANDLE file = CreateFileW((folder + L"\\device.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_NEW fails on an existing file. That is fine when no lines were asked for, since the
    // device keeps its profile; with lines it is a failure, because they would be lost.
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS && lines.empty();
    DWORD written = 0;
    bool ok = WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
              written == utf8.size();
    CloseHandle(file);
    return ok;
}

// The device reads only "Device." keys and would start with its defaults in
// place of a mistyped line: a line it would not take is refused here, before
// anything is written.
bool CheckProfile(const std::wstring& folder, const std::vector<std::wstring>& lines,
                  std::wstring& error)
{
    const std::wstring prefix = L"Device.";
    std::wstring text;
    for (const std::wstring& line : lines) {
        // Without a "=" the find gives npos and the whole line is taken as the key.
        const std::wstring key = line.substr(0, line.find(L'='));
        // The key must go on after the prefix, so "Device." alone is refused. The length test
        // comes first so that the comparison, which ignores case, has enough characters to read.
        if (key.size() <= prefix.size() ||
            CompareStringOrdinal(key.c_str(), static_cast<int>(prefix.size()), prefix.c_str(), -1,
                                 TRUE) != CSTR_EQUAL) {
            // The hint puts the prefix before what was typed: "Edition" is answered with "as in
            // Device.Edition".
            error = L"unknown profile key \"" + key +
                    L"\" (the keys begin with \"Device.\", as in " + prefix + key + L")";
            return false;
        }
        text += line + L"\n";
    }
    // Only whether the lines parse matters here; the parsed profile is dropped.
    DeviceProfile profile;
    if (ParseDeviceProfile(text, folder, profile, error))
        return true;
    error = L"--profile " + error;
    return false;
}

// Reads "appointments=200,years=2" piece by piece into size. Names not mentioned keep the value
// size came with; an unknown name, a piece without "=" or a negative number fails the whole text.
// Pieces before the bad one have been stored by then, so size is of use only when this returns
// true.
bool ParseSize(const std::wstring& text, StoreSize& size)
{
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(L',', at);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring one = text.substr(at, end - at);
        size_t eq = one.find(L'=');
        if (eq == std::wstring::npos)
            return false;
        std::wstring name = one.substr(0, eq);
        // _wtoi gives 0 for text that is no number, so "tasks=x" asks for no tasks.
        int value = _wtoi(one.c_str() + eq + 1);
        if (value < 0)
            return false;
        if (name == L"appointments")
            size.appointments = value;
        else if (name == L"series")
            size.series = value;
        else if (name == L"contacts")
            size.contacts = value;
        else if (name == L"tasks")
            size.tasks = value;
        else if (name == L"years")
            size.years = value > 0 ? value : 1;
        else
            return false;
        // After the last piece this lies past the end and stops the loop, so one trailing comma is
        // accepted.
        at = end + 1;
    }
    return true;
}

// A Device.Clock value: "YYYY-MM-DD hh:mm[:ss]" (the seconds are of no use here).
bool ParseClock(const std::wstring& value, double& date)
{
    // Sixteen characters reach to the minutes: "2024-05-06 07:08:30" is cut to "2024-05-06 07:08".
    // A value too short for a full date is refused before it is parsed.
    return value.size() >= 10 && ParseDate(value.substr(0, 16), date);
}

// The moment the sample call log is seeded before: a given day (its noon when
// it has no time of day), else the host's local time.
double CallLogNow(double day, bool dayGiven)
{
    if (!dayGiven)
        return tarvel::pimstore::LocalNow();
    // 45000 becomes 45000.5, while 45000.75 stays. A time of exactly midnight can't be told from a
    // bare date and also becomes noon.
    return tarvel::pimstore::TimeOfDayOf(day) > 0 ? day : std::floor(day) + 0.5;
}

// The sample call log of the session's device, made of the store's contacts.
int SeedCallLogOf(ToolSession& session, double now, bool append)
{
    // A handful of callers keeps the log as short as a real one.
    const size_t callers = 6;
    std::wstring error;
    // The parties are taken from the session, so it must be open. The result is an exit code that
    // the commands return directly.
    if (!SeedSampleCallLog(CallPartiesOf(session, callers), now, append, error))
        return Fail(L"cannot seed the call log: " + error);
    return 0;
}

// Makes a device folder with its profile and, if asked, a filled store. Options, sizes, dates and
// profile lines are checked before the disk is touched, so a mistyped command leaves nothing
// behind. Without --sample or --generate the work ends after the profile.
int Create(const std::vector<std::wstring>& args)
{
    if (args.empty())
        return Usage(L"create: no folder");
    std::wstring folder = FullPath(args[0]);
    bool sample = false, generate = false;
    StoreSize size;
    double today = tarvel::pimstore::LocalNow();
    bool todayGiven = false, clockGiven = false;
    std::vector<std::wstring> profile;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == L"--sample") {
            sample = true;
        } else if (args[i] == L"--generate") {
            generate = true;
            // The sizes are optional: the next argument is taken as sizes only if it has a "=" and
            // doesn't start with "-". In "--generate --profile Device.Edition=Smartphone" the next
            // one is thus left to be read as an option.
            if (i + 1 < args.size() && args[i + 1].find(L'=') != std::wstring::npos &&
                args[i + 1][0] != L'-')
                if (!ParseSize(args[++i], size))
                    return Usage(L"create: bad sizes " + args[i]);
        } else if (args[i] == L"--today" && i + 1 < args.size()) {
            if (!ParseDate(args[++i], today))
                return Usage(L"create: bad date " + args[i]);
            todayGiven = true;
        } else if (args[i] == L"--profile" && i + 1 < args.size()) {
            profile.push_back(args[++i]);
            // A device with a pinned clock gets its sample around that day,
            // unless --today says otherwise.
            const std::wstring clock = L"Device.Clock=";
            // --today wins in either order: given earlier it blocks this branch, given later it
            // overwrites today. The 10 is the length of a bare date.
            if (!todayGiven && args[i].size() >= clock.size() + 10 &&
                CompareStringOrdinal(args[i].c_str(), static_cast<int>(clock.size()), clock.c_str(),
                                     -1, TRUE) == CSTR_EQUAL)
                clockGiven = ParseClock(args[i].substr(clock.size()), today) || clockGiven;
        } else {
            return Usage(L"create: unknown option " + args[i]);
        }
    }
    if (sample && generate)
        return Usage(L"create: --sample or --generate, not both");
    std::wstring profileError;
    if (!CheckProfile(folder, profile, profileError))
        return Usage(L"create: " + profileError);
    if (!MakeFolder(folder))
        return Fail(L"cannot make the folder " + folder);
    if (!WriteProfile(folder, profile))
        return Fail(L"cannot write the profile " + folder + L"\\device.txt");
    if (!sample && !generate)
        return 0;
    // Checked before the session is opened, so that nothing is seeded into an existing store. The
    // folder and profile steps above have already run by now.
    if (FileExists(folder + L"\\pim.vol"))
        return Fail(folder + L" already has a store (pim.vol); it is left as it is");

    ToolSession session(folder);
    if (!session.IsOpen())
        return Fail(session.Error());
    // The seeding runs between this call and PimDevEndBulk; the session must be open before it.
    HRESULT hr = PimDevBeginBulk();
    if (FAILED(hr))
        return Fail(L"cannot open the store: " + HresultText(hr));
    // The seeders get the day's midnight; the time of day in today is kept for the call log below.
    HRESULT seeded = sample ? SeedSampleDevice(session, std::floor(today))
                            : GenerateStore(session, size, std::floor(today));
    // Ends the bulk write even when seeding failed, so the result is held in seeded until
    // afterwards. An error in writing the store is reported ahead of one about single items.
    hr = PimDevEndBulk();
    if (FAILED(hr))
        return Fail(L"cannot write the store: " + HresultText(hr));
    if (FAILED(seeded))
        return Fail(L"some items could not be written");
    // The call log comes last because its callers are contacts of the store just filled. Generated
    // stores get none. Without a given day or clock, CallLogNow reads the host's time afresh.
    return sample ? SeedCallLogOf(session, CallLogNow(today, todayGiven || clockGiven), false) : 0;
}

// Seeds the call log of a device that already has a store; --append is handed on to the seeding,
// and is off by default.
int SeedCallLogCommand(const std::vector<std::wstring>& args)
{
    if (args.empty())
        return Usage(L"seed-calllog: no folder");
    std::wstring folder = FullPath(args[0]);
    bool append = false, dayGiven = false;
    double day = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == L"--append") {
            append = true;
        } else if (args[i] == L"--today" && i + 1 < args.size()) {
            if (!ParseDate(args[++i], day))
                return Usage(L"seed-calllog: bad date " + args[i]);
            dayGiven = true;
        } else {
            return Usage(L"seed-calllog: unknown option " + args[i]);
        }
    }
    // The callers are the store's contacts, so a folder without a store is refused before a
    // session is opened on it.
    if (!FileExists(folder + L"\\pim.vol"))
        return Fail(folder + L" has no store (pim.vol) whose contacts make the calls");
    ToolSession session(folder);
    if (!session.IsOpen())
        return Fail(session.Error());
    // Without --today the calls lie before the device's pinned clock, if it has one.
    if (!dayGiven) {
        auto clock = tarvel::devfiles::DeviceSettings::Load().Get(L"Device.Clock");
        // A missing or unreadable clock leaves dayGiven false; CallLogNow then ignores day and
        // uses the host's time.
        dayGiven = clock && ParseClock(*clock, day);
    }
    return SeedCallLogOf(session, CallLogNow(day, dayGiven), append);
}

// Reads an oid as hexadecimal, with or without "0x". The text must be used up to its end, so
// "12G4" is refused at the G. 0 is refused too, as it means no item; that also covers empty text.
bool ParseOid(const std::wstring& text, CEOID& oid)
{
    wchar_t* end = nullptr;
    oid = wcstoul(text.c_str(), &end, 16);
    return oid != 0 && end && *end == L'\0';
}

// The shared end of add and change; first is the index of the first "name=value" argument. On
// success it prints the oid, in the form that change and delete take.
int ApplyAndSave(IItem* item, int kind, const std::vector<std::wstring>& args, size_t first)
{
    std::vector<FieldValue> values;
    // All arguments are parsed before one is applied, so a mistake in the last leaves the item
    // untouched.
    for (size_t i = first; i < args.size(); ++i) {
        FieldValue v;
        std::wstring error;
        if (!ParseField(kind, args[i], v, error))
            return Usage(error);
        values.push_back(std::move(v));
    }
    HRESULT hr = ApplyFields(item, values);
    if (FAILED(hr))
        return Fail(L"the fields were refused: " + HresultText(hr));
    hr = item->Save();
    if (FAILED(hr))
        return Fail(L"the item could not be saved: " + HresultText(hr));
    CEOID oid = 0;
    item->get_Oid(&oid);
    // Eight digits, the line end and the final null take 10 of the 16 characters.
    wchar_t text[16];
    swprintf(text, 16, L"%08lX\n", static_cast<unsigned long>(oid));
    Print(text);
    return 0;
}

// Creates one item from the command line. The kind is looked up before the session is opened, so a
// mistyped kind ends with the usage text and no store is touched.
int Add(const std::vector<std::wstring>& args)
{
    if (args.size() < 2)
        return Usage(L"add: folder and kind wanted");
    int kind = KindByName(args[1]);
    if (!kind)
        return Usage(L"add: unknown kind " + args[1]);
    ToolSession session(FullPath(args[0]));
    if (!session.IsOpen())
        return Fail(session.Error());
    ComPtr<IItem> item = session.NewItem(kind);
    if (!item)
        return Fail(L"cannot make the item");
    // The fields start at 2, after the folder and the kind. With no fields the item is saved as it
    // was made.
    return ApplyAndSave(item.Get(), kind, args, 2);
}

int Change(const std::vector<std::wstring>& args)
{
    CEOID oid = 0;
    // The count is tested first so that args[1] exists when it is parsed.
    if (args.size() < 2 || !ParseOid(args[1], oid))
        return Usage(L"change: folder and oid wanted");
    ToolSession session(FullPath(args[0]));
    if (!session.IsOpen())
        return Fail(session.Error());
    ComPtr<IItem> item = session.OpenItem(oid);
    if (!item)
        return Fail(L"no item has the oid " + args[1]);
    // The item itself tells its kind, which the field names depend on, so the command line needs
    // no kind here.
    long kind = 0;
    item->get_DefaultItemType(&kind);
    return ApplyAndSave(item.Get(), kind, args, 2);
}

int Delete(const std::vector<std::wstring>& args)
{
    CEOID oid = 0;
    // Exactly two arguments: an extra one is refused, not ignored, before something is deleted.
    if (args.size() != 2 || !ParseOid(args[1], oid))
        return Usage(L"delete: folder and oid wanted");
    ToolSession session(FullPath(args[0]));
    if (!session.IsOpen())
        return Fail(session.Error());
    ComPtr<IItem> item = session.OpenItem(oid);
    if (!item)
        return Fail(L"no item has the oid " + args[1]);
    HRESULT hr = item->Delete();
    return SUCCEEDED(hr) ? 0 : Fail(L"the item could not be deleted: " + HresultText(hr));
}

int Dump(const std::vector<std::wstring>& args)
{
    if (args.size() != 1)
        return Usage(L"dump: folder wanted");
    std::wstring folder = FullPath(args[0]);
    if (!FileExists(folder + L"\\pim.vol"))
        return Fail(folder + L" has no store (pim.vol)");
    // DumpStore is given no folder, so the device is named through the process's environment,
    // which must be set before the call.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", folder.c_str());
    std::wstring text, error;
    if (!DumpStore(text, error))
        return Fail(error);
    // Printed only once the whole dump has succeeded, so a failure leaves no partial listing.
    Print(L"store: " + folder + L"\\pim.vol\n" + text);
    return 0;
}

int List(const std::vector<std::wstring>& args)
{
    if (args.size() != 2)
        return Usage(L"list: folder and what to list wanted");
    // The listing's name is checked before the folder, so a wrong name brings the usage text even
    // when the folder is wrong too.
    if (!IsListing(args[1]))
        return Usage(L"list: nothing to list called " + args[1]);
    std::wstring folder = FullPath(args[0]);
    DWORD attributes = GetFileAttributesW(folder.c_str());
    // The failure value has all bits set and would pass the directory test, so it is tested on its
    // own. Only the folder is required here, not pim.vol, unlike in Dump.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(L"there is no device folder " + folder);
    // As in Dump, the environment tells ListRecords which device to read.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", folder.c_str());
    std::wstring text, error;
    if (!ListRecords(args[1], text, error))
        return Fail(error);
    Print(text);
    return 0;
}

} // namespace

// Hands the arguments after the command to its handler, so args[0] is the device folder there. The
// handler's result becomes the exit code: 0 for success, 1 from Usage, 2 from Fail. Command names
// are matched exactly, including case.
int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return Usage();
    std::wstring command = argv[1];
    // With a command alone both ends are equal and the list is empty; the test above rules out a
    // start beyond the end.
    std::vector<std::wstring> args(argv + 2, argv + argc);
    if (command == L"create")
        return Create(args);
    if (command == L"add")
        return Add(args);
    if (command == L"change")
        return Change(args);
    if (command == L"delete")
        return Delete(args);
    if (command == L"dump")
        return Dump(args);
    if (command == L"seed-calllog")
        return SeedCallLogCommand(args);
    if (command == L"list")
        return List(args);
    return Usage(L"unknown command " + command);
}
