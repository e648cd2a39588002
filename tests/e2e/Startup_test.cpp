#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;
using tarvel::test::FindShownView;
using tarvel::test::FindSoftKeyBar;
using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::TarvelHarness;
using tarvel::test::WaitFor;

namespace {

// The post-start step has run once the title is the product name alone.
bool WaitForPostStart(TarvelHarness& tarvel)
{
    return WaitFor([&] { return TarvelHarness::WindowText(tarvel.MainWindow()) == L"Tarvel"; },
                   kStateWaitMs);
}

constexpr wchar_t kLinksCaption[] = L"Default Programs";

// A first start offers to take the default links over; No keeps the shell's.
void DeclineDefaultLinks(TarvelHarness& tarvel)
{
    HWND box = tarvel.WaitForMessageBox(kLinksCaption);
    ASSERT_NE(nullptr, box);
    TarvelHarness::Answer(box, IDNO);
}

std::wstring Widen(const std::string& utf16)
{
    std::wstring text;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(utf16[i]) |
                                     static_cast<unsigned char>(utf16[i + 1]) << 8);
    return text;
}

TEST(Startup, AFirstStartMakesItsFoldersAndRemembersItsLanguage)
{
    TarvelHarness tarvel;
    // A picture the user put in place before the first start.
    ASSERT_TRUE(CreateDirectoryW(tarvel.AppFile(L"Images").c_str(), nullptr));
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"Images\\noitems.gif"), "GIF89a"));
    // A package left from an earlier run goes at start.
    ASSERT_TRUE(CreateDirectoryW(tarvel.AppFile(L"Updates").c_str(), nullptr));
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"Updates\\TarvelUpdate.cab"), "cab"));
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    ASSERT_TRUE(WaitForPostStart(tarvel));
    DeclineDefaultLinks(tarvel);
    // Without an options file the post-start step writes the shortcuts, once
    // the question of the default links is answered.
    EXPECT_TRUE(WaitFor(
        [&] { return tarvel::test::FileExists(tarvel.AppFile(L"Tarvel-NewTask.lnk")); }, kStateWaitMs));

    auto files = tarvel.Snapshot();
    EXPECT_EQ(1u, files.count(L"Tarvel-today.lnk"));
    EXPECT_EQ(std::string("0\0004\0000\0009\000", 8), files[L"language.dat"]);
    for (const wchar_t* folder :
         {L"Assigned\\", L"Themes\\", L"Updates\\", L"Images\\", L"Templates\\", L"Filters\\"})
        EXPECT_EQ(1u, files.count(folder)) << Narrow(folder);
    EXPECT_EQ(0u, files.count(L"Updates\\TarvelUpdate.cab"));
    EXPECT_EQ(0u, files.count(L"Icons\\"));
    EXPECT_EQ(0u, files.count(L"OEM\\"));

    EXPECT_FALSE(tarvel.Screenshot(L"e2e-first-start").empty());
    // Closing saves the options, and the exit the colours and the categories'
    // colours; the message loop's result is the exit code.
    EXPECT_EQ(1, tarvel.Stop());
    files = tarvel.Snapshot();
    EXPECT_EQ(0u, files[L"tarvelcolors.dat"].find("\xFF\xFE"));
    EXPECT_EQ(1u, files.count(L"categoryinfo.dat"));
    std::string options = tarvel::test::ReadBytes(tarvel.AppFile(L"tarvel.dat"));
    EXPECT_EQ(0u, options.find("\xFF\xFE"));
    std::wstring text = Widen(options.substr(2));
    EXPECT_NE(std::wstring::npos,
              text.find(L"App.ImgNoItems=" + tarvel.AppFile(L"Images\\noitems.gif") + L"\r\n"));
}

