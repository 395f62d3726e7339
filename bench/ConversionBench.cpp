// Throughput of the name conversion on realistic names.

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "conversion/Transliteration.h"

namespace {

// Capitals, digraph letters and signs such as ё, щ, ъ and ь are mixed in, so the measured input is
// not plain one-letter-for-one-letter text.
const std::vector<std::string> RussianWords = {
    "Отчёт",    "за",          "май",   "Фотография", "Съёмка",  "объявление", "Щукино", "ёжик", "Журнал",
    "Подъезд",  "Хохлома",     "Чайка", "Юбилей",     "Яблоко",  "Шуршание",   "цапля",  "Эхо",  "Москва",
    "документ", "презентация", "копия", "итоговый",   "вариант", "счёт",       "договор"};
const std::vector<std::string> LatinWords = {"Photo", "IMG", "report", "final", "v2", "Summer", "holiday"};

// Names of one to five words, mostly Russian, with separators and numbers.
std::vector<std::string> MakeNames(bool russian, std::size_t count)
{
    // The constant seed makes each call with the same arguments build the same names, so figures
    // from two builds compare equal work.
    std::mt19937 random(20261215);
    const std::vector<std::string>& words = russian ? RussianWords : LatinWords;
    const char* separators[] = {" ", "_", "-", " — ", "."};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name;
        const int n = 1 + static_cast<int>(random() % 5);
        for (int w = 0; w < n; ++w) {
            // A separator goes in front of the second and later words only: three words get two
            // separators, and a single word gets none.
            if (w)
                name += separators[random() % 5];
            name += words[random() % words.size()];
        }
        if (random() % 3 == 0)
            name += " (" + std::to_string(random() % 100) + ")";
        names.push_back(std::move(name));
    }
    return names;
}

void Convert(benchmark::State& state, bool russian)
{
    // Built before the timed loop, so making the names is not measured.
    const std::vector<std::string> names = MakeNames(russian, 4096);
    std::size_t bytes = 0;
    for (const std::string& n : names)
        bytes += n.size();
    std::string out;
    for (auto _ : state) {
        for (const std::string& n : names) {
            // The conversion appends, so without this the buffer would grow with each name.
            // Reusing one string also spares most allocations.
            out.clear();
            AppendTransliteration(n, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Bytes are those of the UTF-8 input, not of the converted output, and each iteration converts
    // the whole set of 4096 names.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}

void BM_ConvertRussianNames(benchmark::State& state)
{
    Convert(state, true);
}
void BM_ConvertLatinNames(benchmark::State& state)
{
    Convert(state, false);
}

BENCHMARK(BM_ConvertRussianNames);
BENCHMARK(BM_ConvertLatinNames);

}  // namespace
