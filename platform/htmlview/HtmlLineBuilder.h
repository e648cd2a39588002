#pragma once

#include "platform/htmlview/HtmlFontCache.h"
#include "platform/htmlview/HtmlLayout.h"

#include <string_view>
#include <vector>

namespace tarvel::htmlview {

// Lays inline content (text, pictures, line breaks) out in lines of a given
// width: blanks collapse, words wrap at blanks, a word wider than the line is
// cut between characters so that nothing runs off a narrow screen, and each
// finished line is aligned and written out as display items.
class HtmlLineBuilder {
public:
    // `blockStyle` is the style of the block the lines belong to: its font sets
    // the least height of a line holding text and its alignment the lines'.
    HtmlLineBuilder(HtmlFontCache& fonts, std::vector<DisplayItem>& out, int left, int width,
                    int top, const ComputedStyle& blockStyle);

    void AddText(std::wstring_view text, const ComputedStyle& style, int link);
    void AddImage(int width, int height, DWORD cookie, VerticalAlign align, int link);
    void AddBreak(const ComputedStyle& style);

    // Ends the last line; the bottom of the lines laid out.
    int Finish();
    // True once any line was written out.
    bool HasLines() const { return m_lines > 0; }
    // The right edge of the widest line.
    int Right() const { return m_right; }

private:
    struct Piece {
        bool image = false;
        std::wstring text;
        int font = -1;
        COLORREF color = 0;
        int link = -1;
        bool hasBackground = false;
        COLORREF background = 0;
        int width = 0;
        int height = 0; // of a picture
        DWORD cookie = 0;
        VerticalAlign align = VerticalAlign::Baseline;
        int x = 0;
    };

    Piece MakeTextPiece(const ComputedStyle& style, int font, int link) const;
    void AppendToWord(wchar_t c, const ComputedStyle& style, int font, int link);
    void NoteSpace(const ComputedStyle& style, int font, int link);
    void FlushWord();
    void PlacePiece(Piece piece);
    void PlaceWordBroken();
    void FinishLine(bool forced);

    HtmlFontCache& m_fonts;
    std::vector<DisplayItem>& m_out;
    int m_left;
    int m_width;
    int m_y;
    TextAlign m_align;
    int m_strutFont;

    std::vector<Piece> m_line;
    int m_x = 0;
    std::vector<Piece> m_word;
    bool m_wordNoWrap = false;
    // Blanks waiting before the next word: collapsed to one in normal text, all
    // of them in preformatted text.
    int m_spaces = 0;
    Piece m_spacePiece;
    bool m_spacePre = false;
    bool m_lineFromBreak = true; // the line began at the start or after a forced break
    int m_column = 0;            // characters since the last forced break, for tabs
    bool m_lineHasText = false;
    int m_breakFont = -1; // font of a <br> that ended an empty line
    int m_lines = 0;
    int m_right = 0;
};

} // namespace tarvel::htmlview
