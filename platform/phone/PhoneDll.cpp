// The exports of "phone.dll"; everything they do lives in PhoneService.
#include "platform/phone/PhoneService.h"

extern "C" {

HRESULT WINAPI PhoneOpenCallLog(HANDLE* phLog)
{
    return tarvel::phone::OpenCallLog(phLog);
}

HRESULT WINAPI PhoneGetCallLogEntry(HANDLE hLog, PCALLLOGENTRY pEntry)
{
    return tarvel::phone::GetCallLogEntry(hLog, pEntry);
}

HRESULT WINAPI PhoneCloseCallLog(HANDLE hLog)
{
    return tarvel::phone::CloseCallLog(hLog);
}

LONG WINAPI PhoneMakeCall(PHONEMAKECALLINFO* pCallInfo)
{
    return tarvel::phone::MakeCall(pCallInfo);
}

} // extern "C"
