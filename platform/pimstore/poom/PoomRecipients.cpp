/*
 * Lets callers list and edit an appointment's recipients through COM objects that hold no
 * recipient data. Each access fetches the whole list from the appointment, and each change puts
 * the whole list back with SetRecipients, so the collection and the recipient objects see one
 * another's changes. All of them hold a reference on the appointment.
 */
#include "platform/pimstore/poom/PoomRecipients.h"

#include "platform/pimstore/poom/PoomAppointment.h"

namespace tarvel::pimstore {

namespace {

// One recipient, known only by its place in the list, counted from 0. After a removal the object
// may stand for someone else: with A, B and C, the object for B has index 1 and reads C once A is
// removed, while the object for C has index 2 and fails with E_FAIL.
class RecipientObject final : public ComObject<IRecipient> {
public:
    RecipientObject(PoomAppointment* appointment, size_t index)
        : m_appointment(appointment), m_index(index)
    {
        m_appointment->AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryDispatchObject(this, IID_IRecipient, riid, out);
    }

    HRESULT STDMETHODCALLTYPE get_Name(BSTR* value) override
    {
        auto list = m_appointment->Recipients();
        if (m_index >= list.size())
            return E_FAIL;
        return ReturnText(list[m_index].name, value);
    }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override
    {
        return Change([&](Recipient& r) { r.name = TextOf(value); });
    }
    HRESULT STDMETHODCALLTYPE get_Address(BSTR* value) override
    {
        auto list = m_appointment->Recipients();
        if (m_index >= list.size())
            return E_FAIL;
        return ReturnText(list[m_index].address, value);
    }
    HRESULT STDMETHODCALLTYPE put_Address(BSTR value) override
    {
        return Change([&](Recipient& r) { r.address = TextOf(value); });
    }

private:
    ~RecipientObject() override { m_appointment->Release(); }

    // Recipients() returns a copy, so the edited list has to be put back for the change to last.
    template <class F> HRESULT Change(F&& f)
    {
        auto list = m_appointment->Recipients();
        if (m_index >= list.size())
            return E_FAIL;
        f(list[m_index]);
        m_appointment->SetRecipients(list);
        return S_OK;
    }

    PoomAppointment* m_appointment;
    size_t m_index;
};

class RecipientsObject final : public ComObject<IRecipients> {
public:
    explicit RecipientsObject(PoomAppointment* appointment) : m_appointment(appointment)
    {
        m_appointment->AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryDispatchObject(this, IID_IRecipients, riid, out);
    }

    HRESULT STDMETHODCALLTYPE get_Count(int* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<int>(m_appointment->Recipients().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Item(int index, IRecipient** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        // The range is checked here for the list as it is now; the new object checks its index
        // again on each use, as the list may have become shorter.
        if (index < 1 || static_cast<size_t>(index) > m_appointment->Recipients().size())
            return E_INVALIDARG;
        *result = new RecipientObject(m_appointment, static_cast<size_t>(index - 1));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Add(BSTR name, IRecipient** result) override
    {
        // The new recipient goes to the end with an empty address, and a name already in the list
        // is added again.
        auto list = m_appointment->Recipients();
        list.push_back({TextOf(name), {}});
        m_appointment->SetRecipients(list);
        // The caller may pass null here; the recipient is added all the same.
        if (result)
            *result = new RecipientObject(m_appointment, list.size() - 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Remove(int index) override
    {
        auto list = m_appointment->Recipients();
        if (index < 1 || static_cast<size_t>(index) > list.size())
            return E_INVALIDARG;
        // Index 1 erases the first entry, and the entries behind it move up one place.
        list.erase(list.begin() + (index - 1));
        m_appointment->SetRecipients(list);
        return S_OK;
    }

private:
    ~RecipientsObject() override { m_appointment->Release(); }

    PoomAppointment* m_appointment;
};

} // namespace

HRESULT MakeRecipientsObject(PoomAppointment* appointment, IRecipients** result)
{
    if (!result)
        return E_POINTER;
    *result = new RecipientsObject(appointment);
    return S_OK;
}

} // namespace tarvel::pimstore
