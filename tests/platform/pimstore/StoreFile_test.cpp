/*
 * Checks how a store becomes bytes and a file, and how it is read back. Sample stores are built in
 * memory, serialized and parsed again; the same bytes are then damaged, cut, reordered or written
 * in pieces to see what is refused and what is kept. Writes are broken off on purpose to show that
 * the earlier file stays. The checksums, the volume's commit and the property records on which all
 * this rests have tests of their own. The cut-off and the step clock are switched on by a test and
 * must be switched off again, or they would reach later writes.
 */
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/Crc32.h"
#include "platform/pimstore/store/StepClock.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/StoreFileParts.h"
#include "platform/pimstore/store/Volume.h"

#include "tests/support/TestSupport.h"

#include "pimstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace tarvel::pimstore;
using tarvel::test::ReadBytes;
using tarvel::test::TempDir;
using tarvel::test::WriteBytes;

namespace {

// Enough appointments to span several segments, a contact and a category.
VolumeData SampleData(int appointments = 600)
{
    // Nothing here depends on time or chance, so tests can build a store again and compare sizes
    // and bytes.
    VolumeData data = VolumeData::CreateDefault();
    Transaction t(data);
    for (int i = 0; i < appointments; ++i) {
        std::string props;
        SetText(props, PIMPR_SUBJECT, L"Meeting " + std::to_wstring(i));
        // The loop's number goes into the low half of the time, so each appointment starts 100
        // nanoseconds after the one before and no two starts are equal.
        SetFileTime(props, PIMPR_START, FILETIME{static_cast<DWORD>(i), 30000000});
        SetU32(props, PIMPR_BUSY_STATUS, i % 4);
        t.Put(kAppointmentsDb, t.NewOid(), props);
    }
    std::string contact;
    SetText(contact, PIMPR_FILEAS, L"Doe, Jane");
    // The length is given because the bytes hold a zero, at which a plain C string would end.
    SetBytes(contact, PIMPR_PICTURE, std::string("\x89PNG\0\x01", 6));
    t.Put(kContactsDb, t.NewOid(), contact);
    std::string category;
    SetU32(category, 0x00010066, t.NewCategoryId());
    SetText(category, 0x0002001F, L"Work");
    t.Put(kCategoryMainDb, t.NewOid(), category);
    return data;
}

// The file with its segment table changed by edit, and its checksums made
// to match again.
std::string WithSegmentTable(std::string file,
                             const std::function<void(std::vector<StoreSegmentEntry>&)>& edit)
{
    StoreDirectory dir;
    StoreError error;
    // An empty result stands for a file that does not parse or has fewer than three segments; the
    // edits in use reach as far as the third entry.
    if (!ParseStoreDirectory(file, file.size(), dir, error) || dir.segments.size() < 3)
        return {};
    // Lays an entry out as the file has it, in 24 bytes: db at 0, key at 4, offset at 8, length at
    // 16 and checksum at 20.
    const auto bytesOf = [](const StoreSegmentEntry& e) {
        std::string b(24, '\0');
        std::memcpy(b.data(), &e.db, 4);
        std::memcpy(b.data() + 4, &e.key, 4);
        std::memcpy(b.data() + 8, &e.offset, 8);
        std::memcpy(b.data() + 16, &e.length, 4);
        std::memcpy(b.data() + 20, &e.crc, 4);
        return b;
    };
    // The table is found by searching for its first entry's bytes. This has to come before the
    // edit, which may put another entry first.
    const size_t table = file.find(bytesOf(dir.segments[0]));
    edit(dir.segments);
    // Entries are overwritten in place, so an edit may change or reorder them but must keep their
    // number.
    for (size_t i = 0; i < dir.segments.size(); ++i)
        file.replace(table + 24 * i, 24, bytesOf(dir.segments[i]));
    // The checked directory runs from byte 48 to the end of the section entries: the segment
    // entries, 8 bytes, then 24 bytes for each section.
    const size_t end = table + 24 * dir.segments.size() + 8 + 24 * dir.sections.size();
    uint32_t crc = Crc32c(file.data() + 48, end - 48);
    std::memcpy(file.data() + 40, &crc, 4);
    // The header's checksum covers its first 44 bytes, among them the directory's checksum at 40,
    // so it must be made last.
    crc = Crc32c(file.data(), 44);
    std::memcpy(file.data() + 44, &crc, 4);
    return file;
}

} // namespace

