// The rich edit's bytes and the document that shows them: decoding, the
// mapping of byte offsets and document positions, and edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/rich_edit_positions.h"

namespace {

constexpr char16_t kBreak = RichEditText::kParagraphBreak;
constexpr char16_t kBad = RichEditText::kReplacement;

// Each case is appended in its pieces; the document kept edit by edit and a
// fresh decoding of all the bytes must both be the expected text.
TEST(RichEditDecode, EveryByteHasItsPlace) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::u16string text;
    };
    const Case cases[] = {
        {"crlf and lone breaks", {"a\r\nb\rc\nd"}, {u'a', kBreak, u'b', kBreak, u'c', kBreak, u'd'}},
        {"cr cr lf", {"\r\r\n"}, {kBreak, kBreak}},
        {"lf cr", {"\n\r"}, {kBreak, kBreak}},
        {"two and three bytes", {"\xc3\xb6\xe2\x82\xac"}, u"\u00f6\u20ac"},
        {"four bytes", {"\xf0\x9f\x98\x80"}, u"\U0001F600"},
        {"windows-1252 umlauts",
         {"Gr\xfc\xdf"
          "e"},
         u"Gr\u00fc\u00dfe"},
        {"utf-8 umlauts",
         {"Gr\xc3\xbc\xc3\x9f"
          "e"},
         u"Gr\u00fc\u00dfe"},
        {"both in one line", {"\xe4 \xc3\xa4 \x80 \xe2\x82\xac"}, u"\u00e4 \u00e4 \u20ac \u20ac"},
        {"windows-1252 high range", {"\x80\x85\x8a\x93\x94\x99\x9f"}, u"\u20ac\u2026\u0160\u201c\u201d\u2122\u0178"},
        {"unassigned windows-1252", {"\x81\x8d\x8f\x90\x9d"}, u"\u0081\u008d\u008f\u0090\u009d"},
        {"latin-1 range", {"\xa0\xc0\xff"}, u"\u00a0\u00c0\u00ff"},
        {"cut sequence",
         {"\xe2\x82"
          "a"},
         u"\u00e2\u201aa"},
        {"overlong", {"\xc0\x80"}, u"\u00c0\u20ac"},
        {"surrogate encoded", {"\xed\xa0\x80"}, u"\u00ed\u00a0\u20ac"},
        {"beyond unicode", {"\xf4\x90\x80\x80"}, u"\u00f4\u0090\u20ac\u20ac"},
        {"lone continuation", {"\x80"}, u"\u20ac"},
        {"frame markers", {"\xef\xb7\x90"}, {kBad}},
        // A sequence split across two appends: its first bytes show as
        // single bytes while alone, the second append makes it one character.
        {"sequence split across appends",
         {"a\xe2\x82",
          "\xac"
          "b"},
         u"a\u20acb"},
        {"four bytes split in three", {"\xf0", "\x9f\x98", "\x80"}, u"\U0001F600"},
        {"split sequence broken by the second", {"\xc3", "x"}, u"\u00c3x"},
    };
    for (const Case& c : cases) {
        RichEditText text;
        std::u16string document;
        for (const std::string& piece : c.pieces) {
            const RichEditText::DocumentEdit edit = text.Replace(text.ByteLength(), text.ByteLength(), piece);
            ASSERT_LE(edit.start + edit.removed, document.size()) << c.name;
            document.replace(edit.start, edit.removed, edit.inserted);
        }
        EXPECT_EQ(document, c.text) << c.name;
        EXPECT_EQ(RichEditText::Decode(text.Bytes()), c.text) << c.name;
        // Still one document position per byte that stands alone.
        EXPECT_EQ(text.DocumentLength(), c.text.size()) << c.name;
    }
    RichEditText split;
    split.Assign("a\xe2\x82");
    EXPECT_EQ(split.DocumentLength(), 3u) << "alone, the two bytes are two characters";
    EXPECT_EQ(split.DocumentFromByte(2), 2u);
}

