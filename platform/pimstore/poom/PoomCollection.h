#pragma once

#include "platform/pimstore/poom/ComObject.h"
#include "platform/pimstore/store/Volume.h"

#include "pimstore.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tarvel::pimstore {

// One item of a collection: a record, or an occurrence of a recurring
// appointment with its own times.
struct CollectionEntry {
    CEOID recid = 0;
    bool occurrence = false;
    double start = 0;
    double end = 0;
    double originalStart = 0;
};

// A collection holds the items it was made with; each Item call reads the
// item as the store has it then.
class PoomCollection final : public ComObject<IPOutlookItemCollection> {
public:
    // Every item of a folder's kind (none for the infrared folder).
    static PoomCollection* CreateFolderItems(const std::shared_ptr<Volume>& volume, int kind);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    HRESULT STDMETHODCALLTYPE get_Count(int* count) override;
    HRESULT STDMETHODCALLTYPE Item(int index, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Restrict(BSTR restriction, IPOutlookItemCollection** result) override;
    HRESULT STDMETHODCALLTYPE Sort(BSTR property, VARIANT_BOOL descending) override;
    HRESULT STDMETHODCALLTYPE get_IncludeRecurrences(VARIANT_BOOL* include) override;
    HRESULT STDMETHODCALLTYPE put_IncludeRecurrences(VARIANT_BOOL include) override;

private:
    PoomCollection(std::shared_ptr<Volume> volume, int kind)
        : m_volume(std::move(volume)), m_kind(kind)
    {
    }
    ~PoomCollection() override = default;

    std::mutex m_lock;
    std::shared_ptr<Volume> m_volume;
    int m_kind;
    bool m_folderItems = false; // the folder's own collection: its series expand in restrictions
    bool m_include = false;
    // The entries, listed first from the snapshot when there is one. Under m_lock.
    std::vector<CollectionEntry>& Entries();

    std::vector<CollectionEntry> m_entries;
    // The folder's records when the collection was made, not yet listed.
    std::map<uint32_t, SegmentPtr> m_snapshot;
    uint32_t m_snapshotCount = 0;
};

} // namespace tarvel::pimstore
