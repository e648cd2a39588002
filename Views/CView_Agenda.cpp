#include "Views/CView_Agenda.h"

#include "Views/ViewIds.h"

CView_Agenda::CView_Agenda()
{
    CView_Agenda::InitDefaults();
}

void CView_Agenda::InitDefaults()
{
    m_viewId = kViewAgenda;
    m_iconId = 211;
    m_nameStringId = 1300;
    m_titleStringId = 1320;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}
