#pragma once

#include "windbase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::pimstore {

struct Database;

// The link records of "CategoryAssocDB" by the item each links: the links
// when the index was last made whole, sorted by item (read from the store
// file, or worked out from the records), and the records changed since, so
// that a change costs itself and not a pass over every link.
class CategoryLinks {
public:
    // The index worked out from every record of the database.
    static std::shared_ptr<CategoryLinks> Build(const Database& db);

    // The file form: each link's item and record, sorted by item and then
    // record, as pairs of 32-bit numbers.
    std::string Serialize() const;
    // The index of db from its file form, keeping its links in file (the
    // buffer that holds bytes); null when the bytes do not fit the
    // database's records.
    static std::shared_ptr<CategoryLinks> Deserialize(std::string_view bytes, const Database& db,
                                                      std::shared_ptr<const void> file);

    // The record now links item, or no item (0) when it is gone.
    void Note(CEOID record, CEOID item);

    // The link records of the item, sorted.
    std::vector<CEOID> Of(CEOID item) const;

private:
    struct Link {
        CEOID item;
        CEOID record;
        auto operator<=>(const Link&) const = default;
    };
    static_assert(sizeof(Link) == 8);

    // The base and the changed records as one sorted list.
    std::vector<Link> Merged() const;
    void SetBase(std::vector<Link> links);

    // What m_base points into: the file's buffer or a list of the index's own.
    std::shared_ptr<const void> m_keep;
    std::span<const Link> m_base;
    std::map<CEOID, CEOID> m_changed; // record to the item it links now, 0 for none
};

} // namespace tarvel::pimstore