TEST(RichEditMapping, ByteOffsetsAndDocumentPositions) {
    RichEditText text;
    text.Assign("a\r\n\xc3\xb6\xf0\x9f\x98\x80\xff");  // a, CR LF, ö, a surrogate pair, a bad byte
    EXPECT_EQ(text.ByteLength(), 10u);
    EXPECT_EQ(text.DocumentLength(), 6u);
    // A character belongs to the range that holds its first byte.
    const std::size_t documentOfByte[] = {0, 1, 2, 2, 3, 3, 5, 5, 5, 5, 6};
    for (std::size_t byte = 0; byte <= 10; ++byte) {
        EXPECT_EQ(text.DocumentFromByte(byte), documentOfByte[byte]) << "byte " << byte;
    }
    const std::size_t byteOfPosition[] = {0, 1, 3, 5, 5, 9, 10};
    for (std::size_t position = 0; position <= 6; ++position) {
        EXPECT_EQ(text.ByteFromDocument(position), byteOfPosition[position]) << "position " << position;
    }
    EXPECT_EQ(text.ByteFromDocumentCeil(4), 9u) << "inside the pair: the end of its character";
    EXPECT_EQ(text.DocumentText(4, 6), (std::u16string{u'\xDE00', u'\u00ff'}));
    EXPECT_EQ(text.DocumentFromByte(100), 6u);
}

TEST(RichEditEdits, AnAppendedLineFeedJoinsALoneCarriageReturn) {
    RichEditText text;
    RichEditText::DocumentEdit edit = text.Replace(0, 0, "x\r");
    EXPECT_EQ(edit.inserted, (std::u16string{u'x', kBreak}));
    edit = text.Replace(2, 2, "\ny");
    EXPECT_EQ(edit.start, 2u);
    EXPECT_EQ(edit.removed, 0u);
    EXPECT_EQ(edit.inserted, u"y") << "the break stays, the line feed only joins it";
    EXPECT_EQ(text.Bytes(), "x\r\ny");
    EXPECT_EQ(text.DocumentFromByte(2), 2u);
    EXPECT_EQ(text.DocumentFromByte(3), 2u);

    // Something put between them parts them again.
    edit = text.Replace(2, 2, "z");
    EXPECT_EQ(text.Bytes(), "x\rz\ny");
    EXPECT_EQ(RichEditText::Decode(text.Bytes()), (std::u16string{u'x', kBreak, u'z', kBreak, u'y'}));
    // A sequence completed by the next piece becomes one character.
    text.Assign("\xe2\x82");
    edit = text.Replace(2, 2, "\xac");
    EXPECT_EQ(edit.start, 0u);
    EXPECT_EQ(edit.removed, 2u);
    EXPECT_EQ(edit.inserted, u"\u20ac");
}

// Random edits with bytes that like to combine; the document that the edits
// build must be the decoding of the bytes, and the mapping must agree with a
// plain count from the start.
TEST(RichEditEdits, RandomEditsKeepBytesDocumentAndMappingInStep) {
    const std::string alphabet[] = {"a",    "\r",   "\n",   "\xc3", "\xb6", "\xe2", "\x82",
                                    "\xac", "\xf0", "\x9f", "\xff", "\xed", "\xa0", "\r\n"};
    std::mt19937 random(20261222);
    RichEditText text;
    std::u16string document;
    for (int step = 0; step < 2000; ++step) {
        const std::size_t length = text.ByteLength();
        std::size_t from = length ? random() % (length + 1) : 0;
        std::size_t to = from + (random() % 3 == 0 ? random() % 4 : 0);
        if (random() % 4 == 0) from = to = length;  // appends, as the log makes them
        std::string inserted;
        for (unsigned n = random() % 5; n > 0; --n) inserted += alphabet[random() % std::size(alphabet)];
        const RichEditText::DocumentEdit edit = text.Replace(from, to, inserted);
        ASSERT_LE(edit.start + edit.removed, document.size());
        document.replace(edit.start, edit.removed, edit.inserted);
        ASSERT_EQ(document, RichEditText::Decode(text.Bytes())) << "step " << step;
        ASSERT_EQ(text.DocumentLength(), document.size());
        if (step % 100 == 0) {
            // The mapping kept up edit by edit is the one made from scratch.
            RichEditText fresh;
            fresh.Assign(text.Bytes());
            for (std::size_t byte = 0; byte <= text.ByteLength(); ++byte) {
                ASSERT_EQ(text.DocumentFromByte(byte), fresh.DocumentFromByte(byte)) << "step " << step;
            }
            for (std::size_t position = 0; position <= text.DocumentLength(); ++position) {
                ASSERT_EQ(text.ByteFromDocument(position), fresh.ByteFromDocument(position)) << "step " << step;
                // The bytes before a position decode to the document before it.
                if (position % 7 != 0) continue;
                const std::size_t byte = text.ByteFromDocument(position);
                ASSERT_EQ(RichEditText::Decode(text.Bytes().substr(0, byte)),
                          document.substr(0, text.DocumentFromByte(byte)));
            }
        }
    }
}

