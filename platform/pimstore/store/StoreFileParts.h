#pragma once

#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/VolumeData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What reading a store file shares with the rest of the store file's code.
namespace tarvel::pimstore {

// The whole parse of a store in bytes, which owner holds: the segments keep
// their bytes there.
bool ParseStoreBuffer(const std::shared_ptr<const char[]>& owner, std::string_view bytes,
                      VolumeData& data, StoreError& error);

// Where one segment of a database lies in the file, and its checksum.
struct StoreSegmentEntry {
    uint32_t db = 0;
    uint32_t key = 0;
    uint64_t offset = 0;
    uint32_t length = 0;
    uint32_t crc = 0;
};

// Where one section lies in the file, what it holds and of which database.
struct StoreSectionEntry {
    uint32_t kind = 0;
    uint32_t db = 0;
    uint64_t offset = 0;
    uint32_t length = 0;
    uint32_t crc = 0;
};

// What the header and the directory say: the databases (without their
// records yet) and where each segment and section lies.
struct StoreDirectory {
    uint32_t version = 0;
    uint64_t fileSize = 0;
    VolumeData data;
    std::vector<StoreSegmentEntry> segments;
    std::vector<StoreSectionEntry> sections;
};

// What a section of an index of one database's records gave: whole when
// its checksum matched, and then its index, or none when it does not fit
// the records.
struct TakenIndex {
    bool whole = false;
    std::shared_ptr<const CalendarIndex> calendar;
    std::shared_ptr<CategoryLinks> links;
};

// Whether the section holds an index of its database's records that
// TakeIndexSection reads; others are the file's own word or unknown.
bool IsIndexSection(const StoreDirectory& dir, const StoreSectionEntry& section);

// Reads the index section in the file's bytes (which owner holds) against
// db, whose segments are all there and checked.
TakenIndex TakeIndexSection(const StoreSectionEntry& section, const Database& db,
                            const std::shared_ptr<const char[]>& owner, std::string_view file);

// The index sections taken while the file was read, by their place in the
// directory's sections; one not taken then is taken by FinishStore.
using EarlyIndexes = std::vector<std::optional<TakenIndex>>;

// head: the first bytes of a file of fileSize bytes; fails when they are
// not a store's header and directory, which includes when head stops short
// of the directory's end.
bool ParseStoreDirectory(std::string_view head, uint64_t fileSize, StoreDirectory& dir,
                         StoreError& error);

// Checks the segment's checksum, records and ids in the file's bytes (which
// owner holds); null with the reason when it is damaged.
SegmentPtr CheckStoreSegment(const StoreDirectory& dir, const StoreSegmentEntry& e,
                             const std::shared_ptr<const char[]>& owner, const char* file,
                             std::wstring& why);

// Puts the checked segments (one for each entry, in its order) into their
// databases and takes the file's sections, those of early as they are.
bool FinishStore(StoreDirectory& dir, std::vector<SegmentPtr>& segments,
                 const std::shared_ptr<const char[]>& owner, std::string_view file,
                 VolumeData& data, StoreError& error, EarlyIndexes* early = nullptr);

// Writes the whole store at the file's position and flushes it, honouring
// the test hooks; identity is the written file's. With a piece (bytes) it
// is flushed each time that much more is written, as well as at the end.
bool WriteStoreTo(HANDLE file, const VolumeData& data, StoreIdentity& identity, uint64_t piece = 0);

// The identity of the file whose header is at the start of header.
StoreIdentity IdentityOfHeader(std::string_view header);

} // namespace tarvel::pimstore