TEST(StoreFile, RoundTripKeepsRecordsSortOrdersAndCounters)
{
    VolumeData original = SampleData();
    std::string bytes = SerializeStore(original);
    VolumeData read;
    StoreError error;
    ASSERT_TRUE(ParseStore(bytes, read, error))
        << std::string(error.message.begin(), error.message.end());
    // Equal bytes from the store that was read cover everything the format holds; the checks below
    // name single values, so that a failure is easier to place.
    EXPECT_EQ(SerializeStore(read), bytes);
    EXPECT_EQ(read.nextOid, original.nextOid);
    EXPECT_EQ(read.nextCategoryId, 2u);
    EXPECT_EQ(read.dbs[kAppointmentsDb].count, 600u);
    // With more than two segments the records must have been put together across segment borders.
    EXPECT_GT(read.dbs[kAppointmentsDb].segments.size(), 2u);
    EXPECT_EQ(read.dbs[kContactsDb].sorts, original.dbs[kContactsDb].sorts);
    RecordRef contact;
    // The sample has a single contact, so the last record visited is that one.
    read.dbs[kContactsDb].ForEach([&](const RecordRef& r) { contact = r; });
    ASSERT_TRUE(contact);
    EXPECT_EQ(GetText(contact.Props(), PIMPR_FILEAS), L"Doe, Jane");
    EXPECT_EQ(GetBytes(contact.Props(), PIMPR_PICTURE), std::string("\x89PNG\0\x01", 6));
}

TEST(StoreFile, ReadsTheOlderVersionAndWritesItBackAsTheCurrentOne)
{
    const VolumeData original = SampleData();
    const std::string current = SerializeStore(original);
    std::string older = SerializeStore(original, kOldestStoreFormatVersion);
    // If both versions gave the same bytes, the rest of the test would show nothing about the
    // older one.
    ASSERT_NE(older, current);
    VolumeData read;
    StoreError error;
    ASSERT_TRUE(ParseStore(older, read, error))
        << std::string(error.message.begin(), error.message.end());
    // The version read is not remembered: the store is written in the current format, byte for
    // byte as if it had never been old.
    EXPECT_EQ(SerializeStore(read), current);
    EXPECT_EQ(read.dbs[kAppointmentsDb].count, 600u);

    // The older checksums still guard the older file.
    older[older.size() - 50] ^= 0x10;
    EXPECT_FALSE(ParseStore(older, read, error));
    EXPECT_EQ(error.code, static_cast<DWORD>(ERROR_FILE_CORRUPT));
}

TEST(StoreFile, ChecksumsMatchTheirStandardValues)
{
    // These nine digits are the usual check input for CRCs. The length is given as 9 so that the
    // closing zero is left out.
    const char text[] = "123456789";
    EXPECT_EQ(Crc32(text, 9), 0xCBF43926u);
    EXPECT_EQ(Crc32c(text, 9), 0xE3069283u);
    // In pieces, through both the eight-byte steps and the byte steps.
    const std::string block(1000, '\x5A');
    EXPECT_EQ(Crc32c(block.data() + 3, 997, Crc32c(block.data(), 3)),
              Crc32c(block.data(), block.size()));
    // With no bytes and no earlier checksum the result is 0, which is also the value to start from
    // when working in pieces.
    EXPECT_EQ(Crc32c(text, 0), 0u);
}

TEST(StoreFile, ALongChecksumIsTheSameInOneGoAsInSmallPieces)
{
    // Long blocks are checked in parts side by side and joined (CRC-32C),
    // or folded 64 bytes a step (CRC-32): in one go and over pieces too
    // short for either the checksum is the same, from any start.
    std::string block(3 * 8192 * 2 + 3 * 256 * 3 + 13 + 5, '\0');
    // A fixed seed gives the same bytes on every run. The top byte is taken because the low bits
    // of such a generator repeat after few steps.
    uint32_t seed = 12345;
    for (char& c : block) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    const struct {
        const char* name;
        uint32_t (*checksum)(const void*, size_t, uint32_t);
    } checksums[] = {{"CRC-32", Crc32}, {"CRC-32C", Crc32c}};
    // The lengths lie on and around 64, 80, 128, 768 (3 * 256) and 24576 (3 * 8192), where the way
    // of computing may change. Starts 0 and 5 cannot both be aligned to eight bytes.
    for (const auto& c : checksums)
        for (size_t start : {size_t(0), size_t(5)})
            for (size_t length : std::initializer_list<size_t>{
                     0, 63, 64, 65, 79, 80, 127, 128, 143, 767, 768, 24576, block.size() - start}) {
                const char* bytes = block.data() + start;
                uint32_t pieces = 0;
                // Pieces of 63 bytes stay one short of a 64-byte step: 143 bytes go in as 63, 63
                // and 17. For length 0 the loop does not run and both sides must be 0.
                for (size_t at = 0; at < length; at += 63)
                    pieces = c.checksum(bytes + at, std::min<size_t>(63, length - at), pieces);
                EXPECT_EQ(c.checksum(bytes, length, 0), pieces)
                    << c.name << " from " << start << ", " << length << " bytes";
            }
}

