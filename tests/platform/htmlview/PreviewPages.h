#pragma once

#include <string>

namespace tarvel::test {

// Pages and style sheets shaped like the ones the preview dialogs hand the
// control: sheet A (appointments, tasks), sheet B (notes, call log).
std::wstring PreviewSheetA(bool tile);
std::wstring PreviewSheetB(bool tile);
// An appointment page: coloured subject, a table of labelled rows with a
// contact link, a rule, an inline "res:" picture and a note.
std::wstring PreviewAppointmentPage();
// A call-log page with two calls: "res:" pictures, "tel:" links, open rule rows.
std::wstring PreviewCallLogPage();

} // namespace tarvel::test
