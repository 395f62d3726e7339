#pragma once

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "copyrun/RunHost.h"

class QObject;
class QThread;
class TForm1;

// The window as a pass's worker reaches it. A call made on the window's own
// thread acts at once. A call from another thread is queued for the window's
// thread and never waits; only MessageBox waits, for the button pressed.
// Queued changes are carried out in the order they were asked for, also
// against lines that the window's thread writes meanwhile. Once detached
// (the window is going), every call is dropped and MessageBox answers
// Id::No, so a worker never touches a dying window and never waits for it.
class WindowRunHost : public RunHost {
public:
    // A host for `window`, made on the window's thread.
    static std::shared_ptr<WindowRunHost> Create(TForm1& window);

    void AddToLog(std::string line) override;
    void SetButtonEnabled(RunButton button, bool enabled) override;
    int MessageBox(std::string text, std::string caption, int flags) override;

    // Carries out, on the window's thread, every change queued so far.
    void ApplyQueuedChanges();

    // Drops every queued and later call and answers No to every box still
    // waited for. On the window's thread, before the window is destroyed.
    void Detach();

private:
    using Change = std::function<void(TForm1&)>;

    explicit WindowRunHost(TForm1& window);

    bool OnWindowThread() const;
    void Queue(Change change);
    bool StillWaiting(const std::shared_ptr<std::promise<int>>& waiting);
    // Hands the button pressed to the worker waiting for it, unless Detach
    // has answered it already.
    void Answer(const std::shared_ptr<std::promise<int>>& waiting, int pressed);

    QThread* const windowThread_;
    // Woken by a queued call, it carries out the queued changes on the
    // window's thread; a child of the window, it goes with the window.
    QObject* waker_ = nullptr;
    std::mutex mutex_;
    TForm1* window_;  // null once detached; only the window's thread changes it
    std::deque<Change> queuedChanges_;
    std::vector<std::shared_ptr<std::promise<int>>> waitingAnswers_;
};
