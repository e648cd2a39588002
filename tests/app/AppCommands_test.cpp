/*
 * Checks what a command id sets going: whether it counts as handled, which service is called and
 * with which dates and categories. The fixture installs services that write into g_calls, and a
 * test then hands RunAppCommand a context with a view manager, the options and the add-ins. The
 * outcome is read from g_calls, the handled flag and the view manager. Services and options live
 * outside the fixture, so what SetUp changes TearDown has to put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Views/base/CViewBase.h"
#include "Views/base/CViewManager.h"
#include "app/AppCommands.h"
#include "app/CApplication.h"
#include "core/DateTime.h"
#include "integration/CPimAddIns.h"
#include "settings/COptions.h"

namespace {

constexpr double kCurrent = 46100.0;

// What the registered services were asked to do.
struct Calls {
    std::vector<std::string> log;
    double start = 0, end = 0;
    std::wstring categories;
    // The command takes the picked date on 0; -1 and 1 both leave the current date alone.
    int pickAnswer = -1;
    SYSTEMTIME picked = {};
    int launcherChoice = 0;
};
// The services are lambdas without captures, so what they record has to live at namespace scope.
// SetUp replaces it before each test.
Calls g_calls;

void Record(const char* what, double start, double end, const wchar_t* categories)
{
    g_calls.log.push_back(what);
    g_calls.start = start;
    g_calls.end = end;
    g_calls.categories = categories ? categories : L"<none>";
}

AppCommandServices RecordingServices()
{
    AppCommandServices s;
    s.showAbout = [](HWND) { g_calls.log.push_back("about"); };
    s.showAllOptions = [](HWND) { g_calls.log.push_back("all options"); };
    s.saveColors = [] {
        g_calls.log.push_back("save colours");
        return true;
    };
    s.pickDate = [](HWND, SYSTEMTIME* date) {
        // The date is written whatever the answer is, so a command that ignored the answer would
        // move the current date and fail the test.
        g_calls.log.push_back("pick date");
        *date = g_calls.picked;
        return g_calls.pickAnswer;
    };
    s.openViewLauncher = [](CViewManager*) {
        g_calls.log.push_back("launcher");
        return g_calls.launcherChoice;
    };
    s.newTask = [](HWND, double start, double due, const wchar_t* categories) {
        Record("new task", start, due, categories);
    };
    s.newAppointment = [](HWND, double start, double end, const wchar_t* categories) {
        Record("new appointment", start, end, categories);
    };
    s.cancelDownload = [] { g_calls.log.push_back("cancel download"); };
    return s;
}

// A view with a fixed filter and selection. It keeps the filter pointer without copying the text,
// so the string must outlive the view; the tests pass literals.
class FilteredView : public CViewBase {
public:
    FilteredView(int id, const wchar_t* filter, int uncategorised)
        : m_filter(filter), m_uncategorised(uncategorised)
    {
        m_viewId = id;
    }
    int ShowOptions(HWND) override
    {
        g_calls.log.push_back("view options");
        return kShowAllOptions;
    }
    void GetCategoryFilter(CommaList* list, int* includesUncategorised) override
    {
        list->Parse(m_filter);
        *includesUncategorised = m_uncategorised;
    }
    // Two and four days after the current date, so a test can tell the selected range from the
    // manager's date.
    bool GetSelectedRange(double* first, double* last) override
    {
        *first = kCurrent + 2;
        *last = kCurrent + 4;
        return true;
    }

private:
    const wchar_t* m_filter;
    int m_uncategorised;
};

class AppCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls = Calls();
        SetAppCommandServices(RecordingServices());
        views.SetCurrentDate(kCurrent, false);
        options = &GetApp()->GetOptions();
        options->App.ApplyFilterOnNew.SetValue(1);
    }
    void TearDown() override
    {
        SetAppCommandServices(AppCommandServices());
        options->App.ApplyFilterOnNew.SetValue(0);
    }
    int Run(UINT id, int* handled)
    {
        AppCommandContext context = {nullptr, &views, options, &addIns};
        return RunAppCommand(context, id, handled);
    }
    void Show(CViewBase* view)
    {
        views.AddView(view);
        ASSERT_TRUE(views.SwitchToView(view->GetViewId(), false));
    }

    CViewManager views;
    CPimAddIns addIns;
    COptions* options = nullptr;
};

} // namespace

// No view is shown here, yet the known ids still count as handled. Of the high ids, 20000, 25000
// and 34999 give 1, while the neighbours 19999 and 35000 are left unhandled.
TEST_F(AppCommandsTest, RoutingOfIds)
{
    struct Case {
        UINT id;
        int result;
        int handled;
    } cases[] = {
        {1, 0, 1},     {10000, 0, 1}, {10001, 0, 1}, {10003, 0, 1}, {11001, 0, 1}, {11006, 0, 1},
        {11007, 0, 1}, {11100, 0, 1}, {14001, 0, 1}, {14002, 0, 1}, {11000, 0, 0}, {11004, 0, 0},
        {14010, 0, 0}, {19999, 0, 0}, {20000, 1, 1}, {25000, 1, 1}, {34999, 1, 1}, {35000, 0, 0},
    };
    for (const Case& c : cases) {
        // -1 is neither expected value, so a run that leaves the flag unwritten fails.
        int handled = -1;
        EXPECT_EQ(c.result, Run(c.id, &handled)) << c.id;
        EXPECT_EQ(c.handled, handled) << c.id;
    }
    int handled = -1;
    EXPECT_EQ(0, OnAppCommand(nullptr, 10001, 0, 0, &handled));
    EXPECT_EQ(0, handled);
}

// The recorded options dialog reports nothing back, so the save that follows cannot depend on how
// it was closed.
TEST_F(AppCommandsTest, OptionsSaveEvenWhenCancelledAndNeedAView)
{
    int handled = 0;
    Run(kCmdOptions, &handled);
    EXPECT_TRUE(g_calls.log.empty()) << "no current view: nothing";

    FilteredView view(40, L"", 0);
    Show(&view);
    Run(kCmdOptions, &handled);
    EXPECT_EQ((std::vector<std::string>{"view options", "all options", "save colours"}),
              g_calls.log);
}

TEST_F(AppCommandsTest, NewItemsTakeTheViewsFilterAsTheOptionSays)
{
    struct Case {
        const char* name;
        const wchar_t* filter;
        int uncategorised;
        int applyOption;
        const wchar_t* categories;
    } cases[] = {
        {"filtered on two", L"Work, Home", 0, 1, L"Work, Home"},
        {"filter takes uncategorised items", L"Work, Home", 1, 1, L"<none>"},
        {"option off", L"Work, Home", 0, 0, L"<none>"},
        {"no filter", L"", 0, 1, L"<none>"},
    };
    int id = 50;
    // g_calls is not cleared between cases. The second case would still see "Work, Home" from the
    // first if its command did not call the service.
    for (const Case& c : cases) {
        CViewManager local;
        local.SetCurrentDate(kCurrent, false);
        FilteredView view(id++, c.filter, c.uncategorised);
        local.AddView(&view);
        local.SwitchToView(view.GetViewId(), false);
        options->App.ApplyFilterOnNew.SetValue(c.applyOption);
        AppCommandContext context = {nullptr, &local, options, &addIns};
        int handled = 0;
        RunAppCommand(context, kCmdNewTask, &handled);
        EXPECT_EQ(c.categories, g_calls.categories) << c.name;
        EXPECT_EQ(kCurrent + 2, g_calls.start) << "the view's selected range";
        EXPECT_EQ(kCurrent + 4, g_calls.end);
    }
}

TEST_F(AppCommandsTest, NewItemsWithoutAViewStartOnTheCurrentDate)
{
    int handled = 0;
    Run(kCmdNewTask, &handled);
    EXPECT_EQ(kCurrent, g_calls.start);
    EXPECT_EQ(kCurrent, g_calls.end);
    EXPECT_EQ(L"<none>", g_calls.categories);

    // DefApptReminder serves as the appointment's length in minutes: 45 / 1440 = 0.03125 of a day
    // after the start.
    options->App.DefApptReminder.SetValue(45);
    Run(kCmdNewAppointment, &handled);
    EXPECT_EQ(kCurrent, g_calls.start);
    EXPECT_NEAR(kCurrent + 45.0 / 1440, g_calls.end, 1e-9);
    options->App.DefApptReminder.SetValue(options->App.DefApptReminder.GetDefault());
}

TEST_F(AppCommandsTest, GoToDateChangesTheDateOnlyWhenChosen)
{
    SYSTEMTIME chosen = {};
    DateToSystemTime(kCurrent + 10, chosen);
    g_calls.picked = chosen;
    int handled = 0;
    for (int answer : {-1, 1}) {
        g_calls.pickAnswer = answer;
        Run(kCmdGoToDate, &handled);
        EXPECT_EQ(kCurrent, views.GetCurrentDate()) << answer;
    }
    g_calls.pickAnswer = 0;
    Run(kCmdGoToDate, &handled);
    EXPECT_EQ(kCurrent + 10, views.GetCurrentDate());

    Run(kCmdToday, &handled);
    EXPECT_EQ(DateToday(0), views.GetCurrentDate());
}

TEST_F(AppCommandsTest, ViewListSwitchesToAnotherView)
{
    FilteredView first(60, L"", 0), second(61, L"", 0);
    views.AddView(&first);
    views.AddView(&second);
    views.SwitchToView(60, false);
    int handled = 0;
    // Choosing the view already shown leaves it current; choosing 61 below switches.
    g_calls.launcherChoice = 60;
    Run(kCmdViewList, &handled);
    EXPECT_EQ(60, views.GetCurrentViewId());
    g_calls.launcherChoice = 61;
    Run(kCmdViewList, &handled);
    EXPECT_EQ(61, views.GetCurrentViewId());
    int history[CViewManager::kHistoryDepth] = {};
    ASSERT_GE(views.GetHistory(history, CViewManager::kHistoryDepth), 1);

    Run(kCmdExit, &handled);
    EXPECT_EQ("cancel download", g_calls.log.back());
}
