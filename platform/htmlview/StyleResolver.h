#pragma once

#include "platform/htmlview/CssStyleSheet.h"
#include "platform/htmlview/HtmlDom.h"

namespace tarvel::htmlview {

// The font size of "medium" (and of <font size="3">), in pixels.
constexpr float kMediumFontSize = 13.0f;

// Computes every element's style: the built-in defaults, then the page's own
// presentational attributes (bgcolor, align, <font>, ...), then the author
// sheets by specificity and order, then style attributes.
class StyleResolver {
public:
    // `author` holds the control's style sheet followed by the page's <style>
    // elements. `pixelsPerPoint` turns "pt" into pixels (the screen's DPI / 72).
    StyleResolver(const CssStyleSheet& author, float pixelsPerPoint);

    void Resolve(HtmlDocument& document);

    // The built-in sheet every page starts from.
    static const CssStyleSheet& DefaultSheet();

private:
    void ResolveElement(HtmlNode& node, const ComputedStyle& parent);
    void Compute(const HtmlNode& node, const ComputedStyle& parent, const CssMatchState& state,
                 ComputedStyle& style) const;

    const CssStyleSheet& m_author;
    float m_pixelsPerPoint;
};

} // namespace tarvel::htmlview
