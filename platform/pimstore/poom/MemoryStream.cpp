/*
 * Serves a byte string as an IStream that can be read, sought and cloned but refuses writes and
 * resizing. Read and Seek share one position, and a mutex keeps each move of it whole. The bytes
 * do not change after construction.
 */
#include "platform/pimstore/poom/MemoryStream.h"

#include "platform/pimstore/poom/ComObject.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tarvel::pimstore {

namespace {

class ReadStream final : public ComObject<IStream> {
public:
    explicit ReadStream(std::string bytes) : m_bytes(std::move(bytes)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG bytes, ULONG* read) override
    {
        if (!buffer && bytes)
            return STG_E_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_lock);
        // Seek may leave the position past the end, so it is compared first; the unsigned
        // subtraction would wrap otherwise. With 10 bytes and the position at 8, a request for 4
        // yields 2; at 12 it yields 0.
        size_t n = m_at < m_bytes.size() ? std::min<size_t>(bytes, m_bytes.size() - m_at) : 0;
        if (n)
            std::memcpy(buffer, m_bytes.data() + m_at, n);
        m_at += n;
        if (read)
            *read = static_cast<ULONG>(n);
        // A short read is S_FALSE, not an error. Asking for 0 bytes gives S_OK even at the end.
        return n == bytes ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override
    {
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* position) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // An unknown origin becomes -1 and is refused below.
        int64_t base = origin == STREAM_SEEK_SET   ? 0
                       : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(m_at)
                       : origin == STREAM_SEEK_END ? static_cast<int64_t>(m_bytes.size())
                                                   : -1;
        if (base < 0)
            return STG_E_INVALIDFUNCTION;
        int64_t to = base + move.QuadPart;
        if (to < 0)
            return STG_E_INVALIDFUNCTION;
        // Reached after both checks, so a refused seek leaves the position where it was. A target
        // beyond the end is accepted, and reads from there return nothing.
        m_at = static_cast<size_t>(to);
        if (position)
            position->QuadPart = static_cast<ULONGLONG>(to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        // Zeroing leaves the name pointer null, whatever the flag asks for.
        std::memset(stat, 0, sizeof(*stat));
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_bytes.size();
        stat->grfMode = STGM_READ;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override
    {
        if (!out)
            return E_POINTER;
        // The clone gets its own copy of the bytes and starts at the same position; from then on
        // the two move independently.
        auto* copy = new ReadStream(m_bytes);
        copy->m_at = m_at;
        *out = copy;
        return S_OK;
    }

private:
    std::mutex m_lock;
    std::string m_bytes;
    size_t m_at = 0;
};

} // namespace

IStream* MemoryStream::Create(std::string bytes)
{
    return new ReadStream(std::move(bytes));
}

} // namespace tarvel::pimstore
