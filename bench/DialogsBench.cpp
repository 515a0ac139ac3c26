// The options dialog's opening (the first, which loads the font list, and later ones), a click on an
// option until its file is written, and 10 000 progress calls.
#include "BenchSupport.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "ui/common/Qordlg.h"
#include "ui/common/UiServices.h"
#include "ui/common/Wait.h"
#include "ui/settings/GeneralOptions.h"
#include "ui/settings/SettingsFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The frames' dialogs answer nothing: a benchmark opens none.
const UiServices noServices{};

// Builds the dialog as the Options menu does and shows it; the dialog closes at the end of the scope.
void OpenOptions(Tsetup& setup) {
    TQordlg shell(noServices);
    shell.SetResizable(true);
    auto* frame = new TsetupFrame(setup, noServices, SettingsTabs(), &shell);
    frame->ShowTab(0);
    shell.HostFrame(frame);
    shell.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(frame->GeneralFrame);
}

void BM_OptionsDialogFirstOpening(benchmark::State& state) {
    StartedSetup data;
    for (auto _ : state) OpenOptions(*data.setup);
}
BENCHMARK(BM_OptionsDialogFirstOpening)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OptionsDialogLaterOpening(benchmark::State& state) {
    StartedSetup data;
    OpenOptions(*data.setup);
    for (auto _ : state) OpenOptions(*data.setup);
}
BENCHMARK(BM_OptionsDialogLaterOpening)->Unit(benchmark::kMillisecond);

// A click on "maximized" until the settings file holds the new value.
void BM_OptionClickToFileWritten(benchmark::State& state) {
    StartedSetup data;
    TGeneral frame(noServices);
    frame.LoadOptions(data.setup->SettingsFile);
    for (auto _ : state) frame.CheckBox1->click();
}
BENCHMARK(BM_OptionClickToFileWritten)->Unit(benchmark::kMillisecond);

void BM_TenThousandProgressFractions(benchmark::State& state) {
    EnsureWidgetApplication();
    for (auto _ : state) {
        StartProgress(nullptr, "task", 2);
        for (int i = 0; i < 10000; ++i) ProgressFraction(i, 10000);
        CloseWait();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_TenThousandProgressFractions)->Unit(benchmark::kMillisecond);

} // namespace
