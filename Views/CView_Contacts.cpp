#include "Views/CView_Contacts.h"

#include "Views/ViewIds.h"

CView_Contacts::CView_Contacts()
{
    CView_Contacts::InitDefaults();
}

void CView_Contacts::InitDefaults()
{
    m_viewId = kViewContacts;
    m_iconId = 213;
    m_nameStringId = 1307;
    m_titleStringId = 1327;
    m_interestMask = kViewDataContacts;
    m_firstDataNeed = kViewDataContacts;
}