// An open reads into the pages of a store read before, once it is let go:
// every byte is read and checked again all the same.
TEST(StoreFile, AReadIntoThePagesOfAnEarlierOneChecksEveryByte)
{
    TempDir dir;
    const std::wstring path = dir / L"pim.vol";
    const std::string good = SerializeStore(SampleData());
    ASSERT_TRUE(WriteBytes(path, good));
    StoreError error;
    {
        // This store lives only in the inner block, so its memory is free for the next read.
        VolumeData read;
        ASSERT_TRUE(ReadStoreFile(path, read, error));
    }
    std::string damaged = good;
    // The size stays the same and one bit differs. If the pages still held the earlier, good bytes
    // and were trusted, the damage would go unseen.
    damaged[damaged.size() - 10] ^= 0x20;
    ASSERT_TRUE(WriteBytes(path, damaged));
    VolumeData read;
    EXPECT_FALSE(ReadStoreFile(path, read, error));
    EXPECT_EQ(error.code, static_cast<DWORD>(ERROR_FILE_CORRUPT));

    // A shorter file follows, into a store object whose last read failed; bytes left over from the
    // longer one would show in the comparison.
    const std::string smaller = SerializeStore(SampleData(500));
    ASSERT_TRUE(WriteBytes(path, smaller));
    ASSERT_TRUE(ReadStoreFile(path, read, error));
    EXPECT_EQ(SerializeStore(read), smaller);
}

TEST(StoreFile, RefusesDamagedForeignAndNewerFiles)
{
    const std::string good = SerializeStore(SampleData());
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Changes one bit in a copy, so that each case starts from the good file.
    auto flip = [&](size_t at) {
        std::string b = good;
        b[at] ^= 0x10;
        return b;
    };
    // The version number stands at byte 8 of the header.
    std::string newer = good;
    uint32_t version = kStoreFormatVersion + 1;
    std::memcpy(newer.data() + 8, &version, 4);
    const Case cases[] = {
        {"empty", ""},
        {"foreign", "Hello, this is a text file and no store at all."},
        {"truncated", good.substr(0, good.size() - 10)},
        {"cut in the header", good.substr(0, 30)},
        {"grown", good + "x"},
        {"header byte", flip(20)},
        {"directory byte", flip(60)},
        {"record byte", flip(good.size() - 50)},
        {"first record byte", flip(good.size() / 3)},
        {"newer version", newer},
    };
    for (const Case& c : cases) {
        // Store and error are new for each case, so no code or message can be left from the case
        // before.
        VolumeData read;
        StoreError error;
        EXPECT_FALSE(ParseStore(c.bytes, read, error)) << c.name;
        EXPECT_EQ(error.code, static_cast<DWORD>(ERROR_FILE_CORRUPT)) << c.name;
        EXPECT_FALSE(error.message.empty()) << c.name;
    }
}

