#pragma once

// The device's database API on its object-store volume "pim.vol": typed
// property records in named databases, read and written through handles.
// Everything here is served by the emulated device's store (pimstore.dll).

#include <windows.h>

typedef DWORD CEOID;
typedef CEOID* PCEOID;
typedef DWORD CEPROPID;
typedef CEPROPID* PCEPROPID;

// A mounted volume is named by a GUID-sized token that the mount hands out.
typedef struct _CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
} CEGUID, *PCEGUID;

// A property tag is the property id in the high word and the value type in
// the low word.
#define TypeFromPropID(propid) LOWORD(propid)
#define IdFromPropID(propid) HIWORD(propid)
#define MAKEPROPID(id, type) ((CEPROPID)(((DWORD)(id) << 16) | (WORD)(type)))

// Value types.
#define CEVT_I2 2
#define CEVT_I4 3
#define CEVT_R8 5
#define CEVT_BOOL 11
#define CEVT_UI2 18
#define CEVT_UI4 19
#define CEVT_LPWSTR 31
#define CEVT_FILETIME 64
#define CEVT_BLOB 65
#define CEVT_STREAM 100
#define CEVT_RECID 102

typedef struct _CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
} CEBLOB;

typedef union _CEVALUNION {
    short iVal;
    USHORT uiVal;
    long lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
} CEVALUNION;

// One property of a record. Texts and blobs point into the same buffer,
// after the array of records.
typedef struct _CEPROPVAL {
    CEPROPID propid;
    WORD wLenData;
    WORD wFlags;
    CEVALUNION val;
} CEPROPVAL, *PCEPROPVAL;

// wFlags of a property record.
#define CEDB_PROPNOTFOUND 0x0100 // read: the record has no such property
#define CEDB_PROPDELETE 0x0200   // write: remove the property from the record

// Flags of record reads.
#define CEDB_ALLOWREALLOC 0x00000001

// Flags of a sort key.
#define CEDB_SORT_DESCENDING 0x00000001
#define CEDB_SORT_CASEINSENSITIVE 0x00000002
#define CEDB_SORT_UNKNOWNFIRST 0x00000004

#define CEDB_MAXSORTPROP 16
#define CEDB_MAXSORTORDER 16
#define CEDB_MAXDBASENAMELEN 32

typedef struct _SORTORDERSPECEX {
    WORD wVersion; // 2
    WORD wNumProps;
    WORD wKeyFlags;
    WORD wReserved;
    CEPROPID rgPropID[CEDB_MAXSORTPROP];
    DWORD rgdwFlags[CEDB_MAXSORTPROP];
} SORTORDERSPECEX;

typedef struct _CEDBASEINFOEX {
    WORD wVersion; // 2
    WORD wNumSortOrder;
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    DWORD dwNumRecords;
    DWORD dwSize;
    FILETIME ftLastModified;
    SORTORDERSPECEX rgSortSpecs[CEDB_MAXSORTORDER];
} CEDBASEINFOEX;

#define OBJTYPE_INVALID 0
#define OBJTYPE_DATABASE 2
#define OBJTYPE_RECORD 3

typedef struct _CEOIDINFOEX {
    WORD wVersion; // 2
    WORD wObjType;
    union {
        CEDBASEINFOEX infDatabase;
    };
} CEOIDINFOEX;

// Asks for change notices of an open database. Accepted for the calls'
// sake; the device tells its clients about item changes through the object
// model's window messages instead.
typedef struct _CENOTIFYREQUEST {
    DWORD dwSize;
    HWND hwnd;
    DWORD dwFlags;
    HANDLE hHeap;
    DWORD dwParam;
} CENOTIFYREQUEST;

#define CEDB_EXNOTIFICATION 0x00000001

// Open flags.
#define CEDB_AUTOINCREMENT 0x00000001

// Seek types of CeSeekDatabaseEx.
#define CEDB_SEEK_CEOID 0x00000001
#define CEDB_SEEK_BEGINNING 0x00000002
#define CEDB_SEEK_END 0x00000004
#define CEDB_SEEK_CURRENT 0x00000008

#ifdef __cplusplus
extern "C" {
#endif

// Mounts the device's volume "pim.vol" of the device folder (TARVEL_DEVICE);
// every successful mount is matched by one CeUnmountDBVol. The device always
// has its store: a folder without the file starts with an empty one, written
// with the first change. A store file that is damaged or not a store at all
// is refused (ERROR_FILE_CORRUPT) and left untouched.
BOOL WINAPI CeMountDBVolEx(PCEGUID pGuid, LPCWSTR lpszVol, LPVOID pOptions, DWORD dwFlags);
BOOL WINAPI CeUnmountDBVol(PCEGUID pGuid);

// Opens a database by name (*poid 0, filled in) or by oid. With a sort order
// the records come in that order; the database must have a sort order of
// exactly those keys. The handle is closed with CeCloseHandle.
HANDLE WINAPI CeOpenDatabaseInSession(HANDLE hSession, PCEGUID pGuid, PCEOID poid, LPCWSTR lpszName,
                                      SORTORDERSPECEX* pSort, DWORD dwFlags,
                                      CENOTIFYREQUEST* pRequest);
BOOL WINAPI CeCloseHandle(HANDLE hDatabase);

BOOL WINAPI CeOidGetInfoEx2(PCEGUID pGuid, CEOID oid, CEOIDINFOEX* pInfo);

// Moves the handle's position and returns the oid of the record there, 0 when
// there is none. Reading a record does not move the position.
CEOID WINAPI CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD dwValue, WORD wNumVals,
                              LPDWORD lpdwIndex);

// Reads the properties rgPropID (all of them when null; *lpcPropID then
// receives their number) of the record at the current position into
// *lplpBuffer, in the order asked; a missing property comes back with
// CEDB_PROPNOTFOUND. Without CEDB_ALLOWREALLOC a buffer that is too small
// fails with ERROR_INSUFFICIENT_BUFFER and *lpcbBuffer tells the size needed.
CEOID WINAPI CeReadRecordPropsEx(HANDLE hDatabase, DWORD dwFlags, LPWORD lpcPropID,
                                 CEPROPID* rgPropID, LPBYTE* lplpBuffer, LPDWORD lpcbBuffer,
                                 HANDLE hHeap);

// Writes properties into a record (oidRecord 0 makes a new one) and returns
// its oid; 0 on failure.
CEOID WINAPI CeWriteRecordProps(HANDLE hDatabase, CEOID oidRecord, WORD cPropID,
                                CEPROPVAL* rgPropVal);
BOOL WINAPI CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord);

#ifdef __cplusplus
}
#endif
