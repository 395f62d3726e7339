/*
 * Swaps the signal in only while 0 is stored, so one call requests the stop and later ones abandon
 * copies.
 */
#include "cli/StopSignals.h"

#include <atomic>

#include "copyrun/PassControl.h"

namespace {

std::atomic<int> firstSignal{0};

}  // namespace

void TakeStopSignal(int signal)
{
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        RequestStop();
    } else {
        AbandonCopies();
    }
}

int StopSignal()
{
    return firstSignal;
}
