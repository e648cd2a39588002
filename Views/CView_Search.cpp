#include "Views/CView_Search.h"

#include "Views/ViewIds.h"

CView_Search::CView_Search()
{
    CView_Search::InitDefaults();
}

void CView_Search::InitDefaults()
{
    m_viewId = kViewSearch;
    m_iconId = 215;
    m_nameStringId = 1310;
    m_titleStringId = 1330;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}
