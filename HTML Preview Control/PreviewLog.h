#pragma once

// The catch blocks of the previews and of the dialogs that show them write
// one entry each to the diagnostic log, naming the source file they belong to.

// "Exception thrown." (or `what`) with the source path and the line.
void LogPreviewException(const wchar_t* source, int line, const wchar_t* what = nullptr);