// A file of many pieces is read and its segments checked on several threads
// at once: what it gives, and the first fault it finds, must be what a check
// in order gives.
TEST(StoreFile, AFileReadInPiecesGivesWhatItsBytesSay)
{
    TempDir dir;
    const std::wstring path = dir / L"pim.vol";
    const std::string good = SerializeStore(SampleData(12000));
    // Guards the test's premise: a smaller file might be read in too few pieces to put several
    // threads to work.
    ASSERT_GT(good.size(), 700u * 1024);
    ASSERT_TRUE(WriteBytes(path, good));
    {
        VolumeData read;
        StoreError error;
        ASSERT_TRUE(ReadStoreFile(path, read, error))
            << std::string(error.message.begin(), error.message.end());
        EXPECT_EQ(SerializeStore(read), good);
    }

    auto flip = [&](size_t at) {
        std::string b = good;
        b[at] ^= 0x10;
        return b;
    };
    // indexed: the calendar index is the file's, not left to be made again.
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
        bool indexed;
    };
    // Damage to the calendar index alone is no reason to refuse the file, since the records can
    // give it again; the store then comes back without one. The two table cases have matching
    // checksums, so their outcome rests on the table's contents: entries in another order are
    // accepted, the same segment listed twice is not.
    const Case cases[] = {
        {"whole", good, false, true},
        {"directory", flip(60), true, false},
        {"the calendar index, made again from the records", flip(good.size() / 50), false, false},
        {"a segment of an early piece", flip(good.size() * 2 / 5), true, false},
        {"a segment in the middle", flip(good.size() / 2), true, false},
        {"the last segment", flip(good.size() - 20), true, false},
        {"truncated", good.substr(0, good.size() - 4096), true, false},
        {"grown", good + std::string(300000, 'x'), true, false},
        {"segments listed out of the file's order",
         WithSegmentTable(good, [](auto& table) { std::swap(table[0], table[1]); }), false, true},
        {"a segment listed twice",
         WithSegmentTable(good, [](auto& table) { table[2] = table[1]; }), true, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.name;
        VolumeData inMemory, fromFile;
        StoreError expected, error;
        // ParseStore works on the bytes in memory and serves as the measure: the file read must
        // agree with it on success, code and message, whichever thread meets a fault first.
        EXPECT_EQ(ParseStore(c.bytes, inMemory, expected), !c.refused) << c.name;
        EXPECT_EQ(ReadStoreFile(path, fromFile, error), !c.refused) << c.name;
        EXPECT_EQ(error.code, expected.code) << c.name;
        EXPECT_EQ(error.message, expected.message) << c.name;
        if (c.refused)
            continue;
        EXPECT_EQ(static_cast<bool>(fromFile.dbs[kAppointmentsDb].calendar), c.indexed) << c.name;
        // The two reads are compared with each other and not with the case's bytes, which for the
        // damaged index are no store's proper output.
        EXPECT_EQ(SerializeStore(fromFile), SerializeStore(inMemory)) << c.name;
    }
}

// The reads of several threads at once share one helper: those that find it
// busy check their segments alone.
TEST(StoreFile, ReadsOnSeveralThreadsAtOnceAllGiveTheFile)
{
    TempDir dir;
    const std::wstring path = dir / L"pim.vol";
    const std::string good = SerializeStore(SampleData(8000));
    ASSERT_TRUE(WriteBytes(path, good));
    std::atomic<int> matching{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            // The threads only count their matches in an atomic; the one check comes after all
            // have joined, when 4 threads with 5 runs each must have made 20.
            for (int run = 0; run < 5; ++run) {
                VolumeData read;
                StoreError error;
                if (ReadStoreFile(path, read, error) && SerializeStore(read) == good)
                    ++matching;
            }
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(matching, 20);
}

TEST(StoreFile, AWriteCutOffAnywhereLeavesTheOldStore)
{
    TempDir dir;
    const std::wstring path = dir / L"pim.vol";
    // The two stores differ in size and content, so a mixture of old and new could not pass for
    // either.
    VolumeData before = SampleData(300);
    VolumeData after = SampleData(700);
    StoreError error;
    ASSERT_TRUE(WriteStoreFile(path, before, error));
    const std::string oldBytes = ReadBytes(path);
    const int64_t newSize = static_cast<int64_t>(SerializeStore(after).size());

    // The cuts fall before the first byte, inside the 48-byte header, right after it, further on,
    // halfway, and one byte before the end.
    for (int64_t cut :
         {int64_t(0), int64_t(7), int64_t(48), int64_t(500), newSize / 2, newSize - 1}) {
        SetWriteCutOffForTesting(cut);
        EXPECT_FALSE(WriteStoreFile(path, after, error)) << cut;
        // A value of -1 ends the cut-off. It is reset before the checks, so that a failure in them
        // cannot leave it set.
        SetWriteCutOffForTesting(-1);
        EXPECT_EQ(ReadBytes(path), oldBytes) << cut;
        VolumeData read;
        EXPECT_TRUE(ReadStoreFile(path, read, error)) << cut;
    }
    // After all the failed attempts the same write must succeed, so none of them may leave
    // something behind that blocks it.
    ASSERT_TRUE(WriteStoreFile(path, after, error));
    VolumeData read;
    ASSERT_TRUE(ReadStoreFile(path, read, error));
    EXPECT_EQ(read.dbs[kAppointmentsDb].count, 700u);
}

TEST(StoreFile, AFileWrittenInPiecesIsFlushedAfterEachOne)
{
    TempDir dir;
    const std::wstring path = dir / L"pim.vol";
    const VolumeData data = SampleData(3000);
    const std::string expected = SerializeStore(data);
    // Segments are written whole, so a piece can exceed its set size by up to the largest segment;
    // the bounds below need that figure.
    size_t largestWrite = 0;
    for (const Database& db : data.dbs)
        for (const auto& [key, segment] : db.segments)
            largestWrite = std::max(largestWrite, segment->Bytes().size());
    constexpr size_t kPiece = 32 * 1024;
    // Ensures at least four flushes, so that a single flush at the end could not pass.
    ASSERT_GT(expected.size(), 4 * (kPiece + largestWrite));

    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Steps are kept only around the write, so flushes made elsewhere are not counted.
    KeepClockedSteps(true);
    StoreIdentity identity;
    const bool written = WriteStoreTo(file, data, identity, kPiece);
    KeepClockedSteps(false);
    // The file was opened without sharing, so it must be closed before it can be read back.
    CloseHandle(file);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadBytes(path), expected);
    const std::vector<ClockedTime> steps = ClockedSteps();
    const size_t flushes = std::count_if(steps.begin(), steps.end(), [](const ClockedTime& t) {
        return t.step == ClockedStep::StoreFileFlush;
    });
    // A flush follows the write that completes a piece, and one the end.
    EXPECT_GE(flushes, expected.size() / (kPiece + largestWrite));
    // For example, 320 KB with a largest segment of 8 KB allows from 320 / 40 = 8 to 320 / 32 + 1
    // = 11 flushes.
    EXPECT_LE(flushes, expected.size() / kPiece + 1);
}

