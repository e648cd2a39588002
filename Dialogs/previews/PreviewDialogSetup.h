#pragma once

#include <windows.h>

class CBaseDialog;
class HtmlItemPreview;

// The start of every preview dialog: its soft-key bar from menu, the Back key
// passed on as Escape, the page's HTML control made in the dialog and laid
// out. The control, or null when there is no preview or it could not be made.
HWND SetUpPreviewDialog(CBaseDialog& owner, HWND dialog, HMENU menu, HtmlItemPreview* preview);
