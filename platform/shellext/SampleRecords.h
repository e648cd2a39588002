#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What the sample add-in and the sample context-menu extension write down in
// the device folder each time they are called: "addins.txt" and
// "extensions.txt", one record a call.
namespace tarvel::shellext {

struct AddInCall {
    FILETIME time{};  // UTC
    std::wstring dll; // the file name of the add-in DLL that was called
    unsigned long long window = 0;
    int kind = -1;
    int count = 0;
    std::vector<DWORD> oids; // the oids it could read (at most count, none without an array)
    bool reservedNull = true;
};

struct ExtensionInvocation {
    FILETIME time{};   // UTC
    std::wstring item; // the text of the entry that was chosen
    UINT offset = 0;   // its id less the first id of the extension
    unsigned long long window = 0;
    // What the owner's data object answered.
    bool dataRead = false;
    DWORD cItems = 0;
    bool pimItems = false; // the format identifier was GUID_PimItemOids
    DWORD oid = 0;
};

std::wstring AddInCallsPath();
std::wstring ExtensionInvocationsPath();

bool RecordAddInCall(const AddInCall& call);
bool ReadAddInCalls(std::vector<AddInCall>& calls);
bool RecordExtensionInvocation(const ExtensionInvocation& invocation);
bool ReadExtensionInvocations(std::vector<ExtensionInvocation>& invocations);

} // namespace tarvel::shellext
