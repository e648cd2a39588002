#include "platform/pimstore/store/Crc32.h"
#include "platform/pimstore/store/Journal.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/ReplacedFileName.h"
#include "platform/pimstore/store/SharedState.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/Volume.h"

#include "tests/platform/pimstore/RunTool.h"
#include "tests/support/TestSupport.h"

#include "pimstore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace tarvel::pimstore;
using tarvel::test::ReadBytes;
using tarvel::test::RunTool;
using tarvel::test::TempDir;
using tarvel::test::WriteBytes;

namespace {

// The store of a test's folder, opened afresh from its files each time.
class StoreFiles {
public:
    std::shared_ptr<Volume> Open()
    {
        StoreError error;
        auto volume = Volume::Open(m_dir.Path(), error);
        EXPECT_TRUE(volume) << std::string(error.message.begin(), error.message.end());
        return volume;
    }
    std::wstring Store() const { return m_dir / L"pim.vol"; }
    std::wstring JournalFile() const { return JournalPath(Store()); }
    const std::wstring& Folder() const { return m_dir.Path(); }

private:
    TempDir m_dir;
};

HRESULT Add(Volume& volume, const std::wstring& subject, size_t bodyChars = 0)
{
    return volume.Write([&](Transaction& t) {
        std::string props;
        SetText(props, PIMPR_SUBJECT, subject);
        if (bodyChars)
            SetText(props, PIMPR_BODY_TEXT, std::wstring(bodyChars, L'x'));
        CEOID oid = t.NewOid();
        t.Put(kAppointmentsDb, oid, props);
        t.Note(ChangeKind::Created, oid | PIM_OID_APPOINTMENT, olFolderCalendar);
        return S_OK;
    });
}

std::set<std::wstring> Subjects(Volume& volume)
{
    std::set<std::wstring> subjects;
    volume.Read([&](const VolumeData& data) {
        data.dbs[kAppointmentsDb].ForEach(
            [&](const RecordRef& r) { subjects.insert(GetText(r.Props(), PIMPR_SUBJECT)); });
    });
    return subjects;
}

uint64_t FileSize(const std::wstring& path)
{
    return ReadBytes(path).size();
}

uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void PutU32At(std::string& bytes, size_t at, uint32_t v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// The offsets of the records of a journal's bytes.
std::vector<size_t> RecordOffsets(const std::string& journal)
{
    std::vector<size_t> offsets;
    for (size_t at = Journal::kHeaderSize; at + 12 <= journal.size();
         at += 12 + U32At(journal, at + 4))
        offsets.push_back(at);
    return offsets;
}

// Three items added one by one to a store with a file, as the device tool
// adds them: the journal holds its header and three records.
std::string ThreeAdds(StoreFiles& files)
{
    auto volume = files.Open();
    for (const wchar_t* subject : {L"S", L"J1", L"J2", L"J3"})
        EXPECT_EQ(Add(*volume, subject), S_OK);
    return ReadBytes(files.JournalFile());
}

// The same journal as the first format wrote it: no header checksum, and
// records without numbers.
std::string FirstFormat(const std::string& journal)
{
    std::string out = journal.substr(0, Journal::kHeaderSize);
    PutU32At(out, 8, 1);
    PutU32At(out, 12, 0);
    for (size_t at : RecordOffsets(journal)) {
        const std::string payload = journal.substr(at + 12 + 8, U32At(journal, at + 4) - 8);
        std::string head(12, '\0');
        PutU32At(head, 0, U32At(journal, at));
        PutU32At(head, 4, static_cast<uint32_t>(payload.size()));
        PutU32At(head, 8, Crc32(payload.data(), payload.size()));
        out += head + payload;
    }
    return out;
}

// What the store writes to the debugger's output while it lives.
class DebugOutput {
public:
    DebugOutput() { m_handler = AddVectoredExceptionHandler(1, &DebugOutput::Catch); }
    ~DebugOutput()
    {
        RemoveVectoredExceptionHandler(m_handler);
        std::lock_guard<std::mutex> lock(Lock());
        Lines().clear();
    }
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        std::string text;
        for (const std::string& line : Lines())
            text += line;
        return text;
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static LONG CALLBACK Catch(EXCEPTION_POINTERS* e)
    {
        const EXCEPTION_RECORD* r = e->ExceptionRecord;
        if (r->ExceptionCode == DBG_PRINTEXCEPTION_C && r->NumberParameters >= 2) {
            std::lock_guard<std::mutex> lock(Lock());
            Lines().emplace_back(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    PVOID m_handler = nullptr;
};

std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

} // namespace

TEST(Journal, ASaveStoppedAtAnyStepOpensAsTheOldOrTheNewStore)
{
    const struct {
        SaveStep step;
        bool newState; // what a killed process leaves on the disk at that step
    } saves[] = {{SaveStep::JournalAppend, false}, {SaveStep::JournalFlush, true}};
    for (const auto& c : saves) {
        const int step = static_cast<int>(c.step);
        StoreFiles files;
        std::set<std::wstring> before;
        {
            auto volume = files.Open();
            ASSERT_EQ(Add(*volume, L"first"), S_OK);
            before = Subjects(*volume);
            SetSaveStopForTesting(c.step);
            EXPECT_TRUE(FAILED(Add(*volume, L"new"))) << step;
            SetSaveStopForTesting(SaveStep::None);
        }
        std::set<std::wstring> after = before;
        after.insert(L"new");
        auto reopened = files.Open();
        ASSERT_TRUE(reopened) << step;
        EXPECT_EQ(Subjects(*reopened), c.newState ? after : before) << step;
        // The store goes on taking commits, and they last.
        ASSERT_EQ(Add(*reopened, L"later"), S_OK) << step;
        reopened.reset();
        auto again = files.Open();
        ASSERT_TRUE(again) << step;
        EXPECT_EQ(Subjects(*again).count(L"later"), 1u) << step;
        EXPECT_EQ(Subjects(*again).size(), (c.newState ? after : before).size() + 1) << step;
    }
}

// A checkpoint runs beside the saves: one stopped at any step, as if the
// process were killed there, loses no save, neither the one that started it
// nor those made while it wrote.
TEST(Journal, ACheckpointStoppedAtAnyStepLosesNoSave)
{
    const struct {
        SaveStep step;
        bool newFile; // the store file was replaced when it stopped
    } cases[] = {
        {SaveStep::None, true},
        {SaveStep::CheckpointTemp, false},
        {SaveStep::CheckpointReplace, false},
        {SaveStep::CheckpointFolder, true},
        {SaveStep::JournalReset, true},
        {SaveStep::JournalReplace, true},
        {SaveStep::JournalFolder, true},
    };
    for (const auto& c : cases) {
        const int step = static_cast<int>(c.step);
        StoreFiles files;
        {
            auto volume = files.Open();
            ASSERT_EQ(Add(*volume, L"first"), S_OK);
            const std::string storeBefore = ReadBytes(files.Store());
            Volume::HoldCheckpointsForTesting(CheckpointHold::BeforeFile);
            SetSaveStopForTesting(c.step);
            ASSERT_EQ(Add(*volume, L"large", kJournalBound), S_OK) << step;
            ASSERT_EQ(Add(*volume, L"during"), S_OK) << step;
            EXPECT_EQ(ReadBytes(files.Store()), storeBefore) << step;
            Volume::HoldCheckpointsForTesting(CheckpointHold::None);
            volume->WaitForCheckpointForTesting();
            SetSaveStopForTesting(SaveStep::None);
            EXPECT_EQ(ReadBytes(files.Store()) != storeBefore, c.newFile) << step;
        }
        const std::set<std::wstring> all{L"first", L"large", L"during"};
        auto reopened = files.Open();
        ASSERT_TRUE(reopened) << step;
        EXPECT_EQ(Subjects(*reopened), all) << step;
        ASSERT_EQ(Add(*reopened, L"later"), S_OK) << step;
        reopened.reset();
        auto again = files.Open();
        ASSERT_TRUE(again) << step;
        EXPECT_EQ(Subjects(*again).size(), all.size() + 1) << step;
        EXPECT_TRUE(FilesIn(files.Folder(), L"*.tmp").empty()) << step;
    }
}

// The journal is written anew beside the old one while saves go on into
// the old one: those saves are carried into it when it takes the old one's
// place.
TEST(Journal, SavesMadeWhileTheJournalIsWrittenAnewAreCarriedIntoIt)
{
    StoreFiles files;
    {
        auto volume = files.Open();
        ASSERT_EQ(Add(*volume, L"first"), S_OK);
        Volume::HoldCheckpointsForTesting(CheckpointHold::BeforeJournal);
        ASSERT_EQ(Add(*volume, L"large", kJournalBound), S_OK);
        // The old journal's second name is made after the new journal is
        // written, just before the hold: the new journal's file shows up
        // while it is still being written, and a busy machine may look then.
        const std::wstring second = ReplacedFileNamePath(files.JournalFile());
        for (int waited = 0;
             waited < 60000 && GetFileAttributesW(second.c_str()) == INVALID_FILE_ATTRIBUTES;
             ++waited)
            Sleep(1);
        ASSERT_NE(GetFileAttributesW(second.c_str()), INVALID_FILE_ATTRIBUTES);
        ASSERT_NE(GetFileAttributesW(JournalTempPath(files.JournalFile()).c_str()),
                  INVALID_FILE_ATTRIBUTES);
        ASSERT_EQ(Add(*volume, L"between"), S_OK);
        // The old journal keeps a second name until it has been replaced,
        // so that the rename under the store's lock does not free it.
        EXPECT_EQ(ReadBytes(second), ReadBytes(files.JournalFile()));
        Volume::HoldCheckpointsForTesting(CheckpointHold::None);
        volume->WaitForCheckpointForTesting();
        EXPECT_EQ(RecordOffsets(ReadBytes(files.JournalFile())).size(), 1u);
        EXPECT_TRUE(FilesIn(files.Folder(), L"*.tmp").empty());
        ASSERT_EQ(Add(*volume, L"after"), S_OK);
    }
    auto reopened = files.Open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Subjects(*reopened),
              (std::set<std::wstring>{L"first", L"large", L"between", L"after"}));
    EXPECT_TRUE(FilesIn(files.Folder(), L"*.tmp").empty());
}

// The new journal's name is flushed to the disk after the store's lock. A
// checkpoint that stopped before that flush (a failed flush, or a killed
// process) leaves its mark, and the next commit appended to that journal, of
// this process or another, flushes the folder before it returns.
TEST(Journal, ACommitToAJournalWhoseNameMayNotBeOnTheDiskPutsItThere)
{
    const struct {
        const char* who;
        bool otherProcess;
    } cases[] = {{"this process", false}, {"another process", true}};
    for (const auto& c : cases) {
        StoreFiles files;
        auto volume = files.Open();
        SharedState shared(files.Store());
        ASSERT_EQ(Add(*volume, L"first"), S_OK) << c.who;
        SetSaveStopForTesting(SaveStep::JournalFolder);
        ASSERT_EQ(Add(*volume, L"large", kJournalBound), S_OK) << c.who;
        volume->WaitForCheckpointForTesting();
        SetSaveStopForTesting(SaveStep::None);
        EXPECT_NE(shared.JournalNamePending(), 0u) << c.who;
        if (c.otherProcess)
            RunTool(L"add \"" + files.Folder() +
                    L"\" appointment subject=after start=2008-02-01T09:30 end=2008-02-01T10:00");
        else
            ASSERT_EQ(Add(*volume, L"after"), S_OK) << c.who;
        EXPECT_EQ(shared.JournalNamePending(), 0u) << c.who;
        EXPECT_EQ(Subjects(*volume), (std::set<std::wstring>{L"first", L"large", L"after"}))
            << c.who;
    }
}

TEST(Journal, OpeningReplaysEveryCommitAndCutsATornTail)
{
    StoreFiles files;
    {
        auto volume = files.Open();
        for (const wchar_t* subject : {L"one", L"two", L"three"})
            ASSERT_EQ(Add(*volume, subject), S_OK);
        // A change and a removal replace what earlier records of the journal hold.
        ASSERT_EQ(volume->Write([](Transaction& t) {
            std::string props;
            SetText(props, PIMPR_SUBJECT, L"two, moved");
            t.Put(kAppointmentsDb, 13, props);
            t.Remove(kAppointmentsDb, 14);
            return S_OK;
        }),
                  S_OK);
    }
    const std::set<std::wstring> expected{L"one", L"two, moved"};
    const std::string journal = ReadBytes(files.JournalFile());
    ASSERT_GT(journal.size(), Journal::kHeaderSize);

    // A writer killed in the middle of its record leaves part of it.
    const std::string torn = journal.substr(Journal::kHeaderSize, 30);
    ASSERT_TRUE(WriteBytes(files.JournalFile(), journal + torn));
    {
        auto volume = files.Open();
        ASSERT_TRUE(volume);
        EXPECT_EQ(Subjects(*volume), expected);
        EXPECT_EQ(FileSize(files.JournalFile()), journal.size());
        volume->Read([](const VolumeData& data) {
            EXPECT_EQ(data.dbs[kAppointmentsDb].count, 2u);
            EXPECT_EQ(data.nextOid, 15u);
        });
    }

    // A damaged record before the end is no torn tail: the store is refused
    // and its files are left as they are.
    std::string damaged = journal;
    damaged[Journal::kHeaderSize + 20] ^= 0x40;
    ASSERT_TRUE(WriteBytes(files.JournalFile(), damaged));
    StoreError error;
    EXPECT_FALSE(Volume::Open(files.Folder(), error));
    EXPECT_EQ(error.code, static_cast<DWORD>(ERROR_FILE_CORRUPT));
    EXPECT_EQ(ReadBytes(files.JournalFile()), damaged);
}

TEST(Journal, ACommitPastTheBoundWritesTheStoreAnewAndEmptiesTheJournal)
{
    StoreFiles files;
    auto volume = files.Open();
    ASSERT_EQ(Add(*volume, L"first"), S_OK);
    const std::string storeBefore = ReadBytes(files.Store());
    ASSERT_EQ(Add(*volume, L"large", kJournalBound), S_OK);
    volume->WaitForCheckpointForTesting();
    EXPECT_NE(ReadBytes(files.Store()), storeBefore);
    // The checkpoint flushed the folder before it emptied the journal; a
    // flush the system refused would have kept the journal.
    EXPECT_TRUE(FlushStoreFolder(files.Store()));
    EXPECT_EQ(FileSize(files.JournalFile()), Journal::kHeaderSize);
    VolumeData fromFile;
    StoreError error;
    ASSERT_TRUE(ReadStoreFile(files.Store(), fromFile, error));
    EXPECT_EQ(fromFile.dbs[kAppointmentsDb].count, 2u);
}

TEST(Journal, AnotherProcessesCommitsAreSeenBeforeTheNextAccess)
{
    StoreFiles files;
    auto volume = files.Open();
    ASSERT_EQ(Add(*volume, L"mine"), S_OK);
    RunTool(L"add \"" + files.Folder() +
            L"\" appointment subject=Theirs start=2008-02-01T09:30 "
            L"end=2008-02-01T10:00 categories=Health");
    EXPECT_EQ(Subjects(*volume), (std::set<std::wstring>{L"mine", L"Theirs"}));
    volume->Read([](const VolumeData& data) {
        EXPECT_EQ(data.dbs[kCategoryMainDb].count, 1u);
        EXPECT_EQ(data.dbs[kCategoryAssocDb].count, 1u);
    });
    // This process's next commit continues the journal after theirs.
    ASSERT_EQ(Add(*volume, L"mine again"), S_OK);
    volume.reset();
    auto reopened = files.Open();
    EXPECT_EQ(Subjects(*reopened), (std::set<std::wstring>{L"mine", L"Theirs", L"mine again"}));
}

TEST(Journal, DamageAnywhereBeforeTheTailRefusesTheStoreAndLeavesBothFiles)
{
    struct Case {
        const char* what;
        void (*damage)(std::string& journal);
    };
    const Case cases[] = {
        {"a bit of the header's version word", [](std::string& j) { j[13] ^= 0x01; }},
        {"a bit of the header's signature", [](std::string& j) { j[3] ^= 0x01; }},
        {"a bit of the store file the header names", [](std::string& j) { j[20] ^= 0x01; }},
        {"the second record's size, past the end with a whole record after it",
         [](std::string& j) { j[RecordOffsets(j)[1] + 6] ^= 0x10; }},
        {"a size no record may have, in the last record",
         [](std::string& j) { j[RecordOffsets(j)[2] + 7] ^= 0x40; }},
        {"a copy of the first record appended",
         [](std::string& j) {
             const std::vector<size_t> at = RecordOffsets(j);
             j += j.substr(at[0], at[1] - at[0]);
         }},
        {"the second record taken out",
         [](std::string& j) {
             const std::vector<size_t> at = RecordOffsets(j);
             j.erase(at[1], at[2] - at[1]);
         }},
    };
    for (const Case& c : cases) {
        StoreFiles files;
        std::string journal = ThreeAdds(files);
        ASSERT_EQ(RecordOffsets(journal).size(), 3u);
        c.damage(journal);
        ASSERT_TRUE(WriteBytes(files.JournalFile(), journal));
        const std::string store = ReadBytes(files.Store());

        StoreError error;
        EXPECT_FALSE(Volume::Open(files.Folder(), error)) << c.what;
        EXPECT_EQ(error.code, static_cast<DWORD>(ERROR_FILE_CORRUPT)) << c.what;
        EXPECT_EQ(ReadBytes(files.JournalFile()), journal) << c.what;
        EXPECT_EQ(ReadBytes(files.Store()), store) << c.what;
    }
}

TEST(Journal, AJournalOfAnotherStoreFileIsSetAsideNeverWrittenOver)
{
    StoreFiles other;
    {
        auto volume = other.Open();
        ASSERT_EQ(Add(*volume, L"theirs"), S_OK);
        ASSERT_EQ(Add(*volume, L"large", kJournalBound), S_OK);
        volume->WaitForCheckpointForTesting();
    }
    // The journal is read beside the store file, before it is known which
    // file it must continue: damage in its records is no reason to refuse
    // a store whose journal it is not.
    for (const bool damaged : {false, true}) {
        StoreFiles files;
        std::string journal = ThreeAdds(files);
        if (damaged) {
            journal[RecordOffsets(journal)[1] + 20] ^= 0x40;
            ASSERT_TRUE(WriteBytes(files.JournalFile(), journal));
        }
        // The store file is replaced by another one, whose journal this is not.
        ASSERT_TRUE(WriteBytes(files.Store(), ReadBytes(other.Store())));
        {
            auto volume = files.Open();
            ASSERT_TRUE(volume) << damaged;
            EXPECT_EQ(Subjects(*volume), (std::set<std::wstring>{L"theirs", L"large"})) << damaged;
            ASSERT_EQ(Add(*volume, L"after"), S_OK) << damaged;
        }
        const std::vector<std::wstring> aside = FilesIn(files.Folder(), L"*.aside");
        ASSERT_EQ(aside.size(), 1u) << damaged;
        EXPECT_EQ(ReadBytes(files.Folder() + L"\\" + aside[0]), journal) << damaged;
        auto reopened = files.Open();
        EXPECT_EQ(Subjects(*reopened).count(L"after"), 1u) << damaged;
    }
}

TEST(Journal, AJournalOfTheFirstFormatIsReadAndContinued)
{
    StoreFiles files;
    const std::string journal = FirstFormat(ThreeAdds(files));
    // A copy of an earlier record, which that format cannot tell from a new
    // one, must not set the id counter back over J2 and J3.
    const std::vector<size_t> at = RecordOffsets(journal);
    ASSERT_EQ(at.size(), 3u);
    ASSERT_TRUE(WriteBytes(files.JournalFile(), journal + journal.substr(at[0], at[1] - at[0])));
    {
        auto volume = files.Open();
        ASSERT_TRUE(volume);
        EXPECT_EQ(Subjects(*volume), (std::set<std::wstring>{L"S", L"J1", L"J2", L"J3"}));
        ASSERT_EQ(Add(*volume, L"J4"), S_OK);
    }
    auto reopened = files.Open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Subjects(*reopened), (std::set<std::wstring>{L"S", L"J1", L"J2", L"J3", L"J4"}));

    // In that format the header's checksum word is zero.
    reopened.reset();
    std::string damaged = journal;
    damaged[13] ^= 0x01;
    ASSERT_TRUE(WriteBytes(files.JournalFile(), damaged));
    StoreError error;
    EXPECT_FALSE(Volume::Open(files.Folder(), error));
    EXPECT_EQ(error.code, static_cast<DWORD>(ERROR_FILE_CORRUPT));
}

TEST(Journal, EachCutOfATornTailIsLoggedWithItsOffsetAndLength)
{
    StoreFiles files;
    const std::string journal = ThreeAdds(files);
    const size_t last = RecordOffsets(journal)[2];
    struct Case {
        const char* what;
        std::string bytes;
        size_t cutAt;
    };
    std::string lastDamaged = journal;
    lastDamaged[last + 40] ^= 0x01;
    const Case cases[] = {
        {"a record cut short", journal + journal.substr(Journal::kHeaderSize, 30), journal.size()},
        {"damage in the last record", lastDamaged, last},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(files.JournalFile(), c.bytes));
        DebugOutput output;
        {
            auto volume = files.Open();
            ASSERT_TRUE(volume) << c.what;
        }
        EXPECT_EQ(FileSize(files.JournalFile()), c.cutAt) << c.what;
        const std::string expected = "at offset " + std::to_string(c.cutAt) + " (" +
                                     std::to_string(c.bytes.size() - c.cutAt) + " bytes)";
        EXPECT_NE(output.Text().find(expected), std::string::npos)
            << c.what << ": " << output.Text();
    }
}

TEST(Journal, TheOpenRemovesATemporaryFileLeftByAKilledCheckpoint)
{
    StoreFiles files;
    ThreeAdds(files);
    for (const std::wstring& temp :
         {TempStorePath(files.Store()), JournalTempPath(files.JournalFile()),
          ReplacedFileNamePath(files.Store()), ReplacedFileNamePath(files.JournalFile())})
        ASSERT_TRUE(WriteBytes(temp, "left by a killed checkpoint"));
    ASSERT_TRUE(files.Open());
    EXPECT_TRUE(FilesIn(files.Folder(), L"*.tmp").empty());
}

TEST(Journal, ACommitWaitsForAnotherHolderOfTheStoreOnlySoLong)
{
    StoreFiles files;
    ThreeAdds(files);
    auto volume = files.Open();
    HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The store's lock held as a stuck process would hold it.
    std::thread holder([&] {
        HANDLE mutex = CreateMutexW(
            nullptr, FALSE, SharedObjectName(L"TarvelPimStoreLock-", files.Store()).c_str());
        WaitForSingleObject(mutex, INFINITE);
        SetEvent(taken);
        WaitForSingleObject(release, INFINITE);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    WaitForSingleObject(taken, INFINITE);
    SharedState::SetLockWaitForTesting(100);
    const std::string journal = ReadBytes(files.JournalFile());
    EXPECT_EQ(Add(*volume, L"while stuck"), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    EXPECT_EQ(Subjects(*volume).count(L"while stuck"), 0u);
    EXPECT_EQ(ReadBytes(files.JournalFile()), journal);
    SetEvent(release);
    holder.join();
    SharedState::SetLockWaitForTesting(SharedState::kLockWait);
    CloseHandle(taken);
    CloseHandle(release);
    EXPECT_EQ(Add(*volume, L"later"), S_OK);
}