TEST(Startup, TheSplashShowsTheVersionAndTheSoftKeyBarUntilTheFirstKey)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                                         OptionsFileBytes(L"App.SplashDelay=5000\r\n")));
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    // The window is found as soon as it exists, maybe before its title is set.
    EXPECT_TRUE(WaitFor(
        [&] { return TarvelHarness::WindowText(tarvel.MainWindow()) == L"Tarvel 2.1.8274"; },
        kStateWaitMs));
    // The window covers the work area below the title strip down to its
    // soft-key bar, once start-up has made the bar and fitted the window
    // above it.
    HWND bar = nullptr;
    RECT window{}, barRect{};
    EXPECT_TRUE(WaitFor(
        [&] {
            bar = FindSoftKeyBar(tarvel.MainWindow());
            GetWindowRect(tarvel.MainWindow(), &window);
            return bar && GetWindowRect(bar, &barRect) && barRect.top == window.bottom;
        },
        kStateWaitMs));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(240, window.right - window.left);
    EXPECT_EQ(barRect.top, window.bottom);
    EXPECT_EQ(26, window.top);
    EXPECT_EQ(320, barRect.bottom);

    // The first key runs the post-start step, whose first view switch takes
    // the main window's own bar away.
    PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
    EXPECT_TRUE(
        WaitFor([&] { return TarvelHarness::WindowText(tarvel.MainWindow()) == L"Tarvel"; }, kStateWaitMs));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(bar); }, kStateWaitMs));
    // With an options file found, no shortcut is written.
    EXPECT_EQ(0u, tarvel.Snapshot().count(L"Tarvel-today.lnk"));
    EXPECT_EQ(1, tarvel.Stop());
}

TEST(Startup, TheRunningInstanceSavesItsSettingsWhenASecondStartSaysSo)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"tarvel.dat"), OptionsFileBytes(L"")));
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    ASSERT_TRUE(WaitForPostStart(tarvel));
    EXPECT_FALSE(tarvel::test::FileExists(tarvel.AppFile(L"tarvelcolors.dat")));

    EXPECT_EQ(0, tarvel.RunSecond(L"save"));
    EXPECT_TRUE(WaitFor(
        [&] { return tarvel::test::FileExists(tarvel.AppFile(L"tarvelcolors.dat")); }, kStateWaitMs));
    EXPECT_TRUE(tarvel.IsRunning());
    EXPECT_EQ(1, tarvel.Stop());
}

TEST(Startup, VerbsOnUnknownItemsSaySoEndAndPrepareNothing)
{
    for (const wchar_t* verb : {L"open 5", L"edit 7 39500"}) {
        TarvelHarness tarvel;
        ASSERT_TRUE(tarvel.Launch(verb));
        HWND box = tarvel.WaitForMessageBox(L"Tarvel");
        ASSERT_NE(nullptr, box) << Narrow(verb);
        TarvelHarness::Answer(box, IDOK);
        EXPECT_EQ(0, tarvel.WaitForExit()) << Narrow(verb);
        auto files = tarvel.Snapshot();
        EXPECT_EQ(0u, files.count(L"Themes\\")) << Narrow(verb);
        EXPECT_EQ(0u, files.count(L"language.dat")) << Narrow(verb);
    }
}

