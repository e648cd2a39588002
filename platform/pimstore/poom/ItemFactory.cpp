/*
 * Turns an item kind or a stored record's id into a live COM item. The kind picks the concrete
 * class, and the new object is then filled either with defaults or with the properties of a saved
 * record. Opening by id first copies the record's properties out of the volume and builds the
 * object once the read is over.
 */
#include "platform/pimstore/poom/PoomAppointment.h"
#include "platform/pimstore/poom/PoomContact.h"
#include "platform/pimstore/poom/PoomTask.h"

namespace tarvel::pimstore {

namespace {

// Hands back one object through two pointers: the base pointer to fill it and the typed one for
// the caller. No reference is added for the second.
PoomItemBase* MakeObject(const std::shared_ptr<Volume>& volume, int kind, IDispatch** typed)
{
    switch (kind) {
    case olAppointmentItem: {
        auto* item = PoomAppointment::Create(volume);
        *typed = static_cast<IAppointment*>(item);
        return item;
    }
    case olTaskItem: {
        auto* item = PoomTask::Create(volume);
        *typed = static_cast<ITask*>(item);
        return item;
    }
    case olContactItem: {
        auto* item = PoomContact::Create(volume);
        *typed = static_cast<IContact*>(item);
        return item;
    }
    default:
        *typed = nullptr;
        return nullptr;
    }
}

} // namespace

HRESULT MakeItemObject(const std::shared_ptr<Volume>& volume, int kind, CEOID oid,
                       std::string props, IDispatch** result)
{
    if (!result)
        return E_POINTER;
    PoomItemBase* item = MakeObject(volume, kind, result);
    if (!item)
        return E_INVALIDARG;
    item->Load(oid, std::move(props));
    return S_OK;
}

HRESULT NewItemObject(const std::shared_ptr<Volume>& volume, int kind, IDispatch** result)
{
    if (!result)
        return E_POINTER;
    PoomItemBase* item = MakeObject(volume, kind, result);
    if (!item)
        return E_INVALIDARG;
    switch (kind) {
    case olAppointmentItem:
        item->InitNew(PoomAppointment::NewProps());
        break;
    case olTaskItem:
        item->InitNew(PoomTask::NewProps());
        break;
    // MakeObject has already refused unknown kinds, so this branch serves contacts, which start
    // empty.
    default:
        item->InitNew({});
        break;
    }
    return S_OK;
}

HRESULT OpenItemObject(const std::shared_ptr<Volume>& volume, CEOID oid, IDispatch** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    int kind = KindOfOid(oid);
    int db = DatabaseOfKind(kind);
    // Checked before db is used as an index below; record number 0 names no record.
    if (db < 0 || RecordIdOf(oid) == 0)
        return E_INVALIDARG;
    std::string props;
    bool found = volume->Read([&](const VolumeData& data) {
        RecordRef record = data.dbs[db].Find(RecordIdOf(oid));
        if (record)
            props.assign(record.Props());
        return static_cast<bool>(record);
    });
    if (!found)
        return E_INVALIDARG;
    return MakeItemObject(volume, kind, oid, std::move(props), result);
}

} // namespace tarvel::pimstore
