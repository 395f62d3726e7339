// The cost of one log line, on an empty log and on a long one: an append
// must not grow with the log.

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "ui/qt/LogPane.h"
#include "ui/qt/Unit1.h"

namespace {

void BM_AddToLog(benchmark::State& state)
{
    TForm1 form;
    form.show();
    QStringList lines;
    for (int i = 0; i < state.range(0); ++i)
        lines << QStringLiteral("<work>Файл номер %1 каталог. Пропущен.</work>").arg(i);
    form.Log->setPlainText(lines.join('\n'));
    const std::string line = "<error>Исходное имя файла: /srv/Фото/Отчёт за май.DOC";
    for (auto _ : state)
        form.AddToLog(line);
    state.counters["lines_before"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_AddToLog)->Arg(0)->Arg(100000)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
