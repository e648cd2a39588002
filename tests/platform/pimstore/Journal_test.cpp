#include "platform/pimstore/store/Journal.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/Volume.h"

#include "tests/platform/pimstore/RunTool.h"
#include "tests/support/TestSupport.h"

#include "pimstore.h"

#include <gtest/gtest.h>

#include <set>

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

} // namespace

TEST(Journal, ASaveStoppedAtAnyStepOpensAsTheOldOrTheNewStore)
{
    struct Case {
        SaveStep step;
        bool checkpoint; // the save writes the whole file (the journal is past its bound)
        bool newState;   // what a killed process leaves on the disk at that step
    };
    const Case cases[] = {
        {SaveStep::JournalAppend, false, false}, {SaveStep::JournalFlush, false, true},
        {SaveStep::CheckpointTemp, true, false}, {SaveStep::CheckpointReplace, true, false},
        {SaveStep::JournalReset, true, true},
    };
    for (const Case& c : cases) {
        const int step = static_cast<int>(c.step);
        StoreFiles files;
        std::set<std::wstring> before;
        {
            auto volume = files.Open();
            ASSERT_EQ(Add(*volume, L"first"), S_OK);
            if (c.checkpoint) {
                ASSERT_EQ(Add(*volume, L"large", kJournalBound), S_OK);
            }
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
    EXPECT_EQ(ReadBytes(files.Store()), storeBefore);
    EXPECT_GT(FileSize(files.JournalFile()), kJournalBound);

    ASSERT_EQ(Add(*volume, L"third"), S_OK);
    EXPECT_NE(ReadBytes(files.Store()), storeBefore);
    EXPECT_EQ(FileSize(files.JournalFile()), Journal::kHeaderSize);
    VolumeData fromFile;
    StoreError error;
    ASSERT_TRUE(ReadStoreFile(files.Store(), fromFile, error));
    EXPECT_EQ(fromFile.dbs[kAppointmentsDb].count, 3u);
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
