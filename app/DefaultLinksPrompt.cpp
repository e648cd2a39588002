/*
 * Decides whether to ask the user about the shell's contacts, tasks and calendar links, and
 * rewrites them on a yes. The option values gate the question and afterwards store a refusal.
 */
#include <devicecompat.h>

#include "app/CApplication.h"
#include "app/MainWindow.h"
#include "core/RefString.h"
#include "integration/DefaultLinks.h"

#include <initializer_list>

namespace {

constexpr UINT kIdsDefaultLinksQuestion = 18000;
constexpr UINT kIdsDefaultLinksDone = 18001;
constexpr UINT kIdsDefaultLinksDoneCaption = 18002;
constexpr UINT kIdsDefaultLinksCaption = 437;

} // namespace

void PromptDefaultLinks(CApplication* app)
{
    AppOptions& options = app->GetOptions().App;
    bool wanted =
        options.AsDefCalendar.IsOn() || options.AsDefContacts.IsOn() || options.AsDefTasks.IsOn();
    // Without a loaded options file the three switches are not consulted, so the question can come
    // even when all are off.
    if (app->GetOptions().IsLoaded() && !wanted)
        return;
    for (int kind : {kLinkContacts, kLinkTasks, kLinkCalendar}) {
        int own = 0;
        QueryDefaultAppLink(kind, &own);
        // A single link that is already ours ends the matter, even if the other two are not.
        if (own)
            return;
    }

    HWND window = app->GetMainWindow();
    RefString question;
    question.Format(app->LoadResString(kIdsDefaultLinksQuestion), GetProductName());
    if (MessageBoxW(window, question, app->LoadResString(kIdsDefaultLinksCaption),
                    MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // With all three at 0 a later call finds nothing wanted and stays silent, provided the
        // options count as loaded.
        options.AsDefCalendar.SetValue(0);
        options.AsDefContacts.SetValue(0);
        options.AsDefTasks.SetValue(0);
        return;
    }
    for (int kind : {kLinkContacts, kLinkTasks, kLinkCalendar})
        ReplaceDefaultAppLinks(true, kind);
    if (app->GetDeviceInfo().IsPocketPC())
        ReplaceTodayKeys(true);
    NotifyAppButtonChange();
    RefString done;
    done.Format(app->LoadResString(kIdsDefaultLinksDone), GetProductName());
    MessageBoxW(window, done, app->LoadResString(kIdsDefaultLinksDoneCaption), MB_ICONASTERISK);
}
