/*
 * Text, pictures and breaks go in one after another. Characters gather in m_word until something
 * flushes it, such as a blank in normal text, a picture or a break, and only then is the word
 * measured and put on the current line or the next. Blanks between words wait in m_spaces for the
 * word that follows. FinishLine works out the line's height and baseline, shifts it for alignment
 * and appends its items to the caller's vector. Finish has to be the last call, because the last
 * word and line are held back until then.
 */
#include "platform/htmlview/HtmlLineBuilder.h"

#include <algorithm>

namespace tarvel::htmlview {

namespace {

constexpr int kTabColumns = 8;
constexpr int kMaxSpaces = 256;

// A no-break space is not in this set, so it stays part of its word and is no place to wrap.
bool IsCollapsible(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
}

// Items join only if they agree in all but their text and touch: a run from 0 to 30 takes in one
// that starts at 30. The baseline test keeps the runs of different lines apart.
bool SameRun(const DisplayItem& item, const DisplayItem& next)
{
    return item.kind == DisplayItem::Kind::Text && next.kind == DisplayItem::Kind::Text &&
           item.font == next.font && item.color == next.color && item.link == next.link &&
           item.hasBackground == next.hasBackground && item.background == next.background &&
           item.baseline == next.baseline && item.rect.right == next.rect.left;
}

} // namespace

// The width is raised to at least 1. m_right starts at the left edge, so Right() gives that edge
// while no line has been written.
HtmlLineBuilder::HtmlLineBuilder(HtmlFontCache& fonts, std::vector<DisplayItem>& out, int left,
                                 int width, int top, const ComputedStyle& blockStyle)
    : m_fonts(fonts), m_out(out), m_left(left), m_width(std::max(1, width)), m_y(top),
      m_align(blockStyle.textAlign), m_strutFont(fonts.Find(blockStyle)), m_right(left)
{
}

// Only an inline element's background travels with its text; text styled directly by a block gets
// none here.
HtmlLineBuilder::Piece HtmlLineBuilder::MakeTextPiece(const ComputedStyle& style, int font,
                                                      int link) const
{
    Piece piece;
    piece.font = font;
    piece.color = style.color;
    piece.link = link;
    piece.hasBackground = style.hasBackground && style.display == Display::Inline;
    piece.background = style.background;
    return piece;
}

// One word may hold several pieces: in "a<b>b</b>c" the style changes twice, yet no blank comes
// between, so the three pieces are measured and wrapped together.
void HtmlLineBuilder::AppendToWord(wchar_t c, const ComputedStyle& style, int font, int link)
{
    if (!m_word.empty()) {
        Piece& last = m_word.back();
        if (!last.image && last.font == font && last.color == style.color && last.link == link &&
            last.hasBackground == (style.hasBackground && style.display == Display::Inline)) {
            last.text.push_back(c);
            return;
        }
    }
    Piece piece = MakeTextPiece(style, font, link);
    piece.text.push_back(c);
    m_word.push_back(std::move(piece));
}

// The first blank of a run decides the font and colour of the whole gap. Three blanks in normal
// text leave m_spaces at 1, in preformatted text at 3.
void HtmlLineBuilder::NoteSpace(const ComputedStyle& style, int font, int link)
{
    bool pre = style.whiteSpace == WhiteSpace::Pre;
    if (m_spaces == 0) {
        m_spacePiece = MakeTextPiece(style, font, link);
        m_spacePre = pre;
    }
    // A run of blanks in preformatted text is kept, up to a width no screen shows.
    m_spaces = pre ? std::min(m_spaces + 1, kMaxSpaces) : 1;
}

void HtmlLineBuilder::AddText(std::wstring_view text, const ComputedStyle& style, int link)
{
    int font = m_fonts.Find(style);
    switch (style.whiteSpace) {
    case WhiteSpace::Normal:
        for (wchar_t c : text) {
            if (IsCollapsible(c)) {
                FlushWord();
                NoteSpace(style, font, link);
            } else {
                AppendToWord(c, style, font, link);
            }
        }
        break;
    case WhiteSpace::NoWrap:
        for (wchar_t c : text) {
            if (IsCollapsible(c)) {
                // In unwrapped text a blank after a letter joins the word, so the whole phrase
                // moves as one. Only a blank before the word's first letter is left as an ordinary
                // gap, where a line may end.
                if (m_word.empty()) {
                    NoteSpace(style, font, link);
                } else if (m_word.back().text.empty() || m_word.back().text.back() != L' ') {
                    AppendToWord(L' ', style, font, link);
                }
            } else {
                // The flag holds for the whole word, including letters added earlier from normal
                // text, and makes FlushWord let it stick out instead of cutting it.
                m_wordNoWrap = true;
                AppendToWord(c, style, font, link);
            }
        }
        break;
    case WhiteSpace::Pre:
        for (wchar_t c : text) {
            // Dropping the carriage return makes a CR LF pair count as one line break.
            if (c == L'\r')
                continue;
            if (c == L'\n') {
                FlushWord();
                // Blanks at the end of a preformatted line are dropped, so they neither widen it
                // nor indent the next one.
                m_spaces = 0;
                m_breakFont = font;
                FinishLine(true);
                continue;
            }
            if (c == L' ' || c == L'\t' || c == L'\f') {
                FlushWord();
                // A tab runs to the next multiple of eight: at column 3 it adds 5 blanks, at
                // column 8 a full 8.
                int count = c == L'\t' ? kTabColumns - m_column % kTabColumns : 1;
                for (int i = 0; i < count; ++i)
                    NoteSpace(style, font, link);
                m_column += count;
                continue;
            }
            AppendToWord(c, style, font, link);
            ++m_column;
        }
        break;
    }
}

// The first flush places the text before the picture, so the picture is a word of its own and may
// move to the next line alone.
void HtmlLineBuilder::AddImage(int width, int height, DWORD cookie, VerticalAlign align, int link)
{
    FlushWord();
    Piece piece;
    piece.image = true;
    piece.width = std::max(0, width);
    piece.height = std::max(0, height);
    piece.cookie = cookie;
    piece.align = align;
    piece.link = link;
    m_word.push_back(std::move(piece));
    // Pictures are a place to break on either side, as old pages expect.
    FlushWord();
}

void HtmlLineBuilder::AddBreak(const ComputedStyle& style)
{
    FlushWord();
    m_spaces = 0;
    // The font is needed when the line is empty: the second of two breaks in a row then adds a
    // blank line as high as this font.
    m_breakFont = m_fonts.Find(style);
    FinishLine(true);
}

// The width must be set before this call. The x stored is relative to the line's start; FinishLine
// adds the left edge and the alignment shift.
void HtmlLineBuilder::PlacePiece(Piece piece)
{
    piece.x = m_x;
    m_x += piece.width;
    if (!piece.image)
        m_lineHasText = true;
    m_line.push_back(std::move(piece));
}

void HtmlLineBuilder::FlushWord()
{
    // With no word pending the blanks stay noted, so a space that ends one text still separates it
    // from the next.
    if (m_word.empty())
        return;
    int wordWidth = 0;
    for (auto& piece : m_word) {
        if (!piece.image)
            piece.width = m_fonts.TextWidth(piece.font, piece.text);
        wordWidth += piece.width;
    }
    // Blanks before a word separate it from the line's content; at the start
    // of a line they only count as indentation of preformatted text.
    auto leadingSpaces = [&] {
        return (!m_line.empty() || (m_spacePre && m_lineFromBreak)) ? m_spaces : 0;
    };
    int spaces = leadingSpaces();
    int spaceWidth = spaces * (spaces ? m_fonts.Metrics(m_spacePiece.font).spaceWidth : 0);
    bool fits = m_x + spaceWidth + wordWidth <= m_width;
    // With a width of 100, the line filled to 60, a blank of 5 and a word of 40, the sum is 105
    // and the line ends. The gap is then worked out again and comes to 0, because the new line did
    // not begin with a forced break.
    if (!fits && !m_line.empty()) {
        FinishLine(false);
        spaces = leadingSpaces();
        spaceWidth = spaces * (spaces ? m_fonts.Metrics(m_spacePiece.font).spaceWidth : 0);
        fits = m_x + spaceWidth + wordWidth <= m_width;
    }
    if (spaces > 0) {
        Piece blank = m_spacePiece;
        blank.text.assign(static_cast<size_t>(spaces), L' ');
        blank.width = spaceWidth;
        PlacePiece(std::move(blank));
    }
    m_spaces = 0;
    if (fits || m_wordNoWrap) {
        for (auto& piece : m_word)
            PlacePiece(std::move(piece));
    } else {
        PlaceWordBroken();
    }
    m_word.clear();
    m_wordNoWrap = false;
}

// Reached when a word is too wide for a line of its own. If ten letters fit, a word of 25 becomes
// 10, 10 and 5, and the last part leaves its line open for what follows.
void HtmlLineBuilder::PlaceWordBroken()
{
    for (auto& piece : m_word) {
        if (piece.image) {
            if (m_x + piece.width > m_width && !m_line.empty())
                FinishLine(false);
            PlacePiece(std::move(piece));
            continue;
        }
        std::wstring_view rest = piece.text;
        while (!rest.empty()) {
            int room = m_width - m_x;
            size_t fit = room > 0 ? m_fonts.FitCount(piece.font, rest, room) : 0;
            if (fit == 0) {
                if (!m_line.empty()) {
                    FinishLine(false);
                    continue;
                }
                // At least one character a line, so that even a line narrower
                // than a letter comes to an end.
                fit = 1;
            }
            // Never split a surrogate pair.
            if (fit < rest.size() && IS_HIGH_SURROGATE(rest[fit - 1]))
                fit = fit > 1 ? fit - 1 : std::min<size_t>(2, rest.size());
            // The piece is copied, not moved, because `rest` still looks into its text.
            Piece part = piece;
            part.text = std::wstring(rest.substr(0, fit));
            part.width = m_fonts.TextWidth(part.font, part.text);
            PlacePiece(std::move(part));
            // At least one unit goes each time, so the loop ends; a surrogate pair that would be
            // cut after its first half is taken whole.
            rest.remove_prefix(fit);
            if (!rest.empty())
                FinishLine(false);
        }
    }
}

void HtmlLineBuilder::FinishLine(bool forced)
{
    // A soft end of an empty line does nothing, while a forced one still takes up height.
    if (m_line.empty() && !forced)
        return;
    int ascent = 0;
    int descent = 0;
    const FontMetrics& strut = m_fonts.Metrics(m_strutFont);
    if (m_line.empty()) {
        const FontMetrics& empty = m_fonts.Metrics(m_breakFont >= 0 ? m_breakFont : m_strutFont);
        ascent = empty.ascent;
        descent = empty.descent;
    } else if (m_lineHasText) {
        ascent = strut.ascent;
        descent = strut.descent;
    }
    for (const auto& piece : m_line) {
        if (!piece.image) {
            const FontMetrics& metrics = m_fonts.Metrics(piece.font);
            ascent = std::max(ascent, metrics.ascent);
            descent = std::max(descent, metrics.descent);
        }
    }
    // The middle of a picture goes to the middle of the small letters.
    int xHeight = m_lineHasText ? strut.ascent / 2 : 0;
    for (const auto& piece : m_line) {
        if (!piece.image)
            continue;
        if (piece.align == VerticalAlign::Baseline) {
            ascent = std::max(ascent, piece.height);
        } else if (piece.align == VerticalAlign::Middle) {
            // For a picture 20 high and a strut ascent of 12, xHeight is 6 and `above` is 13,
            // which leaves 7 below the baseline.
            int above = (piece.height + xHeight + 1) / 2;
            ascent = std::max(ascent, above);
            descent = std::max(descent, piece.height - above);
        }
    }
    int height = ascent + descent;
    // Pictures aligned to the top or bottom come last, as they need the height of all the rest.
    // The extra goes below, so the baseline stays: 12 and 4 with a picture of 40 become 12 and 28.
    for (const auto& piece : m_line) {
        if (piece.image &&
            (piece.align == VerticalAlign::Top || piece.align == VerticalAlign::Bottom) &&
            piece.height > height) {
            descent += piece.height - height;
            height = piece.height;
        }
    }

    // An overfull line has no free room and starts at the left edge. With 50 to spare, a centred
    // line shifts by 25 and a right-aligned one by 50.
    int free = m_width - m_x;
    int dx = 0;
    if (free > 0 && m_align == TextAlign::Center)
        dx = free / 2;
    else if (free > 0 && m_align == TextAlign::Right)
        dx = free;
    int baseline = m_y + ascent;
    for (auto& piece : m_line) {
        DisplayItem item;
        item.link = piece.link;
        int x = m_left + dx + piece.x;
        if (piece.image) {
            int top = baseline - piece.height;
            if (piece.align == VerticalAlign::Middle)
                top = baseline - (piece.height + xHeight + 1) / 2;
            else if (piece.align == VerticalAlign::Top)
                top = m_y;
            else if (piece.align == VerticalAlign::Bottom)
                top = m_y + height - piece.height;
            item.kind = DisplayItem::Kind::Image;
            item.rect = {x, top, x + piece.width, top + piece.height};
            item.cookie = piece.cookie;
            m_out.push_back(std::move(item));
            continue;
        }
        const FontMetrics& metrics = m_fonts.Metrics(piece.font);
        item.kind = DisplayItem::Kind::Text;
        item.rect = {x, baseline - metrics.ascent, x + piece.width, baseline + metrics.descent};
        item.baseline = baseline;
        item.font = piece.font;
        item.color = piece.color;
        item.hasBackground = piece.hasBackground;
        item.background = piece.background;
        if (!m_out.empty() && SameRun(m_out.back(), item)) {
            m_out.back().text += piece.text;
            m_out.back().rect.right = item.rect.right;
            continue;
        }
        item.text = std::move(piece.text);
        m_out.push_back(std::move(item));
    }
    m_right = std::max(m_right, m_left + dx + m_x);
    m_y += height;
    ++m_lines;
    m_line.clear();
    m_x = 0;
    m_lineHasText = false;
    // Only a line after a forced break keeps its preformatted indentation; likewise tab columns
    // restart only there, not at a wrap.
    m_lineFromBreak = forced;
    m_breakFont = -1;
    if (forced)
        m_column = 0;
}

// Blanks still waiting are dropped. With nothing added, no line is written and the starting top
// comes back.
int HtmlLineBuilder::Finish()
{
    FlushWord();
    m_spaces = 0;
    FinishLine(false);
    return m_y;
}

} // namespace tarvel::htmlview
