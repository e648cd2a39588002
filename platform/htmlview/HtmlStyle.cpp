/*
 * Turns page lengths into whole pixels and clears the parts of a style that must not pass from
 * parent to child.
 */
#include "platform/htmlview/HtmlStyle.h"

#include <cmath>

namespace tarvel::htmlview {

int CssLength::Resolve(int base, int fallback) const
{
    switch (unit) {
    case Unit::Px:
        return static_cast<int>(std::lround(value));
    case Unit::Percent:
        // Half of 301 is 150.5 and rounds to 151.
        return static_cast<int>(std::lround(base * value / 100.0f));
    case Unit::None:
        break;
    }
    return fallback;
}

void ComputedStyle::ResetNonInherited()
{
    // Defaults come from a fresh object, so they follow the ones the struct declares; inherited
    // fields stay untouched.
    ComputedStyle fresh;
    display = fresh.display;
    hasBackground = false;
    background = fresh.background;
    backgroundImage = 0;
    backgroundRepeat = fresh.backgroundRepeat;
    backgroundFullWidth = false;
    verticalAlign = fresh.verticalAlign;
    width = {};
    height = {};
    marginTop = marginRight = marginBottom = marginLeft = 0;
    paddingTop = paddingRight = paddingBottom = paddingLeft = 0;
    hasFocusColor = false;
    focusColor = fresh.focusColor;
}

} // namespace tarvel::htmlview
