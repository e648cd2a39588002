#pragma once

#include <windows.h>

class CBaseDialog;
class HtmlItemPreview;

// The start of every preview dialog: its soft-key bar from menu, the Back key
// passed on as Escape, the page's HTML control made in the dialog and laid
// out. `control` is the owner's member that its layout places: it is set
// before the layout runs, to the control or to null when there is no preview
// or it could not be made.
void SetUpPreviewDialog(CBaseDialog& owner, HWND dialog, HMENU menu, HtmlItemPreview* preview,
                        HWND& control);