TEST(Startup, NewAndEditOpenTheEditorsWithoutAMainWindow)
{
    TarvelHarness tarvel;
    // The main instance's files: its options and a package it may install.
    const std::string options = OptionsFileBytes(L"Agenda.Days=5\r\n");
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"tarvel.dat"), options));
    ASSERT_TRUE(CreateDirectoryW(tarvel.AppFile(L"Updates").c_str(), nullptr));
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"Updates\\TarvelUpdate.cab"), "cab"));
    // "new task": the editor's OK saves a task into the store.
    ASSERT_TRUE(tarvel.Launch(L"new task"));
    HWND editor = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(nullptr, tarvel.WaitForWindow(L"Corv.Tarvel", 0));
    EXPECT_EQ(1u, tarvel.Snapshot().count(L"Themes\\"));
    PostMessageW(editor, WM_COMMAND, 11004, 0);
    EXPECT_EQ(0, tarvel.WaitForExit());
    std::string dump;
    ASSERT_TRUE(tarvel.RunDeviceTool(L"dump", L"", &dump));
    EXPECT_NE(std::string::npos, dump.find("Tasks Database: 1 records")) << dump;
    // The item is all a verb writes.
    auto files = tarvel.Snapshot();
    EXPECT_TRUE(options == files[L"tarvel.dat"]) << "the options were written over";
    EXPECT_EQ("cab", files[L"Updates\\TarvelUpdate.cab"]);
    EXPECT_EQ(0u, files.count(L"tarvelcolors.dat"));
    EXPECT_EQ(0u, files.count(L"categoryinfo.dat"));
    EXPECT_EQ(0u, files.count(L"language.dat"));

    // "edit" of an appointment opens its editor; Cancel changes nothing.
    std::string oid;
    ASSERT_TRUE(tarvel.RunDeviceTool(
        L"add", L"appointment \"subject=Dentist\" start=2026-12-18T10:00 end=2026-12-18T11:00",
        &oid))
        << oid;
    ASSERT_TRUE(tarvel.RunDeviceTool(L"dump", L"", &dump));
    const std::string before = dump;
    ASSERT_TRUE(tarvel.Launch(L"edit " + std::to_wstring(std::strtoul(oid.c_str(), nullptr, 16))));
    editor = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, editor);
    // The picture is for a person: it is taken once the page has drawn its rows.
    EXPECT_TRUE(tarvel::test::WaitForFinishedView(editor));
    EXPECT_FALSE(tarvel.Screenshot(L"e2e-edit-appointment").empty());
    PostMessageW(editor, WM_COMMAND, 11005, 0);
    EXPECT_EQ(0, tarvel.WaitForExit());
    ASSERT_TRUE(tarvel.RunDeviceTool(L"dump", L"", &dump));
    EXPECT_EQ(before, dump);
}

TEST(Startup, ASecondStartHandsOverAndWritesNothing)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    ASSERT_TRUE(WaitForPostStart(tarvel));
    DeclineDefaultLinks(tarvel);
    // The post-start step ends with the shortcut files: nothing more is written
    // by the running instance after them.
    ASSERT_TRUE(WaitFor(
        [&] { return tarvel::test::FileExists(tarvel.AppFile(L"Tarvel-NewTask.lnk")); }, kStateWaitMs));
    // A package the running instance may be about to install.
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"Updates\\TarvelUpdate.cab"), "cab"));
    auto before = tarvel.Snapshot();

    EXPECT_EQ(0, tarvel.RunSecond(L"goto today"));
    EXPECT_TRUE(WaitFor(
        [&] {
            wchar_t name[32] = {};
            GetClassNameW(FindShownView(tarvel.MainWindow()), name, 32);
            return wcscmp(name, L"Tvl:Today") == 0;
        },
        kStateWaitMs));
    EXPECT_EQ(0, tarvel.RunSecond(L""));
    EXPECT_TRUE(tarvel.IsRunning());
    EXPECT_TRUE(before == tarvel.Snapshot());

    EXPECT_EQ(1, tarvel.Stop());
}

TEST(Startup, ADamagedStoreIsToldOnceLoggedAndLeftUntouched)
{
    TarvelHarness tarvel;
    const std::string damaged = "this is no store";
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.DeviceDir() + L"\\pim.vol", damaged));
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    HWND box = tarvel.WaitForMessageBox(L"Tarvel");
    ASSERT_NE(nullptr, box);
    EXPECT_NE(std::wstring::npos, TarvelHarness::MessageBoxText(box).find(L"damaged"));
    TarvelHarness::Answer(box, IDOK);
    DeclineDefaultLinks(tarvel);
    EXPECT_NE(std::string::npos, tarvel.ReadLog().find("store is damaged"));
    EXPECT_EQ(nullptr, tarvel.WaitForMessageBox(L"Tarvel", 1000)) << "told once";
    EXPECT_EQ(1, tarvel.Stop());
    EXPECT_EQ(damaged, tarvel::test::ReadBytes(tarvel.DeviceDir() + L"\\pim.vol"));
}

