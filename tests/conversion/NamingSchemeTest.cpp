#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/LogSink.h"
#include "conversion/NamingOptions.h"
#include "conversion/Transliteration.h"
#include "fuzz/Utf8Units.h"

namespace {

struct Case {
    const char* scheme;
    const char* name;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.scheme << ": " << c.name;
}

NamingOptions Scheme(const char* name)
{
    NamingOptions options;
    options.scheme = FindNamingScheme(name);
    return options;
}

std::string Form(std::string_view name, const NamingOptions& options)
{
    std::string out;
    AppendNameForm(name, options, out);
    return out;
}

class SchemeConverts : public testing::TestWithParam<Case> {};

TEST_P(SchemeConverts, AsItsStandardWritesIt)
{
    const NamingOptions options = Scheme(GetParam().scheme);
    ASSERT_NE(options.scheme, nullptr);
    EXPECT_EQ(Form(GetParam().name, options), GetParam().expected);
}

// clang-format off
// The Cabinet of Ministers of Ukraine's resolution No. 55 of 27 January
// 2010: the examples of its table, letter by letter (names and places), and
// зг.
INSTANTIATE_TEST_SUITE_P(Ukrainian, SchemeConverts, testing::Values(
    Case{"ua", "Алушта", "alushta"},            Case{"ua", "Андрій", "andrii"},
    Case{"ua", "Борщагівка", "borshchahivka"},  Case{"ua", "Борисенко", "borysenko"},
    Case{"ua", "Вінниця", "vinnytsia"},         Case{"ua", "Володимир", "volodymyr"},
    Case{"ua", "Гадяч", "hadiach"},             Case{"ua", "Богдан", "bohdan"},
    Case{"ua", "Згурський", "zghurskyi"},       Case{"ua", "Ґалаґан", "galagan"},
    Case{"ua", "Ґорґани", "gorgany"},           Case{"ua", "Донецьк", "donetsk"},
    Case{"ua", "Дмитро", "dmytro"},             Case{"ua", "Рівне", "rivne"},
    Case{"ua", "Олег", "oleh"},                 Case{"ua", "Есмань", "esman"},
    Case{"ua", "Єнакієве", "yenakiieve"},       Case{"ua", "Гаєвич", "haievych"},
    Case{"ua", "Короп'є", "koropie"},           Case{"ua", "Житомир", "zhytomyr"},
    Case{"ua", "Жанна", "zhanna"},              Case{"ua", "Жежелів", "zhezheliv"},
    Case{"ua", "Закарпаття", "zakarpattia"},    Case{"ua", "Казимирчук", "kazymyrchuk"},
    Case{"ua", "Медвин", "medvyn"},             Case{"ua", "Михайленко", "mykhailenko"},
    Case{"ua", "Іванків", "ivankiv"},           Case{"ua", "Іващенко", "ivashchenko"},
    Case{"ua", "Їжакевич", "yizhakevych"},      Case{"ua", "Кадиївка", "kadyivka"},
    Case{"ua", "Мар'їне", "marine"},            Case{"ua", "Йосипівка", "yosypivka"},
    Case{"ua", "Стрий", "stryi"},               Case{"ua", "Олексій", "oleksii"},
    Case{"ua", "Київ", "kyiv"},                 Case{"ua", "Коваленко", "kovalenko"},
    Case{"ua", "Лебедин", "lebedyn"},           Case{"ua", "Леонід", "leonid"},
    Case{"ua", "Миколаїв", "mykolaiv"},         Case{"ua", "Маринич", "marynych"},
    Case{"ua", "Ніжин", "nizhyn"},              Case{"ua", "Наталія", "nataliia"},
    Case{"ua", "Одеса", "odesa"},               Case{"ua", "Онищенко", "onyshchenko"},
    Case{"ua", "Полтава", "poltava"},           Case{"ua", "Петро", "petro"},
    Case{"ua", "Решетилівка", "reshetylivka"},  Case{"ua", "Рибчинський", "rybchynskyi"},
    Case{"ua", "Суми", "sumy"},                 Case{"ua", "Соломія", "solomiia"},
    Case{"ua", "Тернопіль", "ternopil"},        Case{"ua", "Троць", "trots"},
    Case{"ua", "Ужгород", "uzhhorod"},          Case{"ua", "Уляна", "uliana"},
    Case{"ua", "Фастів", "fastiv"},             Case{"ua", "Філіпчук", "filipchuk"},
    Case{"ua", "Харків", "kharkiv"},            Case{"ua", "Христина", "khrystyna"},
    Case{"ua", "Біла Церква", "bila_tserkva"},  Case{"ua", "Стеценко", "stetsenko"},
    Case{"ua", "Чернівці", "chernivtsi"},       Case{"ua", "Шевченко", "shevchenko"},
    Case{"ua", "Шостка", "shostka"},            Case{"ua", "Кишеньки", "kyshenky"},
    Case{"ua", "Щербухи", "shcherbukhy"},       Case{"ua", "Гоща", "hoshcha"},
    Case{"ua", "Гаращенко", "harashchenko"},    Case{"ua", "Юрій", "yurii"},
    Case{"ua", "Корюківка", "koriukivka"},      Case{"ua", "Яготин", "yahotyn"},
    Case{"ua", "Ярошенко", "yaroshenko"},       Case{"ua", "Костянтин", "kostiantyn"},
    Case{"ua", "Знам'янка", "znamianka"},       Case{"ua", "Феодосія", "feodosiia"},
    Case{"ua", "Розгон", "rozghon"},
    // A word starts after anything that is not a letter; the apostrophe is
    // inside a word, whichever of its characters is typed.
    Case{"ua", "Старе Яготин-Юрій", "stare_yahotyn-yurii"},
    Case{"ua", "Знам\u2019янка Знам\u02BCянка", "znamianka_znamianka"},
    Case{"ua", "2024 Їжак", "2024_yizhak"},
    // Ї and Й decomposed, as macOS writes them, convert as the letters.
    Case{"ua", "\u0406\u0308жак Кадиі\u0308вка", "yizhak_kadyivka"},
    Case{"ua", "\u0418\u0306осипівка", "yosypivka"}));

// ICAO Doc 9303, part 3, section 6 (the table Russian passports follow):
// the samples the iuliia project publishes for it, and the Ukrainian rows.
INSTANTIATE_TEST_SUITE_P(Icao, SchemeConverts, testing::Values(
    Case{"icao", "Юлия, съешь ещё этих мягких французских булок из Йошкар-Олы, да выпей алтайского чаю",
                 "iuliia__sieesh_eshche_etikh_miagkikh_frantsuzskikh_bulok_iz_ioshkar-oly__da_vypei_altaiskogo_chaiu"},
    Case{"icao", "Юлия Щеглова", "iuliia_shcheglova"},
    Case{"icao", "Гайа Васильева", "gaia_vasileva"},
    Case{"icao", "Андрей Видный", "andrei_vidnyi"},
    Case{"icao", "Артём Краевой", "artem_kraevoi"},
    Case{"icao", "Мадыр Чёткий", "madyr_chetkii"},
    Case{"icao", "Оксана Клеёнкина", "oksana_kleenkina"},
    Case{"icao", "Игорь Ильин", "igor_ilin"},
    Case{"icao", "Ян Разъездной", "ian_razieezdnoi"},
    Case{"icao", "Ґалаґан Євгенія Їжак Іван", "galagan_ievgeniia_izhak_ivan"}));

// GOST 7.79-2000, system B: the sample sentence the iuliia project publishes
// for it (its marks dropped), and the rows of its table 2 for each language,
// with ц before i, e, y and j.
INSTANTIATE_TEST_SUITE_P(GostB, SchemeConverts, testing::Values(
    Case{"gost-b", "Юлия, съешь ещё этих мягких французских булок из Йошкар-Олы, да выпей алтайского чаю",
                   "yuliya__sesh_eshhyo_etix_myagkix_franczuzskix_bulok_iz_joshkar-oly__da_vypej_altajskogo_chayu"},
    Case{"gost-b", "Цирк Цех Цыган Цапля Царь", "cirk_cex_cygan_czaplya_czar"},
    Case{"gost-b", "Щука Хлеб Подъезд Эхо", "shhuka_xleb_podezd_exo"},
    Case{"gost-b", "Ґанок Їжак Є Знам'янка", "ganok_yizhak_ye_znamyanka"},
    Case{"gost-b", "Ўзбярэжжа", "uzbyarezhzha"},
    Case{"gost-b", "Ђорђе Ћирић Љиљана Њива Џеп Јован", "dorde_ciric_lilana_niva_dhep_jovan"},
    Case{"gost-b", "Ѓорѓи Ќерка Ѕвезда", "gorgi_kerka_zvezda"}));

// The Web's practice: Yandex.Maps' letters, as the iuliia project publishes
// them, in its samples that no context rule touches.
INSTANTIATE_TEST_SUITE_P(Web, SchemeConverts, testing::Values(
    Case{"web", "Россия, город Йошкар-Ола, улица Яна Крастыня", "rossiya__gorod_yoshkar-ola__ulitsa_yana_krastynya"},
    Case{"web", "Москва, ул Подъёмная", "moskva__ul_podyomnaya"},
    Case{"web", "Астрахань, ул Подъяпольского", "astrakhan__ul_podyapolskogo"},
    Case{"web", "Щегловитовка", "scheglovitovka"},
    Case{"web", "Белово", "belovo"},
    Case{"web", "Хорошо Цвет Юг Ясно Йога", "khorosho_tsvet_yug_yasno_yoga"}));

// Latin letters with accents, strokes and ligatures give their base letters
// in every scheme but the default, composed or decomposed.
INSTANTIATE_TEST_SUITE_P(Latin, SchemeConverts, testing::Values(
    Case{"web", "crème brûlée", "creme_brulee"},
    Case{"web", "cre\u0300me bru\u0302le\u0301e", "creme_brulee"},
    Case{"ua", "Łódź", "lodz"},
    Case{"ua", "L\u0301o\u0301dz\u0301", "lodz"},
    Case{"gost-b", "Straße ẞ", "strasse_ss"},
    Case{"icao", "Ærøskøbing", "aeroskobing"},
    Case{"icao", "Œuvre cœur", "oeuvre_coeur"},
    Case{"web", "Đakovo", "dakovo"},
    Case{"web", "Þórshöfn", "thorshofn"},
    Case{"web", "Ångström Ñandú Çà", "angstrom_nandu_ca"},
    Case{"gost-b", "ǅemal ĳs", "dzemal_ijs"},
    // A mark that follows no letter stands for nothing the scheme names.
    Case{"web", "a \u0301b", "a__b"},
    // Everything a scheme drops gives one separator, never nothing.
    Case{"web", "ъ", "_"},
    Case{"web", "Ъ ь", "_"}));

// The default scheme leaves accents as they always were.
INSTANTIATE_TEST_SUITE_P(Kalvorin, SchemeConverts, testing::Values(
    Case{"kalvorin", "crème brûlée", "cr_me_br_l_e"},
    Case{"kalvorin", "Їжак і ґанок є", "_zhak____anok__"},
    Case{"kalvorin", "Щука и\u0306 ёж", "shchuka_j_jozh"}));
// clang-format on

struct Squeezed {
    const char* label;
    const char* scheme;
    char separator;
    bool squeeze;
    const char* name;
    const char* expected;
};

void PrintTo(const Squeezed& c, std::ostream* os)
{
    *os << c.label;
}

class SeparatorAndSqueeze : public testing::TestWithParam<Squeezed> {};

TEST_P(SeparatorAndSqueeze, ShapeTheName)
{
    NamingOptions options = Scheme(GetParam().scheme);
    options.separator = GetParam().separator;
    options.squeeze = GetParam().squeeze;
    EXPECT_EQ(Form(GetParam().name, options), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SeparatorAndSqueeze, testing::Values(
    Squeezed{"hyphen_for_every_other_character", "web", '-', false, "Фото 2024 (1)", "foto-2024--1-"},
    Squeezed{"hyphen_squeezed", "web", '-', true, "Фото 2024 (1)", "foto-2024-1"},
    Squeezed{"low_line_squeezed", "web", '_', true, "  Фото  2024 (1) ", "foto_2024_1"},
    Squeezed{"hyphen_in_the_default_table", "kalvorin", '-', false, "Фото (1)", "foto--1-"},
    Squeezed{"squeezed_default_table", "kalvorin", '_', true, "__Фото__(1)__", "foto_1"},
    Squeezed{"a_run_keeps_its_first", "web", '-', true, "a_ -b", "a_b"},
    Squeezed{"kept_characters_are_kept", "icao", '-', false, "my_file-1", "my_file-1"},
    Squeezed{"squeezed_to_nothing_keeps_one", "web", '-', true, " (*) ", "-"},
    Squeezed{"dropped_letters_and_separators", "web", '_', true, "ъ ь", "_"}));
// clang-format on

// The default scheme through the schemes' own walk gives the fixed table's
// conversion, byte for byte, for letters, marks, and broken sequences.
TEST(SchemeLetters, DefaultSchemeMatchesTheFixedTable)
{
    const std::vector<std::string> names = {
        "Отчёт за 2011 год",  "Щука и\u0306 ёж Е\u0308",
        "Мой-файл — копия–1", "Їжак і ґанок є",
        "crème \xD0",         "\xFF\xC0\x80 \xE2\x82 \xF0\x9F\x98\x80 И\u0308 й\u0306",
        "\u0301a\u0306",      "Подъезд №5 (1).JPG",
    };
    for (const std::string& name : names) {
        std::string fixed;
        AppendTransliteration(name, fixed);
        std::string walked;
        AppendSchemeLetters(name, KalvorinScheme(), '_', walked);
        EXPECT_EQ(walked, fixed) << testing::PrintToString(name);
    }
}

// A word gives the same letters wherever it stands: at the start of a
// name, after a space, before one. So a word's initial form, зг, ц before
// a letter and a mark on a letter all depend on the word alone.
TEST(SchemeLetters, SameWhereverAWordStands)
{
    const std::vector<std::string> words = {
        "Їжак", "Знам'янка", "Згорани", "Цирк", "Ц", "cre\u0300me", "\u0301", "я", "з", "ъ", "\xD0", "2я", "",
    };
    for (const NamingScheme& scheme : NamingSchemes()) {
        for (const std::string& a : words) {
            for (const std::string& b : words) {
                std::string whole;
                AppendSchemeLetters(a + " " + b, scheme, '-', whole);
                std::string parts;
                AppendSchemeLetters(a, scheme, '-', parts);
                parts += '-';
                AppendSchemeLetters(b, scheme, '-', parts);
                EXPECT_EQ(whole, parts) << scheme.name << ": " << testing::PrintToString(a + " " + b);
            }
        }
    }
}

// A name is converted a block of bytes at a time, and a letter's form may
// hang on the letter before it or on the mark after it. Wherever a block
// ends among them, a decomposed letter converts as the composed one, with
// every option, after letters that start a word, end it or change the
// letter after them (з before г), one and two bytes long, and in a text of
// lines as alone.
TEST(SchemeForm, DecomposedLettersAsComposedAtEveryOffset)
{
    for (const NamingScheme& scheme : NamingSchemes()) {
        for (const DecomposedLetter& d : scheme.decomposedLetters) {
            std::string decomposed;
            AppendUtf8(decomposed, d.base);
            AppendUtf8(decomposed, d.mark);
            std::string composed;
            AppendUtf8(composed, d.composed);
            for (const char* before : {"a", " ", "з", "_"}) {
                std::string prefix;
                for (int offset = 0; offset < 18; ++offset, prefix += before) {
                    for (const char separator : {'_', '-'}) {
                        for (const bool squeeze : {false, true}) {
                            const NamingOptions options{&scheme, separator, squeeze};
                            const std::string name = prefix + decomposed + "я";
                            const std::string expected = Form(prefix + composed + "я", options);
                            EXPECT_EQ(Form(name, options), expected)
                                << scheme.name << separator << squeeze << ": " << testing::PrintToString(name);
                            const std::string lines = "x\n" + name + "\n";
                            std::string out(MaxTransliterationSize(lines.size()), '\0');
                            std::size_t emptyNames = 0;
                            out.resize(static_cast<std::size_t>(
                                NameFormLinesInto(lines, out.data(), emptyNames, options) - out.data()));
                            EXPECT_EQ(out, Form("x", options) + "\n" + expected + "\n")
                                << scheme.name << separator << squeeze << ": " << testing::PrintToString(lines);
                        }
                    }
                }
            }
        }
    }
}

class RecordingLog : public LogSink {
public:
    void AddToLog(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

TEST(ConvertName, RefusesAnEmptyNameInEveryScheme)
{
    for (const NamingScheme& scheme : NamingSchemes()) {
        NamingOptions options;
        options.scheme = &scheme;
        options.squeeze = true;
        RecordingLog log;
        std::string result = "untouched";
        EXPECT_FALSE(ConvertName("", result, log, options));
        EXPECT_EQ(result, "untouched");
        EXPECT_EQ(log.lines, std::vector<std::string>{std::string(EmptyNameLine)});
    }
}

// An empty name, or the end of any name, writes no byte past the form: the
// output ends where the room ends (the sanitizers' build sees a stray byte).
TEST(SchemeForm, WritesNothingPastItsEnd)
{
    for (const NamingScheme& scheme : NamingSchemes())
        for (const char separator : {'_', '-'})
            for (const bool squeeze : {false, true})
                for (const std::string_view name : {"", "a", "ц", "Ъ", "..", "Зг"}) {
                    const NamingOptions options{&scheme, separator, squeeze};
                    std::string out(40, 'x');
                    out.shrink_to_fit();
                    AppendNameForm(name, options, out);
                    EXPECT_EQ(out.substr(0, 40), std::string(40, 'x')) << scheme.name;
                    std::string letters(40, 'x');
                    letters.shrink_to_fit();
                    AppendSchemeLetters(name, scheme, separator, letters);
                    EXPECT_EQ(letters.substr(0, 40), std::string(40, 'x')) << scheme.name;
                }
}

TEST(NamingSchemes, AreFoundByNameTheDefaultFirst)
{
    ASSERT_FALSE(NamingSchemes().empty());
    EXPECT_EQ(&NamingSchemes().front(), &KalvorinScheme());
    for (const char* name : {"kalvorin", "gost-b", "icao", "ua", "web"})
        EXPECT_NE(FindNamingScheme(name), nullptr) << name;
    EXPECT_EQ(FindNamingScheme("GOST-B"), nullptr);
    EXPECT_EQ(FindNamingScheme(""), nullptr);
    EXPECT_TRUE(IsDefaultNaming(NamingOptions{}));
}

}  // namespace