TEST(RichEditEncode, BreaksBecomeCrLfAndLoneSurrogatesReplacement) {
    EXPECT_EQ(RichEditText::Encode(std::u16string{u'a', kBreak, u'\u2028', u'\u00f6'}), "a\r\n\r\n\xc3\xb6");
    EXPECT_EQ(RichEditText::Encode(u"\U0001F600"), "\xf0\x9f\x98\x80");
    EXPECT_EQ(RichEditText::Encode(std::u16string{u'\xD800', u'x'}), "\xef\xbf\xbdx");
}

}  // namespace

namespace {

// With a display line limit, a long line is shown in display lines: the
// document holds display breaks the bytes do not, each display line stays
// near the limit, and the mapping between bytes and positions still agrees
// with the document, whatever the pieces the text arrives in and whatever
// is cut from its front.
TEST(RichEditDisplayLines, ALongLineIsShownInDisplayLinesOfBoundedLength) {
    constexpr std::size_t kLimit = 16;
    const std::string alphabet[] = {"a", "b", "\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xff", "\r\n", "\r"};
    std::mt19937 random(1222);
    RichEditText text;
    text.SetDisplayLineLimit(kLimit);
    std::u16string document;
    for (int step = 0; step < 800; ++step) {
        const std::size_t length = text.ByteLength();
        RichEditText::DocumentEdit edit;
        if (step % 97 == 96 && length > 40) {
            edit = text.Replace(0, random() % (length / 2), "");  // the oldest part goes
        } else {
            std::string piece;
            for (unsigned n = random() % 40; n > 0; --n) {
                const unsigned pick = random() % 100;
                piece += pick < 90 ? alphabet[pick % 2] : alphabet[2 + pick % 6];
            }
            edit = text.Replace(length, length, piece);
        }
        ASSERT_LE(edit.start + edit.removed, document.size());
        document.replace(edit.start, edit.removed, edit.inserted);
        ASSERT_EQ(text.DocumentLength(), document.size()) << "step " << step;
        ASSERT_EQ(text.DocumentText(0, document.size()), document) << "step " << step;
        // Without its display breaks the document is the bytes' decoding:
        // breaks that stand for bytes are where the bytes have CR or LF.
        const std::u16string plain = RichEditText::Decode(text.Bytes());
        std::u16string withoutDisplayBreaks;
        std::size_t longest = 0;
        std::size_t run = 0;
        for (std::size_t p = 0; p < document.size(); ++p) {
            const bool display = document[p] == RichEditText::kParagraphBreak && p > 0 &&
                                 text.ByteFromDocument(p - 1) == text.ByteFromDocument(p);
            if (!display) withoutDisplayBreaks.push_back(document[p]);
            run = document[p] == RichEditText::kParagraphBreak ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        ASSERT_EQ(withoutDisplayBreaks, plain) << "step " << step;
        ASSERT_LE(longest, kLimit + 4) << "step " << step;
        // Offsets and positions map both ways.
        for (std::size_t byte = 0; byte <= text.ByteLength(); byte += 1 + step % 5) {
            const std::size_t position = text.DocumentFromByte(byte);
            ASSERT_LE(position, document.size());
            ASSERT_GE(text.ByteFromDocumentCeil(position), byte) << "step " << step << " byte " << byte;
        }
        ASSERT_EQ(text.DocumentFromByte(text.ByteLength()), document.size());
    }
    // A line far longer than the limit was broken many times.
    EXPECT_GT(std::count(document.begin(), document.end(), RichEditText::kParagraphBreak), 20);
}

}  // namespace
