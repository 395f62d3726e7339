#include "cli/StopSignals.h"

#include <atomic>

#include "copyrun/PassControl.h"
#include "copyrun/RunState.h"

namespace {

std::atomic<int> firstSignal{0};

}  // namespace

void TakeStopSignal(int signal)
{
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        RequestStop();
        WorkRunning.store(false);
    } else {
        AbandonCopies();
    }
}

int StopSignal()
{
    return firstSignal;
}
