#pragma once

#include <windows.h>
#include <commctrl.h>

#include <pimstore.h>

#include "Views/contacts/CContactFaces.h"
#include "Views/base/CViewBase.h"
#include "Views/contacts/ContactsRules.h"

class ContactCache;
class ContactItem;

// The device's contacts as an owner-data list with a strip of their pictures.
// Typing on the keypad narrows the list to the contacts with a word that the
// keys spell; the list paints its rows itself from the contact cache.
class CView_Contacts : public CViewBase {
public:
    static constexpr UINT kStripId = 1100;
    static constexpr UINT kListId = 1101;
    static constexpr UINT kCodeOpenCard = 3002;
    static constexpr UINT kCodeFocusStrip = 3003;
    static constexpr UINT_PTR kLetterTimer = 200;

    CView_Contacts();
    ~CView_Contacts() override;

    // Contacts.Categories and Contacts.NoCategories hold the own filter.
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    bool HasFilter() override;
    void ApplyFilter() override;
    int ShowOptions(HWND parent) override;

    // The rows come from the contact cache: its answer and changes reload.
    void OnContactsLoaded() override;
    void OnDataChanged(int folder, int oid, int message) override;
    void OnSettingsChanged() override;
    bool LoadData() override;
    bool Paint(CMemoryDC& dc) override;
    void Reload() override;

    bool Activate(HWND parent) override;
    void UpdateTitle() override;
    void UpdateMenuBar(bool force) override;
    bool Deactivate() override;

    // The keypad search.
    void ClearTypedKeys(bool resetMatches, bool resetCommTags = false);
    void AddTypedKey(wchar_t ch);
    int RemoveTypedKey();
    int CountMatches();
    int GetTypedCount() const { return m_search.Count(); }
    const wchar_t* GetTypedKeys() const { return m_search.Keys(); }

    bool RefilterContact(CEOID oid, bool resetMatch);
    // The contact the user is on: the strip's when it has the focus, else the
    // list's selected row's; 0 when none.
    CEOID GetCurrentContact();
    // The contact of a row of the current result; 0 when there is none.
    CEOID GetRowContact(int row);
    wchar_t PickLetter(HWND parent);
    void JumpToLetter(HWND parent);
    void UpdateListMetrics();
    void ShowStrip(bool show);
    bool IsStripShown();
    void BuildFullMenu();

    HWND GetListWindow() const { return m_listWnd; }
    CContactFaces& GetStrip() { return m_strip; }
    CEOID GetNewContactOid() const { return m_newContactOid; }
    // The list's selected row; -1 when none.
    int GetSelectedRow() const;
    // Refreshes the list with n rows at row r (selected, focused, in sight);
    // the list shows only with rows.
    void RefreshList(int count, int row, bool focus);
    // The list's rows that meet the area, painted into the list's context
    // off screen and copied in one piece.
    void PaintList(HDC dc, const RECT& area);
    // The Talk key's action on a contact: dial, mail, message, web or card.
    void RunContactAction(CEOID oid);

protected:
    void InitDefaults() override;
    void ClearEntries() override;
    void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint) override;
    void OnCommand(UINT id, HWND control, UINT code) override;
    void OnNotify(NMHDR* header, HWND sender, UINT_PTR senderId, UINT code) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int width, int height) override;
    void OnHotKey(int id, UINT modifiers, UINT virtualKey) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnKillFocus(HWND gaining) override;
    void OnSetFocus(HWND losing) override;
    void OnContextMenu(HWND window, int screenX, int screenY, int clientX, int clientY,
                       BOOL keyboard) override;

    // What the view opens; modal, so tests replace them.
    virtual bool CanDial();
    virtual HRESULT EditNewContact(IItem* item);
    virtual void ShowContactCard(CEOID oid, HWND owner);
    virtual wchar_t RunLetterDialog(HWND parent, wchar_t start);
    virtual void PlaceCall(const wchar_t* number);
    virtual void OpenAddress(const wchar_t* url, bool web);
    virtual void ComposeTextMessage(const wchar_t* recipient);
    void TrackMenu(HMENU menu, int screenX, int screenY) override;
    void OpenFullMenu() override;

private:
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR data);
    // The guarded hook the list is subclassed with, and taken off by.
    static SUBCLASSPROC ListHook();
    LRESULT OnListMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* consumed);
    bool OnListKeyDown(UINT key, LPARAM keyData);
    bool OnListKeyUp(UINT key);
    bool OnListChar(wchar_t ch);
    void StepDefaultField();
    void CreateChildren();
    ContactCache* GetCache() const;
    ContactSearchConfig SearchConfig() const;
    int ApplyFilterToCache(ContactCache* cache, CEOID oid, bool clearMatch);
    void RunPicturePass(ContactCache* cache);
    void LayoutChildren(int width, int height);
    void PaintBackground(HDC dc, const RECT& area);
    // The list's own painting, into the given context (WM_PRINTCLIENT) or
    // its invalid part.
    void PaintListWindow(HWND window, HDC given);
    // contact is the row's, null when the cache could not be read.
    void PaintListRow(HDC dc, RECT row, ContactItem* contact, bool selected, bool last,
                      bool readable);
    void PaintRowContent(HDC dc, const RECT& row, ContactItem* contact);
    // Commands.
    bool RunContactsCommand(UINT id, HWND control, UINT code);
    bool RunContactCommand(UINT id, CEOID contact);
    // Where the view keeps its own filter in the options.
    static ViewFilterOptions FilterOptions();
    void NewContact();
    void NewItemForContact(UINT id, CEOID contact);
    void EditContactCategories(CEOID contact);
    bool IsSimContact(CEOID oid);
    HMENU BuildContactSubMenu(CEOID contact, bool asPopupItems);

    HWND m_listWnd = nullptr;
    ContactSearch m_search;
    CContactFaces m_strip;
    int m_picturesLoaded = 0;
    volatile LONG m_picturePassPending = 0;
    int m_picturePassScheduled = 0;
    bool m_letterTimerOn = false;
    int m_focusOnList = 1;
    CEOID m_newContactOid = 0;
    HIMAGELIST m_rowHeightImages = nullptr;
};
