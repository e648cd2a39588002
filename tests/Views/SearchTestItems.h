#pragma once

#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "core/DateTime.h"

namespace tarvel::test {

// A task saved to the store, starting and due on the day when there is one.
inline CEOID SaveSearchTask(PimConnection& connection, const wchar_t* subject, double day = kNoDate,
                            const wchar_t* notes = nullptr)
{
    ComPtr<ITask> t(connection.CreateTask());
    t->put_Subject(Bstr(subject));
    if (day != kNoDate) {
        t->put_StartDate(day);
        t->put_DueDate(day);
    }
    if (notes)
        t->put_Body(Bstr(notes));
    if (FAILED(t->Save()))
        return 0;
    CEOID oid = 0;
    t->get_Oid(&oid);
    return oid;
}

// A contact saved to the store under its file-as name.
inline CEOID SaveSearchContact(PimConnection& connection, const wchar_t* fileAs)
{
    ComPtr<IContact> c(connection.CreateContact());
    c->put_FileAs(Bstr(fileAs));
    if (FAILED(c->Save()))
        return 0;
    CEOID oid = 0;
    c->get_Oid(&oid);
    return oid;
}

// Gives the series' occurrence on that day a subject of its own: the series
// then has a changed occurrence. False when there is no such occurrence.
inline bool RenameOccurrence(PimConnection& connection, CEOID series, double day,
                             const wchar_t* subject)
{
    ComPtr<IDispatch> item;
    if (FAILED(connection.GetItemFromOid(series, item.Out())) || !item)
        return false;
    ComPtr<IAppointment> appointment = item.As<IAppointment>(IID_IAppointment);
    ComPtr<IRecurrencePattern> pattern;
    ComPtr<IAppointment> occurrence;
    if (!appointment || FAILED(appointment->GetRecurrencePattern(pattern.Out())) || !pattern ||
        FAILED(pattern->GetOccurrence(day, occurrence.Out())) || !occurrence)
        return false;
    occurrence->put_Subject(Bstr(subject));
    return SUCCEEDED(occurrence->Save());
}

} // namespace tarvel::test