TEST(StoreFile, AFailedCommitLeavesMemoryAndFileAsTheyWere)
{
    TempDir dir;
    StoreError error;
    auto volume = Volume::Open(dir.Path(), error);
    ASSERT_TRUE(volume);
    // Each call is one transaction of its own, and its result tells whether the commit reached the
    // disk.
    auto add = [&](const wchar_t* subject) {
        return volume->Write([&](Transaction& t) {
            std::string props;
            SetText(props, PIMPR_SUBJECT, subject);
            t.Put(kAppointmentsDb, t.NewOid(), props);
            return S_OK;
        });
    };
    ASSERT_EQ(add(L"kept"), S_OK);
    const std::string fileBefore = ReadBytes(dir / L"pim.vol");
    SetWriteCutOffForTesting(20); // within the journal record
    EXPECT_TRUE(FAILED(add(L"lost")));
    SetWriteCutOffForTesting(-1);
    EXPECT_EQ(ReadBytes(dir / L"pim.vol"), fileBefore);
    // The failed write had already taken an oid in its transaction; the counter must be back at 13
    // with only the first record present.
    volume->Read([](const VolumeData& data) {
        EXPECT_EQ(data.dbs[kAppointmentsDb].count, 1u);
        EXPECT_EQ(data.nextOid, 13u);
    });
    ASSERT_EQ(add(L"next"), S_OK);
    // The next record gets the oid 13 that the failed one had used, which shows that memory was
    // really put back and the volume still takes writes.
    volume->Read([](const VolumeData& data) { EXPECT_TRUE(data.dbs[kAppointmentsDb].Find(13)); });
}

TEST(Props, EditsKeepTheOtherPropertiesAndRejectMalformedBytes)
{
    std::string record;
    SetText(record, PIMPR_SUBJECT, L"Lunch");
    SetU32(record, PIMPR_BUSY_STATUS, 2);
    SetBytes(record, PIMPR_BODY_BINARY, "abc");
    // The new text is longer than the old, so the properties stored after it have to move without
    // being changed.
    SetText(record, PIMPR_SUBJECT, L"Dinner with friends");
    EXPECT_EQ(GetText(record, PIMPR_SUBJECT), L"Dinner with friends");
    EXPECT_EQ(GetU32(record, PIMPR_BUSY_STATUS), 2u);
    EXPECT_EQ(GetBytes(record, PIMPR_BODY_BINARY), "abc");
    EXPECT_TRUE(RemoveProp(record, PIMPR_BUSY_STATUS));
    EXPECT_FALSE(HasProp(record, PIMPR_BUSY_STATUS));
    EXPECT_EQ(GetBytes(record, PIMPR_BODY_BINARY), "abc");
    EXPECT_TRUE(IsWellFormed(record));
    // Two bytes less leave the last property incomplete, which must be noticed rather than read
    // past the end.
    EXPECT_FALSE(IsWellFormed(record.substr(0, record.size() - 2)));
    std::string unknownType = record;
    unknownType[0] = 0x77; // the type of the first tag
    EXPECT_FALSE(IsWellFormed(unknownType));
}
