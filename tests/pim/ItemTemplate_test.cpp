/*
 * Checks the text files that hold appointment and task templates: what Save writes, what Load
 * accepts and which file name is used. The files are UTF-16 with a byte order mark and one
 * key=value pair per line. The helpers read and write the raw bytes, so the format is tested apart
 * from the class's own reader and writer. A template that was loaded remembers its path and is
 * saved back there, while a new one goes to the given path or, without one, to a free number in
 * the folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "pim/ItemTemplate.h"
#include "tests/support/TestSupport.h"

using tarvel::test::ReadBytes;
using tarvel::test::TempDir;
using tarvel::test::WriteBytes;

namespace {

// Gives the bytes of a file: the mark, then the text. wchar_t has two bytes on Windows, and the
// size is passed explicitly because the bytes contain zeros.
std::string Utf16File(const std::wstring& text)
{
    std::wstring whole = L"\xFEFF" + text;
    return std::string(reinterpret_cast<const char*>(whole.data()), whole.size() * sizeof(wchar_t));
}

// Keeps the byte order mark in the result, so expected texts start with \xFEFF.
std::wstring ReadText(const std::wstring& path)
{
    std::string bytes = ReadBytes(path);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    return text;
}

std::wstring Folder(const TempDir& dir)
{
    return dir.Path() + L"\\";
}

} // namespace

// Numbers are written even when the test never set them, such as Status=2 and Duration=60, while
// the empty categories get no line. A line break in the notes is written as ||, which keeps them
// on one line, and Load turns it back.
TEST(ItemTemplate, AppointmentFileHasEveryLineInOrder)
{
    TempDir dir;
    ItemTemplate t;
    t.MakeAppointment();
    t.SetSubject(L"Team meeting");
    t.SetLocation(L"Room 4");
    t.SetCategories(L"");
    t.SetNotes(L"Points\r\nActions");
    t.Start = 540;
    t.ReminderMin = 15;
    std::wstring path = dir / L"team.ati";
    ASSERT_TRUE(t.Save(path.c_str(), Folder(dir).c_str()));
    EXPECT_EQ(L"\xFEFF"
              L"TarvelTemplate=Appointment.1\r\nSubject=Team meeting\r\nLocation=Room 4\r\n"
              L"Start=540\r\nAllDay=0\r\nStatus=2\r\nDuration=60\r\nReminder=1\r\n"
              L"ReminderMin=15\r\nSensitivity=0\r\nNotes=Points||Actions\r\n",
              ReadText(path));

    ItemTemplate back;
    ASSERT_TRUE(back.Load(path.c_str()));
    EXPECT_EQ(ItemTemplate::kKindAppointment, back.Kind);
    EXPECT_STREQ(L"Team meeting", back.GetSubject());
    EXPECT_STREQ(L"Points\r\nActions", back.GetNotes());
    EXPECT_EQ(540, back.Start);
    EXPECT_EQ(15, back.ReminderMin);
    EXPECT_TRUE(back.IsLoaded());
    EXPECT_EQ(path, back.GetPath());
}

// A task drops its location even when one is set. Without a kind there is no TarvelTemplate line,
// and the reminder default is 30 instead of a task's 480.
TEST(ItemTemplate, TaskAndKindlessFilesSkipEmptyTexts)
{
    TempDir dir;
    ItemTemplate task;
    task.MakeTask();
    task.SetLocation(L"never written for a task");
    std::wstring path = dir / L"t.tti";
    ASSERT_TRUE(task.Save(path.c_str(), Folder(dir).c_str()));
    EXPECT_EQ(L"\xFEFF"
              L"TarvelTemplate=Task.1\r\nUseStartDate=1\r\nUseDueDate=1\r\nPriority=1\r\n"
              L"Completed=0\r\nDuration=1\r\nReminder=1\r\nReminderMin=480\r\nSensitivity=0\r\n",
              ReadText(path));

    ItemTemplate none;
    none.SetSubject(L"s");
    std::wstring other = dir / L"plain.txt";
    ASSERT_TRUE(none.Save(other.c_str(), Folder(dir).c_str()));
    EXPECT_EQ(L"\xFEFF"
              L"Subject=s\r\nDuration=60\r\nReminder=1\r\nReminderMin=30\r\nSensitivity=0\r\n",
              ReadText(other));
}

// Each CR LF pair becomes ||, so two pairs give ||||. Two bare LFs give just one || and come back
// as a single CR LF, so such notes change on the way. A lone CR is stored as it is.
TEST(ItemTemplate, NotesLineBreaksRoundTrip)
{
    struct Case {
        const wchar_t* notes;
        const wchar_t* line;
        const wchar_t* readBack;
    } cases[] = {
        {L"a\r\n\r\nb", L"Notes=a||||b", L"a\r\n\r\nb"},
        {L"a\n\nb", L"Notes=a||b", L"a\r\nb"},
        {L"a\rb", L"Notes=a\rb", L"a\rb"},
        {L"a\n\rb", L"Notes=a||b", L"a\r\nb"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        ItemTemplate t;
        t.MakeTask();
        t.SetNotes(c.notes);
        std::wstring path = dir / L"n.tti";
        ASSERT_TRUE(t.Save(path.c_str(), Folder(dir).c_str()));
        // The line end is part of the search, so a longer line that merely starts the same does
        // not match.
        EXPECT_NE(std::wstring::npos, ReadText(path).find(std::wstring(c.line) + L"\r\n"))
            << c.line;
        ItemTemplate back;
        ASSERT_TRUE(back.Load(path.c_str()));
        EXPECT_STREQ(c.readBack, back.GetNotes()) << c.line;
    }
}

// The same content is loaded under four names. It says Task.1, yet the extension alone decides the
// kind, in upper or lower case. ReminderMin is missing from the content, so it shows the default
// of that kind: 480 for x.tti and 30 for the others.
TEST(ItemTemplate, LoadTakesKindFromExtensionAndKeysIgnoringCase)
{
    TempDir dir;
    // Holds keys in lower case, a padded value, a number followed by letters, of which 12 is read,
    // and an unknown key that does not make the load fail.
    std::wstring content = L"TarvelTemplate=Task.1\r\nsubject=  Review  \r\nreminder=0\r\n"
                           L"Duration=12abc\r\nStatus=x\r\nUnknown=5\r\n";
    struct Case {
        const wchar_t* name;
        int kind;
        int reminderMin;
    } cases[] = {
        {L"MyTemplate.ATI", ItemTemplate::kKindAppointment, 30},
        {L"x.tti", ItemTemplate::kKindTask, 480},
        {L"x.txt", ItemTemplate::kKindNone, 30},
        {L"noextension", ItemTemplate::kKindNone, 30},
    };
    for (const Case& c : cases) {
        std::wstring path = dir / c.name;
        ASSERT_TRUE(WriteBytes(path, Utf16File(content)));
        ItemTemplate t;
        ASSERT_TRUE(t.Load(path.c_str())) << c.name;
        EXPECT_EQ(c.kind, t.Kind) << c.name;
        EXPECT_STREQ(L"Review", t.GetSubject()) << "values are trimmed";
        EXPECT_EQ(0, t.Reminder);
        EXPECT_EQ(12, t.Duration);
        EXPECT_EQ(0, t.Status) << "a value that is no number reads as 0";
        EXPECT_EQ(c.reminderMin, t.ReminderMin);
    }
}

// A file with nothing after the mark, one without the mark and a missing one must all fail and
// leave the template unloaded, with an empty path.
TEST(ItemTemplate, LoadFailures)
{
    TempDir dir;
    std::wstring bomOnly = dir / L"empty.ati";
    WriteBytes(bomOnly, Utf16File(L""));
    std::wstring noBom = dir / L"nobom.ati";
    WriteBytes(noBom, "S\0u\0b\0=\0x\0\r\0\n\0");
    for (const std::wstring& path : {bomOnly, noBom, dir / L"missing.ati"}) {
        ItemTemplate t;
        t.SetSubject(L"old");
        EXPECT_FALSE(t.Load(path.c_str()));
        EXPECT_FALSE(t.IsLoaded());
        EXPECT_STREQ(L"", t.GetPath());
    }
}

// Numbers are counted per extension: 000.tti and 001.tti are taken and 002.ati doesn't matter, so
// the new task becomes 002.tti.
TEST(ItemTemplate, NewTemplatesTakeTheFirstFreeNumber)
{
    TempDir dir;
    WriteBytes(dir / L"000.tti", Utf16File(L"Subject=a\r\n"));
    WriteBytes(dir / L"001.tti", Utf16File(L"Subject=b\r\n"));
    WriteBytes(dir / L"002.ati", Utf16File(L"Subject=c\r\n"));
    ItemTemplate task;
    task.MakeTask();
    ASSERT_TRUE(task.Save(nullptr, Folder(dir).c_str()));
    EXPECT_TRUE(tarvel::test::FileExists(dir / L"002.tti"));

    // A loaded template goes back to its own file whatever path is given.
    ItemTemplate loaded;
    ASSERT_TRUE(loaded.Load((dir / L"001.tti").c_str()));
    loaded.SetSubject(L"changed");
    ASSERT_TRUE(loaded.Save((dir / L"elsewhere.tti").c_str(), Folder(dir).c_str()));
    EXPECT_FALSE(tarvel::test::FileExists(dir / L"elsewhere.tti"));
    // A new object reads the file, since loaded has the changed subject in memory in any case.
    ItemTemplate again;
    again.Load((dir / L"001.tti").c_str());
    EXPECT_STREQ(L"changed", again.GetSubject());
}

TEST(ItemTemplate, FullFolderRefusesANewTemplate)
{
    TempDir dir;
    std::string content = Utf16File(L"Subject=kept\r\n");
    // Takes all thousand names, 000 to 999, so that Save without a path has no number left and
    // must not overwrite a file.
    for (int n = 0; n <= 999; ++n) {
        wchar_t name[16];
        swprintf(name, 16, L"%03d.ati", n);
        ASSERT_TRUE(WriteBytes(dir / name, content));
    }
    ItemTemplate t;
    t.MakeAppointment();
    t.SetSubject(L"new");
    EXPECT_FALSE(t.Save(nullptr, Folder(dir).c_str()));
    EXPECT_EQ(content, ReadBytes(dir / L"999.ati"));
}

TEST(ItemTemplate, UnwritableTargetFailsAndLeavesNoTemporaryFile)
{
    TempDir dir;
    ItemTemplate t;
    t.MakeTask();
    // The folder none does not exist, so no file can be created in it.
    EXPECT_FALSE(t.Save((dir / L"none\\x.tti").c_str(), Folder(dir).c_str()));
    // The temporary file beside a target that can't be replaced is removed.
    std::wstring folderAsTarget = dir / L"sub.tti";
    // A directory at the target path can't be replaced by a file, which makes the save fail.
    CreateDirectoryW(folderAsTarget.c_str(), nullptr);
    EXPECT_FALSE(t.Save(folderAsTarget.c_str(), Folder(dir).c_str()));
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((dir / L"*.tmp").c_str(), &found);
    // An invalid handle means that no .tmp name was found; only a valid one may be closed.
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}
