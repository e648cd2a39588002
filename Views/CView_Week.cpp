#include "Views/CView_Week.h"

#include "Views/ViewIds.h"

CView_Week::CView_Week()
{
    CView_Week::InitDefaults();
}

void CView_Week::InitDefaults()
{
    m_viewId = kViewWeek;
    m_iconId = 210;
    m_nameStringId = 1301;
    m_titleStringId = 1321;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}
