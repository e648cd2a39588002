#pragma once

#include "Dialogs/optbase/OptionPage.h"

class TextSetting;

// The look of the item previews: text size and boldness, colours, and the
// background pictures of the previews and of an empty list.
class PreviewOptionsPage : public OptionPage {
public:
    static constexpr DWORD kRowAppointmentPicture = 9113;
    static constexpr DWORD kRowTaskPicture = 9114;
    static constexpr DWORD kRowNoItemsPicture = 9115;

    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    INT_PTR Show(HWND parent) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;

    // Each picture row shows its picture's name, or a chevron when it has
    // none; the empty-list picture is loaded anew by the views.
    void RefreshPictureRows();

private:
    void ChoosePicture(DWORD rowId);
};
