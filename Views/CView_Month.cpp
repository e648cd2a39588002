#include "Views/CView_Month.h"

#include "Views/ViewIds.h"

CView_Month::CView_Month()
{
    CView_Month::InitDefaults();
}

void CView_Month::InitDefaults()
{
    m_viewId = kViewMonth;
    m_iconId = 207;
    m_nameStringId = 1302;
    m_titleStringId = 1322;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}
