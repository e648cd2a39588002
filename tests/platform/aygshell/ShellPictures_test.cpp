/*
 * Checks the two picture services of the shell: loading an image file into a bitmap and choosing a
 * file in a dialog. The loader gets pictures encoded on the spot and then inputs it must refuse.
 * The chooser blocks its thread, so a timer started beforehand cancels it from inside its own
 * message loop.
 */
#include <aygshell.h>
#include <devicecompat.h>

#include <gtest/gtest.h>

#include "tests/platform/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ShellPictures, LoadImageFileGivesTheWholePicture)
{
    tarvel::test::TempDir dir;
    const GUID formats[] = {GUID_ContainerFormatBmp, GUID_ContainerFormatJpeg,
                            GUID_ContainerFormatGif, GUID_ContainerFormatPng};
    int n = 0;
    for (const GUID& format : formats) {
        // Each format gets its own numbered file without an extension, so the loader has to tell
        // the format from the contents.
        std::wstring path = dir / (L"p" + std::to_wstring(n++));
        ASSERT_TRUE(tarvel::test::WriteBytes(
            path, tarvel::test::EncodePicture(format, 37, 21, RGB(0, 128, 0), RGB(0, 0, 128))));
        HBITMAP bitmap = SHLoadImageFile(path.c_str());
        ASSERT_NE(nullptr, bitmap) << n;
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(37, info.bmWidth);
        EXPECT_EQ(21, info.bmHeight);
        DeleteObject(bitmap);
    }
    ASSERT_TRUE(tarvel::test::WriteBytes(dir / L"empty.jpg", ""));
    // The signature is right but no picture follows, so recognising the format is not enough to
    // succeed.
    ASSERT_TRUE(tarvel::test::WriteBytes(dir / L"text.gif", "GIF89a but not really"));
    EXPECT_EQ(nullptr, SHLoadImageFile((dir / L"empty.jpg").c_str()));
    EXPECT_EQ(nullptr, SHLoadImageFile((dir / L"text.gif").c_str()));
    EXPECT_EQ(nullptr, SHLoadImageFile((dir / L"missing.bmp").c_str()));
    EXPECT_EQ(nullptr, SHLoadImageFile(nullptr));
}

void CALLBACK CancelChooser(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The chooser is the thread's dialog window.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM) -> BOOL {
            wchar_t name[16] = L"";
            GetClassNameW(hwnd, name, 16);
            // The class name of system dialogs. The timer repeats, so a chooser not yet visible is
            // caught at a later tick.
            if (wcscmp(name, L"#32770") == 0 && IsWindowVisible(hwnd))
                PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        },
        0);
    (void)timer;
}

TEST(ShellPictures, CancelledChooserLeavesNoError)
{
    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEEX chooser{};
    chooser.lStructSize = sizeof chooser;
    chooser.lpstrFilter = L"Pictures\0*.bmp;*.jpg;*.gif\0";
    chooser.lpstrFile = file;
    chooser.nMaxFile = MAX_PATH;
    chooser.ExFlags = OFN_EXFLAG_THUMBNAILVIEW | OFN_EXFLAG_NOFILECREATE;
    UINT_PTR timer = SetTimer(nullptr, 0, 300, CancelChooser);
    // An error set beforehand, so that ERROR_SUCCESS afterwards must come from the call itself.
    SetLastError(ERROR_GEN_FAILURE);
    EXPECT_FALSE(GetOpenFileNameEx(&chooser));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    KillTimer(nullptr, timer);
    EXPECT_STREQ(L"", file);

    // A chooser that cannot run leaves an error for the caller's fallback.
    chooser.lStructSize = 76;
    EXPECT_FALSE(GetOpenFileNameEx(&chooser));
    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
}

} // namespace
