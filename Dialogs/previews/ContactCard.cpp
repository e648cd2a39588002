/*
 * Fetches the item by its id in a new PIM connection and displays it over the owner, releasing it
 * afterwards.
 */
#include "Dialogs/previews/ContactCard.h"

#include "pim/PimConnection.h"

void DisplayContactCard(HWND owner, CEOID oid)
{
    if (!oid)
        return;
    PimConnection connection = PimConnection::ConstructAndLogon(owner);
    IItem* item = nullptr;
    if (SUCCEEDED(connection.GetItemFromOidEx(oid, 0, &item)) && item) {
        item->Display(owner);
        item->Release();
    }
}
