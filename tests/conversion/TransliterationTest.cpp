#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/LogSink.h"
#include "conversion/Transliteration.h"

namespace {

class RecordingLog : public LogSink {
public:
    void AddToLog(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

struct Case {
    const char* label;
    std::string name;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.label;
}

class ConvertsName : public testing::TestWithParam<Case> {};

TEST_P(ConvertsName, ToItsWebSafeForm)
{
    RecordingLog log;
    std::string result = "left over from before";
    ASSERT_TRUE(DoOneTlit(GetParam().name, result, log));
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_TRUE(log.lines.empty());
}

// clang-format off
// The worked examples of the conversion, as users see them in the converter test.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ConvertsName, testing::Values(
    Case{"report_with_year", "Отчёт за 2011 год", "otchjot_za_2011_god"},
    Case{"pike_and_hedgehog", "Щука и ёж", "shchuka_i_jozh"},
    Case{"capitals", "ЩУКА", "shchuka"},
    Case{"small_letters", "щука", "shchuka"},
    Case{"hard_sign_and_low_line", "Съёмка_Объявление", "sqjomka_obqjavlenie"},
    Case{"numero_sign", "Подъезд №5", "podqezd__5"},
    Case{"hyphen_and_em_dash", "Мой-файл — копия", "moj-fajl_-_kopija"},
    Case{"en_dash", "Жёлтый–Чай", "zhjoltyj-chaj"},
    Case{"e_and_ju", "ЭХО Юг", "eho_jug"},
    Case{"single_letter_h", "Хохлома", "hohloma"},
    Case{"c_j_y", "Цапля Йод Ыы", "caplja_jod_yy"},
    Case{"signs", "ЪЬъь", "qqqq"},
    Case{"latin_capitals", "JPG", "jpg"},
    Case{"brackets", "Photo (1)", "photo__1_"},
    Case{"punctuation", "a+b=c&d", "a_b_c_d"},
    Case{"dot_is_ordinary", "Фото.jpg", "foto_jpg"},
    Case{"ukrainian_i", "Іван", "_van"},
    Case{"converter_test_example", "My File.TXT", "my_file_txt"}));
// clang-format on

// clang-format off
// Every letter of the table, capital and small.
INSTANTIATE_TEST_SUITE_P(LetterTable, ConvertsName, testing::Values(
    Case{"capitals", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
         "abvgdejozhzijklmnoprstufhcchshshchqyqejuja"},
    Case{"small", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
         "abvgdejozhzijklmnoprstufhcchshshchqyqejuja"},
    Case{"digits_and_kept_ascii", "0123456789_-", "0123456789_-"},
    Case{"latin", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"}));
// clang-format on

// clang-format off
// Nothing is trimmed or merged: each replaced character gives one "_".
INSTANTIATE_TEST_SUITE_P(NothingTrimmed, ConvertsName, testing::Values(
    Case{"one_space", " ", "_"},
    Case{"three_dots", "...", "___"},
    Case{"ascii_punctuation", " !\"#$%&'()*+,./:;<=>?@[\\]^`{|}~", std::string(31, '_')},
    Case{"tab_and_control", "a\tb\x01", "a_b_"}));
// clang-format on

// clang-format off
// Windows-1251 characters outside the letter table, and text beyond that set.
INSTANTIATE_TEST_SUITE_P(Utf8, ConvertsName, testing::Values(
    Case{"no_break_space", "a\u00A0b", "a_b"},
    Case{"soft_hyphen_is_no_hyphen", "a\u00ADb", "a_b"},
    Case{"guillemets_and_quotes", "«x» “y”", "_x___y_"},
    Case{"other_cyrillic", "ҐЄЇЎЂЉЊЋЏґєїўђљњћџ", "__________________"},
    Case{"outside_windows_1251", "日本", "__"},
    Case{"emoji_is_one_code_point", "a\U0001F600b", "a_b"},
    Case{"decomposed_short_i", "Йод й", "jod_j"},
    Case{"decomposed_short_i_marks", "И\u0306од и\u0306", "jod_j"},
    Case{"decomposed_io", "Е\u0308ж е\u0308", "jozh_jo"},
    Case{"lone_combining_mark", "a\u0306", "a_"},
    Case{"mark_on_other_letter", "И\u0308", "i_"},
    Case{"invalid_lead_byte", "a\xFF" "b", "a_b"},
    Case{"lone_continuation", "\x80\x80", "__"},
    Case{"truncated_sequence", "\xD0", "_"},
    Case{"truncated_then_ascii", "\xE2\x80z", "__z"},
    Case{"overlong_slash", "\xC0\xAF", "__"},
    Case{"surrogate", "\xED\xA0\x80", "___"},
    Case{"beyond_unicode", "\xF4\x90\x80\x80", "____"},
    Case{"cp1251_bytes_are_not_utf8", "\xD4\xEE\xF2\xEE", "____"}));
// clang-format on

TEST(DoOneTlit, EmptyNameLogsItsLineAndLeavesResult)
{
    RecordingLog log;
    std::string result = "kept";
    EXPECT_FALSE(DoOneTlit("", result, log));
    EXPECT_EQ(result, "kept");
    EXPECT_EQ(log.lines, std::vector<std::string>{"<error>TForm1::DoOneTlit : ОШИБКА - sname пустая</error>!"});
}

// Every code point up to U+FFFF that the table does not name gives one "_";
// the named ones give a small letter, digit, "_" or "-".
TEST(DoOneTlit, EveryOtherCodePointGivesOneLowLine)
{
    const std::u32string named = U"–—ЁёАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string utf8;
        if (cp < 0x800) {
            utf8 = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        } else {
            utf8 = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        }
        std::string out;
        AppendTransliteration(utf8, out);
        if (named.find(cp) == std::u32string::npos) {
            ASSERT_EQ(out, "_") << "U+" << std::hex << unsigned(cp);
        } else {
            ASSERT_FALSE(out.empty());
            ASSERT_EQ(out.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string::npos)
                << "U+" << std::hex << unsigned(cp);
        }
    }
}

std::string Converted(const std::string& name)
{
    std::string out;
    AppendTransliteration(name, out);
    return out;
}

// `bytes` bytes of ordinary letters: Russian ones, and one Latin letter
// first when `bytes` is odd, so that every offset is reached.
std::string Filler(std::size_t bytes)
{
    std::string filler(bytes % 2, 'x');
    for (std::size_t i = 0; i < bytes / 2; ++i)
        filler += "ж";
    return filler;
}

// Short texts that a long name converts the slow way, each a whole
// character or more (alone, each converts the slow way too).
const std::vector<std::string> OddPieces = {
    "И\u0306",   // decomposed Й
    "е\u0308",   // decomposed ё
    "и\u0308",   // a mark that composes nothing with its letter
    "\u0306",    // a lone mark
    "—",         // em dash
    "\xD0",      // a lead byte without its second byte
    "\xD1\xD0",  // two lead bytes
    "\xE2\x80",  // a three-byte sequence cut short
    "\x80",      // a lone continuation byte
    "\xC0\xAF",  // overlong
    "日本",     "\U0001F600", "\r", "\n",
};

// However a long name falls into the converter's blocks, each piece
// converts as it does alone.
TEST(AppendTransliteration, SameResultAtEveryOffset)
{
    const std::string after = "ёжик abc жжжжжжжжжжжжжж";
    for (const std::string& piece : OddPieces) {
        for (std::size_t offset = 0; offset <= 40; ++offset) {
            const std::string before = Filler(offset);
            const std::string name = before + piece + after;
            EXPECT_EQ(Converted(name), Converted(before) + Converted(piece) + Converted(after))
                << "piece at byte " << offset << " of " << testing::PrintToString(name);
            EXPECT_EQ(Converted(before + piece), Converted(before) + Converted(piece))
                << "piece ending a name at byte " << offset;
        }
    }
}

// A text too long to hold is converted in parts cut where
// TransliterationCut says: wherever the window it is given ends, the parts
// convert as the whole, letters with their composing marks and broken
// sequences included.
TEST(TransliterationCut, PartsConvertAsTheWhole)
{
    std::string text;
    for (const std::string& piece : OddPieces)
        text += piece;
    text += "и\xCC\x86Е\xCC\x88е\xCC\x88\xCC\x88\x80\x80\x80\x80\x80\x80\xE2\x82\xF0\x9F\x98й\xCC\x86\r";
    text += text;
    const std::string whole = Converted(text);
    for (std::size_t window = 1; window <= text.size(); ++window) {
        const std::size_t cut = TransliterationCut(std::string_view(text).substr(0, window));
        if (cut == 0) {
            EXPECT_LT(window, 8u);
            continue;
        }
        EXPECT_LT(cut, window);
        EXPECT_GE(cut + 8, window) << "a cut near the window's end";
        EXPECT_EQ(Converted(text.substr(0, cut)) + Converted(text.substr(cut)), whole)
            << "cut at byte " << cut << " of a window of " << window;
    }
}

struct LinesResult {
    std::string out;
    std::size_t emptyNames = 0;
};

LinesResult ConvertedLines(const std::string& text)
{
    LinesResult r;
    r.out.resize(MaxTransliterationSize(text.size()));
    const char* const end = TransliterateLinesInto(text, r.out.data(), r.emptyNames);
    r.out.resize(static_cast<std::size_t>(end - r.out.data()));
    return r;
}

// Converting a text of lines gives each line's name converted, on its own
// line, wherever the line breaks fall.
TEST(TransliterateLinesInto, EachLineAsANameAtEveryOffset)
{
    std::vector<std::string> names = OddPieces;
    names.pop_back();  // a LF in a name cannot be a line
    names.insert(names.end(), {"", "a\rb", "\r\r", "Съёмка — Объявление (2).JPG", ""});
    for (std::size_t offset = 0; offset <= 40; ++offset) {
        std::string text = Filler(offset) + "\n";
        std::string expected = Converted(Filler(offset)) + "\n";
        std::size_t empty = offset == 0;
        for (const std::string& name : names) {
            // A CR ending a name needs one more, which the LF takes.
            text += name + (name.size() % 2 || name.ends_with('\r') ? "\r\n" : "\n");
            expected += Converted(name) + "\n";
            empty += name.empty();
        }
        const LinesResult r = ConvertedLines(text);
        EXPECT_EQ(r.out, expected) << "first line " << offset << " bytes long";
        EXPECT_EQ(r.emptyNames, empty) << "first line " << offset << " bytes long";
    }
}

TEST(TransliterateLinesInto, EmptyLinesAndCarriageReturns)
{
    struct {
        std::string text;
        std::string out;
        std::size_t emptyNames;
    } cases[] = {
        {"", "", 0},
        {"\n", "\n", 1},
        {"\r\n", "\n", 1},
        {"\n\n\r\n", "\n\n\n", 3},
        {"a\r\r\n", "a_\n", 0},
        {"Щука\nlast", "shchuka\nlast", 0},
        {"last\r", "last_", 0},  // a CR not before a LF is part of the name
    };
    for (const auto& c : cases) {
        const LinesResult r = ConvertedLines(c.text);
        EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.text);
        EXPECT_EQ(r.emptyNames, c.emptyNames) << testing::PrintToString(c.text);
    }
}

}  // namespace
