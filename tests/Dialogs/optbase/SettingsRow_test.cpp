/*
 * Rows are added to an array, looked up, changed and removed, with the array's count and capacity
 * checked along the way. AddOptionRow returns the new count, so the first row gives 1 and 0 means
 * that nothing was added. Option rows refer to settings owned by the test, command rows carry
 * their own texts and have no setting.
 */
#include <gtest/gtest.h>

#include "Dialogs/optbase/SettingsRow.h"
#include "settings/ToggleSetting.h"

TEST(SettingsRowArray, GrowsBySixteenAndKeepsOrder)
{
    SettingsRowArray rows;
    EXPECT_EQ(0, rows.GetCapacity());
    // The seventeenth row is the first that does not fit into sixteen places, so the capacity goes
    // to 32 and the rows already there must survive the growth in order.
    for (DWORD i = 1; i <= 17; ++i)
        EXPECT_EQ(static_cast<int>(i),
                  AddOptionRow(&rows, kRowCommand, nullptr, i * 10, L"row", nullptr, FALSE, FALSE));
    EXPECT_EQ(32, rows.GetCapacity());
    EXPECT_EQ(17, rows.GetCount());
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(static_cast<DWORD>((i + 1) * 10), rows.GetAt(i)->id);
    // An index just outside either end gives null instead of a row.
    EXPECT_EQ(nullptr, rows.GetAt(-1));
    EXPECT_EQ(nullptr, rows.GetAt(17));
}

TEST(SettingsRowArray, RowFieldsAndTexts)
{
    SettingsRowArray rows;
    ToggleSetting toggle;
    toggle.Define(nullptr, false, 1, L"", L"Switch", 1, false);
    AddOptionRow(&rows, kRowOption, &toggle, 100, nullptr, nullptr, FALSE, TRUE);
    AddOptionRow(&rows, kRowCommand, nullptr, 9109, L"All options", L"value", TRUE, FALSE);

    SettingsRow* option = rows.GetAt(0);
    EXPECT_EQ(kRowOption, option->kind);
    EXPECT_EQ(&toggle, option->setting);
    EXPECT_TRUE(option->shortLabel);
    // An option row added without a label stores none. It is not in place and has no width until
    // the list has been measured.
    EXPECT_EQ(nullptr, option->label);
    EXPECT_FALSE(option->inPlace);
    EXPECT_EQ(0, option->valueWidth);

    SettingsRow* command = rows.FindById(9109);
    ASSERT_NE(nullptr, command);
    EXPECT_STREQ(L"All options", command->label);
    EXPECT_STREQ(L"value", command->valueText);
    EXPECT_TRUE(command->arrow);
    command->SetValueText(L"other");
    EXPECT_STREQ(L"other", command->valueText);
    // Null clears the text instead of storing an empty one.
    command->SetValueText(nullptr);
    EXPECT_EQ(nullptr, command->valueText);
    EXPECT_EQ(nullptr, rows.FindById(5));
}

TEST(SettingsRowArray, RemoveByIdClosesTheGap)
{
    SettingsRowArray rows;
    // The id 2 occurs twice. A removal takes just the first match, so 1, 2, 3, 2 becomes 1, 3, 2,
    // and the result is 0 when no row has the id.
    for (DWORD id : {1u, 2u, 3u, 2u})
        AddOptionRow(&rows, kRowCommand, nullptr, id, L"x", nullptr, FALSE, FALSE);
    EXPECT_EQ(1, rows.RemoveById(2));
    ASSERT_EQ(3, rows.GetCount());
    EXPECT_EQ(1u, rows.GetAt(0)->id);
    EXPECT_EQ(3u, rows.GetAt(1)->id);
    EXPECT_EQ(2u, rows.GetAt(2)->id);
    EXPECT_EQ(0, rows.RemoveById(7));
    EXPECT_EQ(3, rows.GetCount());
}

TEST(SettingsRowArray, RevertAllAndFreeAll)
{
    SettingsRowArray rows;
    ToggleSetting a, b;
    a.Define(nullptr, false, 1, L"", L"A", 1, false);
    b.Define(nullptr, false, 2, L"", L"B", 0, false);
    a.SetValue(0);
    b.SetValue(1);
    AddOptionRow(&rows, kRowOption, &a, 1, nullptr, nullptr, FALSE, FALSE);
    // This row has no setting, so RevertAll must step over it to reach the row behind.
    AddOptionRow(&rows, kRowCommand, nullptr, 2, L"command", nullptr, FALSE, FALSE);
    AddOptionRow(&rows, kRowOption, &b, 3, nullptr, nullptr, FALSE, FALSE);
    rows.RevertAll();
    EXPECT_EQ(1, a.GetValue());
    EXPECT_EQ(0, b.GetValue());
    rows.FreeAll();
    EXPECT_EQ(0, rows.GetCount());
    EXPECT_EQ(0, rows.GetCapacity());
    EXPECT_EQ(nullptr, rows.GetAt(0));
    // After FreeAll the array is empty but usable, and counting starts again at 1.
    EXPECT_EQ(1, AddOptionRow(&rows, kRowCommand, nullptr, 4, L"again", nullptr, FALSE, FALSE));
}

TEST(SettingsRowArray, AddToNoArrayAddsNothing)
{
    EXPECT_EQ(0, AddOptionRow(nullptr, kRowCommand, nullptr, 1, L"x", nullptr, FALSE, FALSE));
}