TEST(Startup, WithoutALanguageModuleTheOneBuiltInMessageEndsTheProcess)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(DeleteFileW(tarvel.AppFile(L"Tarvel.exe.0409.mui").c_str()));
    ASSERT_TRUE(tarvel.Launch());

    HWND box = tarvel.WaitForMessageBox(L"Tarvel");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"Unable to load language resources.  Please re-install.",
              TarvelHarness::MessageBoxText(box));
    TarvelHarness::Answer(box, IDOK);

    EXPECT_EQ(0, tarvel.WaitForExit());
    auto files = tarvel.Snapshot();
    EXPECT_EQ(0u, files.count(L"language.dat"));
    EXPECT_EQ(0u, files.count(L"Themes\\"));
}

// The shell's associations and a Today key as a fresh device has them.
class ShellLinks {
public:
    ShellLinks()
    {
        Clean();
        SetText(HKEY_LOCAL_MACHINE, std::wstring(kRai) + L"\\:MSCALENDAR", L"1",
                L":MSPOUTLOOK calendar");
        SetText(HKEY_LOCAL_MACHINE, std::wstring(kRai) + L"\\:MSCONTACTS", L"1",
                L":MSPOUTLOOK contacts");
        SetText(HKEY_LOCAL_MACHINE, std::wstring(kRai) + L"\\:MSTASKS", L"1", L":MSPOUTLOOK tasks");
        SetText(HKEY_CURRENT_USER, kToday, L"Open", L"\\Windows\\poutlook.exe calendar");
    }
    ~ShellLinks() { Clean(); }

    static std::wstring Get(HKEY root, const std::wstring& key, const wchar_t* name)
    {
        wchar_t text[512] = {};
        DWORD bytes = sizeof text;
        if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
            ERROR_SUCCESS)
            return L"<none>";
        return text;
    }

    static constexpr wchar_t kRai[] = L"SOFTWARE\\Microsoft\\Shell\\Rai";
    static constexpr wchar_t kToday[] = L"SOFTWARE\\Microsoft\\Today\\Keys\\112";

private:
    static void SetText(HKEY root, const std::wstring& key, const wchar_t* name,
                        const std::wstring& text)
    {
        RegSetKeyValueW(root, key.c_str(), name, REG_SZ, text.c_str(),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    static void Clean()
    {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRai);
        RegDeleteTreeW(HKEY_CURRENT_USER, kToday);
    }
};

TEST(Startup, YesTakesTheDefaultLinksOverAndTheQuestionIsNotAskedAgain)
{
    ShellLinks links;
    {
        TarvelHarness tarvel;
        ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
        HWND question = tarvel.WaitForMessageBox(kLinksCaption);
        ASSERT_NE(nullptr, question);
        EXPECT_NE(std::wstring::npos, TarvelHarness::MessageBoxText(question).find(L"Tarvel"));
        TarvelHarness::Answer(question, IDYES);

        // The confirmation comes once the links are changed.
        WaitFor([&] { return !IsWindow(question); }, kStateWaitMs);
        HWND done = tarvel.WaitForMessageBox(kLinksCaption);
        ASSERT_NE(nullptr, done);
        std::wstring program = L"\"" + tarvel.AppFile(L"Tarvel.exe") + L"\"";
        EXPECT_EQ(program + L" goto contacts",
                  ShellLinks::Get(HKEY_LOCAL_MACHINE,
                                  std::wstring(ShellLinks::kRai) + L"\\:MSCONTACTS", L"1"));
        EXPECT_EQ(program, ShellLinks::Get(HKEY_CURRENT_USER, ShellLinks::kToday, L"Open"));
        TarvelHarness::Answer(done, IDOK);
        EXPECT_EQ(1, tarvel.Stop());
    }
    {
        // The links start the program now: a first start elsewhere asks nothing
        // and goes straight on to the shortcuts.
        TarvelHarness tarvel;
        ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
        EXPECT_TRUE(WaitFor(
            [&] { return tarvel::test::FileExists(tarvel.AppFile(L"Tarvel-today.lnk")); }, kStateWaitMs));
        EXPECT_EQ(1, tarvel.Stop());
    }
}

} // namespace

