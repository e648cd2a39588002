/*
 * Checks that a scope-bound wait cursor appears when asked for, and that the earlier cursor comes
 * back once, at Restore or at the end of the scope.
 */
#include <gtest/gtest.h>

#include "core/WaitCursor.h"

TEST(WaitCursor, ShowsTheWaitCursorUntilRestored)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    struct Case {
        bool show;
        bool restoreEarly;
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SetCursor(arrow);
        {
            WaitCursor cursor(c.show);
            EXPECT_EQ(c.show ? wait : arrow, GetCursor()) << c.show;
            if (c.restoreEarly) {
                cursor.Restore();
                EXPECT_EQ(arrow, GetCursor());
                // The cursor a later step sets stays when the holder goes.
                SetCursor(wait);
            }
        }
        // After an early Restore the destructor must do nothing, or the arrow would replace the
        // wait cursor set inside the block.
        EXPECT_EQ(c.restoreEarly ? wait : arrow, GetCursor()) << c.show << c.restoreEarly;
    }
    SetCursor(arrow);
}
