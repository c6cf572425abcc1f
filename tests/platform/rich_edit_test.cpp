// The "RichEdit" control: exact bytes, byte-offset positions, formats read
// back, appending with EM_REPLACESEL, scrolling, fonts.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <ostream>
#include <string>

#include "platform/posix/kernel_internal.h"
#include "platform/qt/window_table.h"
#include "tests/support/Desktop.h"
#include "tests/support/TestWindowClass.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class RichEditTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("Kestrune.RichEditTest", DefWindowProcA);
        main_ = CreateWindowExA(0, "Kestrune.RichEditTest", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr, ModuleInstance(), nullptr);
        log_ = CreateWindowExA(0, "RichEdit", "",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                   ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY,
                               2, 2, 380, 200, main_, nullptr, ModuleInstance(), nullptr);
        ASSERT_NE(log_, nullptr);
    }

    std::string Text(HWND window) {
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
        text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    void Select(LONG from, LONG to) {
        CHARRANGE range{from, to};
        SendMessageA(log_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    void Format(LONG from, LONG to, DWORD mask, DWORD effects, COLORREF color) {
        Select(from, to);
        CHARFORMATA format{};
        format.cbSize = sizeof format;
        format.dwMask = mask;
        format.dwEffects = effects;
        format.crTextColor = color;
        EXPECT_TRUE(SendMessageA(log_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    }
    CHARFORMATA FormatOf(LONG from, LONG to) {
        Select(from, to);
        CHARFORMATA format{};
        format.cbSize = sizeof format;
        SendMessageA(log_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    // As the log appends: at the end, replacing the empty selection.
    void Append(const char* piece) {
        const int length = GetWindowTextLengthA(log_);
        SendMessageA(log_, EM_SETSEL, static_cast<WPARAM>(length), length);
        SendMessageA(log_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece));
    }
    QTextDocument* Document() { return static_cast<QPlainTextEdit*>(WidgetOf(log_))->document(); }

    HWND main_ = nullptr;
    HWND log_ = nullptr;
};

TEST_F(RichEditTest, KeepsExactlyTheBytesItWasGiven) {
    const std::string texts[] = {"a\r\nb\rc\nd\r\n",
                                 "\xff\xfe"
                                 "ab\xe2\x82",
                                 "\xc3\xb6"
                                 "ffnen\r\n\r\n",
                                 ""};
    for (const std::string& text : texts) {
        ASSERT_TRUE(SetWindowTextA(log_, text.c_str()));
        EXPECT_EQ(Text(log_), text);
        EXPECT_EQ(GetWindowTextLengthA(log_), static_cast<int>(text.size()));
    }
    SetWindowTextA(log_, "a\r\nb\rc\nd");
    EXPECT_EQ(Document()->blockCount(), 4) << "CR LF, CR and LF each break the line once";
    SetWindowTextA(log_,
                   "a\xff"
                   "b");
    EXPECT_EQ(Document()->toPlainText(), QString::fromUtf16(u"a\u00FFb")) << "a byte outside UTF-8 as Windows-1252";
}

TEST_F(RichEditTest, PositionsAreByteOffsets) {
    // "ab" CR LF "ö" "€" "x" bad-byte "y": the bytes 0-1, 2-3, 4-5, 6-8, 9, 10, 11.
    SetWindowTextA(log_,
                   "ab\r\n\xc3\xb6\xe2\x82\xac"
                   "x\xff"
                   "y");
    Format(4, 6, CFM_COLOR, 0, kRed);     // ö
    Format(10, 11, CFM_COLOR, 0, kBlue);  // the bad byte
    Format(2, 4, CFM_BOLD, CFE_BOLD, 0);  // the line break
    EXPECT_EQ(Document()->findBlockByNumber(1).begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    struct Case {
        LONG from, to;
        DWORD mask;  // what the whole range agrees on, of colour and bold
        COLORREF color;
        DWORD bold;
    };
    const Case cases[] = {
        {4, 6, CFM_COLOR | CFM_BOLD, kRed, 0},     {6, 9, CFM_COLOR | CFM_BOLD, 0, 0},
        {10, 11, CFM_COLOR | CFM_BOLD, kBlue, 0},  {4, 9, CFM_BOLD, 0, 0},
        {2, 4, CFM_COLOR | CFM_BOLD, 0, CFE_BOLD}, {0, 3, CFM_COLOR, 0, 0},
        {5, 9, CFM_COLOR | CFM_BOLD, 0, 0},  // from inside ö: only €, whose first byte is in the range
    };
    for (const Case& c : cases) {
        const CHARFORMATA format = FormatOf(c.from, c.to);
        EXPECT_EQ(format.dwMask & (CFM_COLOR | CFM_BOLD), c.mask) << c.from << "-" << c.to;
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to);
        if (c.mask & CFM_COLOR) {
            if (c.color) {
                EXPECT_EQ(format.crTextColor, c.color);
            } else {
                EXPECT_TRUE(format.dwEffects & CFE_AUTOCOLOR);
            }
        }
        if (c.mask & CFM_BOLD) {
            EXPECT_EQ(format.dwEffects & CFE_BOLD, c.bold);
        }
    }
    CHARRANGE range{};
    Select(4, 9);
    SendMessageA(log_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.cpMin, 4);
    EXPECT_EQ(range.cpMax, 9);
    Select(0, -1);
    SendMessageA(log_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.cpMax, 12) << "-1 selects to the end";
}

TEST_F(RichEditTest, AppendsKeepEarlierTextAndFormats) {
    Append("! Verbunden\r\n");
    Format(1, 13, CFM_COLOR | CFM_BOLD, CFE_BOLD, 0);
    Append("< hallo\r");  // a piece that ends in a lone CR
    Format(13, 21, CFM_COLOR | CFM_BOLD, 0, kBlue);
    Append("\n> welt");  // and one that begins with the LF
    Format(21, 28, CFM_COLOR | CFM_BOLD, 0, kRed);
    Select(28, 28);
    EXPECT_EQ(Text(log_), "! Verbunden\r\n< hallo\r\n> welt");
    DWORD from = 0, to = 0;
    SendMessageA(log_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 28u);
    EXPECT_EQ(to, 28u);

    CHARFORMATA notice = FormatOf(1, 13);
    EXPECT_EQ(notice.dwMask & (CFM_COLOR | CFM_BOLD), static_cast<DWORD>(CFM_COLOR | CFM_BOLD));
    EXPECT_TRUE(notice.dwEffects & CFE_BOLD);
    EXPECT_FALSE(FormatOf(0, 1).dwEffects & CFE_BOLD) << "the ! keeps the default format";
    // The CR LF made of two pieces is one character, the sent piece's: it starts there.
    CHARFORMATA sent = FormatOf(13, 22);
    EXPECT_EQ(sent.dwMask & CFM_COLOR, static_cast<DWORD>(CFM_COLOR));
    EXPECT_EQ(sent.crTextColor, kBlue);
    CHARFORMATA received = FormatOf(22, 28);
    EXPECT_EQ(received.crTextColor, kRed);
    EXPECT_FALSE(received.dwEffects & CFE_BOLD);
    EXPECT_EQ(FormatOf(13, 28).dwMask & CFM_COLOR, 0u) << "two colours in the range";
    EXPECT_EQ(Document()->blockCount(), 3);
}

TEST_F(RichEditTest, DefaultFormatIsReportedAndApplies) {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(log_, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_TRUE(format.dwMask & CFM_COLOR);
    EXPECT_TRUE(format.dwEffects & CFE_AUTOCOLOR);
    EXPECT_FALSE(format.dwEffects & CFE_BOLD);
    SetWindowTextA(log_, "abc");
    Format(0, 3, CFM_COLOR | CFM_BOLD, CFE_BOLD, kRed);
    Select(0, 3);
    EXPECT_TRUE(SendMessageA(log_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    const CHARFORMATA back = FormatOf(0, 3);
    EXPECT_TRUE(back.dwEffects & CFE_AUTOCOLOR);
    EXPECT_FALSE(back.dwEffects & CFE_BOLD);
    CHARFORMATA tooSmall{};
    tooSmall.cbSize = 20;
    EXPECT_EQ(SendMessageA(log_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&tooSmall)), 0);
}

TEST_F(RichEditTest, SetTextTakesTheDefaultFormatNotTheCaretsFormat) {
    Append("abc");
    Format(0, 3, CFM_COLOR | CFM_BOLD, CFE_BOLD, kRed);
    Select(3, 3);
    SendMessageA(log_, WM_VSCROLL, SB_BOTTOM, 0);  // the caret is in the widget, behind the bold red text
    PumpFor(10);
    ASSERT_TRUE(SetWindowTextA(log_, "xyz"));
    const CHARFORMATA format = FormatOf(0, 3);
    EXPECT_EQ(format.dwMask & (CFM_COLOR | CFM_BOLD), static_cast<DWORD>(CFM_COLOR | CFM_BOLD));
    EXPECT_TRUE(format.dwEffects & CFE_AUTOCOLOR);
    EXPECT_FALSE(format.dwEffects & CFE_BOLD);
    Select(3, 3);
    EXPECT_FALSE(FormatOf(3, 3).dwEffects & CFE_BOLD) << "nor is it what is typed next";
}

// A line far beyond what the layout is comfortable with (data without line
// breaks), appended in pieces: the bytes, positions and formats stay exact,
// and the document shows the line in display lines of bounded length.
TEST_F(RichEditTest, ALineFarBeyondTheLayoutsComfortKeepsItsBytesAndPositions) {
    SendMessageA(log_, EM_EXLIMITTEXT, 0, 4 << 20);
    std::string expected;
    std::uint32_t state = 12;
    while (expected.size() < 600000) {
        state = state * 1103515245u + 12345u;
        std::string piece(1 + state % 9000, '\0');
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>('a' + (state + i) % 26);
        // An umlaut in UTF-8, one in Windows-1252 and a sequence that the
        // next piece completes.
        if (piece.size() > 10) piece.replace(3, 2, "\xc3\xa4").replace(8, 1, "\xe4");
        if (state % 5 == 0) piece += "\xe2\x82";
        if (!expected.empty() && static_cast<unsigned char>(expected.back()) == 0x82) piece.insert(0, "\xac");
        Append(piece.c_str());
        expected += piece;
    }
    ASSERT_EQ(GetWindowTextLengthA(log_), static_cast<int>(expected.size()));
    EXPECT_EQ(Text(log_), expected);
    DWORD from = 0, to = 0;
    SendMessageA(log_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, expected.size()) << "the caret behind the last byte";
    EXPECT_EQ(to, expected.size());
    for (const LONG at : {0L, 999L, 1000L, 4321L, 123457L, 599990L}) {
        char range[9] = {};
        TEXTRANGEA request{{at, at + 8}, range};
        EXPECT_EQ(SendMessageA(log_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&request)), 8);
        EXPECT_EQ(std::string(range), expected.substr(static_cast<std::size_t>(at), 8)) << at;
        Select(at, at + 3);
        CHARRANGE selection{};
        SendMessageA(log_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        EXPECT_EQ(selection.cpMin, at);
        EXPECT_EQ(selection.cpMax, at + 3);
    }
    // A format on bytes deep inside the line lands on exactly those bytes.
    Format(300000, 300500, CFM_COLOR, 0, kRed);
    EXPECT_EQ(FormatOf(300000, 300500).crTextColor, kRed);
    EXPECT_TRUE(FormatOf(299999, 300000).dwEffects & CFE_AUTOCOLOR);
    EXPECT_TRUE(FormatOf(300500, 300501).dwEffects & CFE_AUTOCOLOR);
    // Shown in display lines: none much longer than a thousand characters.
    EXPECT_GT(Document()->blockCount(), 500);
    int longest = 0;
    for (QTextBlock block = Document()->begin(); block.isValid(); block = block.next()) {
        longest = std::max(longest, block.length());
    }
    EXPECT_LE(longest, 1010);
}

TEST_F(RichEditTest, ScrollsToTheEnd) {
    for (int i = 0; i < 200; ++i) Append("eine Zeile\r\n");
    auto* edit = static_cast<QPlainTextEdit*>(WidgetOf(log_));
    EXPECT_EQ(SendMessageA(log_, WM_VSCROLL, SB_TOP, 0), 0);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    SendMessageA(log_, WM_VSCROLL, SB_BOTTOM, 0);
    PumpFor(10);
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());
}

// The log lays out a line only once it is shown, and measures the lines its
// edits scroll past by their height: scrolled to the end after lines of one
// and of two display lines (a line separator), normal and bold, the caret
// behind the last one is in view, and so is the first line once scrolled to.
TEST_F(RichEditTest, LinesScrolledIntoViewAreLaidOutAndTheCaretStaysInView) {
    auto* edit = static_cast<QPlainTextEdit*>(WidgetOf(log_));
    for (int i = 0; i < 300; ++i) {
        const int from = GetWindowTextLengthA(log_);
        Append(i % 7 == 3 ? "zwei\xe2\x80\xa8"
                            "Zeilen\r\n"
                          : "eine Zeile\r\n");
        if (i % 5 == 0) Format(from, from + 4, CFM_BOLD, CFE_BOLD, 0);
        SendMessageA(log_, WM_VSCROLL, SB_BOTTOM, 0);
        if (i % 50 == 0) PumpFor(0);
    }
    Append("das Ende");
    SendMessageA(log_, WM_VSCROLL, SB_BOTTOM, 0);
    PumpFor(20);
    QScrollBar* bar = edit->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    const QRect caret = edit->cursorRect();
    EXPECT_GE(caret.top(), 0);
    EXPECT_LE(caret.bottom(), edit->viewport()->height()) << "the caret behind the last line is in view";
    const QTextBlock last = Document()->lastBlock();
    ASSERT_GT(last.layout()->lineCount(), 0) << "the line shown is laid out";
    EXPECT_EQ(last.text(), QStringLiteral("das Ende"));
    EXPECT_EQ(Document()->findBlockByNumber(150).layout()->lineCount(), 0) << "a line never shown is not";

    SendMessageA(log_, WM_VSCROLL, SB_TOP, 0);
    PumpFor(20);
    EXPECT_EQ(bar->value(), 0);
    const QTextBlock first = Document()->firstBlock();
    EXPECT_GT(first.layout()->lineCount(), 0);
    EXPECT_EQ(edit->cursorForPosition(QPoint(2, 2)).block(), first) << "the first line at the top";
    const QTextBlock twoLines = Document()->findBlockByNumber(3);
    ASSERT_GT(twoLines.layout()->lineCount(), 0);
    EXPECT_EQ(twoLines.layout()->lineCount(), 2) << "a line separator breaks the line it is shown in";
}

struct UndoCase {
    const char* name;
    BOOL canUndo;  // EM_REPLACESEL's wParam
    const char* afterUndo;
};

void PrintTo(const UndoCase& c, std::ostream* out) { *out << c.name; }

class RichEditUndo : public RichEditTest, public testing::WithParamInterface<UndoCase> {};

// A replacement that cannot be undone leaves, as on Windows, nothing to undo
// before it either: Ctrl+Z does not bring back a text that is gone.
TEST_P(RichEditUndo, CtrlZAfterAReplacement) {
    HWND input = CreateWindowExA(0, "RichEdit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 2, 220, 200, 60,
                                 main_, nullptr, ModuleInstance(), nullptr);
    SetFocus(input);
    TypeText(input, "abc def");
    CHARRANGE first{0, 4};
    SendMessageA(input, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageA(input, EM_REPLACESEL, GetParam().canUndo, reinterpret_cast<LPARAM>(""));
    ASSERT_EQ(Text(input), "def");

    PressKey(input, 'Z', true);

    EXPECT_EQ(Text(input), GetParam().afterUndo);
}

INSTANTIATE_TEST_SUITE_P(Replacements, RichEditUndo,
                         testing::Values(UndoCase{"CannotBeUndone", FALSE, "def"},
                                         UndoCase{"CanBeUndone", TRUE, "abc def"}),
                         [](const testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

TEST_F(RichEditTest, StylesShapeTheControl) {
    HWND port = CreateWindowExA(0, "RichEdit", "80", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_CENTER | ES_DISABLENOSCROLL,
                                125, 25, 60, 21, main_, nullptr, ModuleInstance(), nullptr);
    HWND input = CreateWindowExA(0, "RichEdit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 2, 220, 200, 60,
                                 main_, nullptr, ModuleInstance(), nullptr);
    auto* portEdit = static_cast<QPlainTextEdit*>(WidgetOf(port));
    auto* inputEdit = static_cast<QPlainTextEdit*>(WidgetOf(input));
    auto* logEdit = static_cast<QPlainTextEdit*>(WidgetOf(log_));
    EXPECT_EQ(portEdit->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(portEdit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(logEdit->lineWrapMode(), QPlainTextEdit::NoWrap) << "ES_AUTOHSCROLL";
    EXPECT_EQ(inputEdit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_TRUE(logEdit->isReadOnly());
    EXPECT_FALSE(inputEdit->isReadOnly());
    EXPECT_EQ(inputEdit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(inputEdit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    HFONT font = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH, "Arial");
    ASSERT_NE(font, nullptr);
    SendMessageA(port, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(SendMessageA(port, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    EXPECT_EQ(QFontInfo(portEdit->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_NEAR(QFontMetrics(portEdit->font()).height(), 14, 1) << "a positive height is the cell's";
    HFONT characterHeight = CreateFontA(-14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SendMessageA(input, WM_SETFONT, reinterpret_cast<WPARAM>(characterHeight), TRUE);
    EXPECT_EQ(inputEdit->font().pixelSize(), 14);
    EXPECT_TRUE(inputEdit->font().bold());
    EXPECT_TRUE(DeleteObject(characterHeight));
    EXPECT_FALSE(DeleteObject(characterHeight));
}

}  // namespace