TEST(Startup, TheExitCommandsEndTheProgramThroughTheShownView)
{
    // 10000 from the menus and 1 from the soft key: both reach the global
    // command handler through the view, which closes the main window.
    for (WPARAM command : {WPARAM{10000}, WPARAM{1}}) {
        TarvelHarness tarvel;
        ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
        ASSERT_TRUE(WaitForPostStart(tarvel));
        DeclineDefaultLinks(tarvel);
        // The view is made at its final size only after it exists: wait for
        // it to fill the main window.
        RECT client{}, shown{};
        EXPECT_TRUE(WaitFor(
            [&] {
                HWND view = FindShownView(tarvel.MainWindow());
                GetClientRect(tarvel.MainWindow(), &client);
                return view && GetClientRect(view, &shown) && shown.right == client.right &&
                       shown.bottom == client.bottom && client.bottom > 0;
            },
            kStateWaitMs))
            << shown.right << "x" << shown.bottom;

        PostMessageW(tarvel.MainWindow(), WM_COMMAND, command, 0);
        EXPECT_EQ(1, tarvel.WaitForExit()) << command;
        // The shut-down ran its course: options, colours and categories saved.
        auto files = tarvel.Snapshot();
        EXPECT_EQ(0u, files[L"tarvel.dat"].find("\xFF\xFE")) << command;
        EXPECT_EQ(0u, files[L"tarvelcolors.dat"].find("\xFF\xFE")) << command;
        EXPECT_EQ(1u, files.count(L"categoryinfo.dat")) << command;
    }
}

TEST(Startup, OpenShowsTheItemWithoutAMainWindow)
{
    TarvelHarness tarvel;
    std::string oid;
    ASSERT_TRUE(tarvel.RunDeviceTool(L"add", L"task \"subject=Call the plumber\"", &oid)) << oid;
    const unsigned long id = std::strtoul(oid.c_str(), nullptr, 16);

    ASSERT_TRUE(tarvel.Launch(L"open " + std::to_wstring(id)));
    HWND dialog = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, dialog);
    // The page's control is made while the dialog starts.
    EXPECT_TRUE(WaitFor(
        [&] { return FindWindowExW(dialog, nullptr, L"DISPLAYCLASS", nullptr) != nullptr; }, kStateWaitMs));
    EXPECT_EQ(nullptr, tarvel.WaitForWindow(L"Corv.Tarvel", 0));
    EXPECT_FALSE(tarvel.Screenshot(L"e2e-open-task").empty());

    PostMessageW(dialog, WM_COMMAND, 11005, 0);
    EXPECT_EQ(0, tarvel.WaitForExit());
}

TEST(Startup, TheAboutCommandOpensTheAboutDialogOverTheMainWindow)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    ASSERT_TRUE(WaitForPostStart(tarvel));
    DeclineDefaultLinks(tarvel);
    ASSERT_TRUE(WaitFor([&] { return FindShownView(tarvel.MainWindow()) != nullptr; }, kStateWaitMs));

    PostMessageW(tarvel.MainWindow(), WM_COMMAND, 10001, 0);
    HWND about = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, about);
    EXPECT_EQ(tarvel.MainWindow(), GetWindow(about, GW_OWNER));
    EXPECT_FALSE(tarvel.Screenshot(L"e2e-about").empty());
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }, kStateWaitMs));
    EXPECT_EQ(1, tarvel.Stop());
}
