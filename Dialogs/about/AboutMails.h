#pragma once

#include <windows.h>

#include "core/RefString.h"

// The two mails the About dialog composes for the user to send: the
// diagnostic report to the maker's support, and a prepared mail without a
// recipient. Nothing here needs a window.
struct AboutMail {
    RefString to;
    RefString subject;
    RefString body;
    RefString attachment; // a file path, or empty for none
};

// The report on the device, the store and the program. The options are
// saved first so that the attached file is the one in use.
void BuildDiagnosticMail(AboutMail& mail);
void BuildPreparedMail(AboutMail& mail);
// Hands the mail to the device's messaging; its answer.
HRESULT ComposeAboutMail(const AboutMail& mail);
