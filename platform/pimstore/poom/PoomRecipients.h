#pragma once

#include "pimstore.h"

namespace tarvel::pimstore {

class PoomAppointment;

// The recipients of a meeting, kept in the appointment and written with it.
// Indexes count from 1; a recipient object refers to its place in the list.
HRESULT MakeRecipientsObject(PoomAppointment* appointment, IRecipients** result);

} // namespace tarvel::pimstore
