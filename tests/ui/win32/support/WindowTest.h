#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/ApplicationMessageBox.h"
#include "ui/win32/ControlText.h"
#include "ui/win32/Unit1.h"

// The base of a window test on Windows: before each test a fresh window,
// shown, whose message boxes the test answers; after it, the window gone and
// no pass left running. The test drives the window through its controls, as
// a person or an accessibility tool would.
class WindowTest : public testing::Test {
protected:
    struct Box {
        std::string shown;                   // "text | caption | 0x10"
        std::vector<std::string> logBefore;  // the log's lines as the box came up
    };

    void SetUp() override;
    void TearDown() override;

    // Runs the thread's messages, as the program's loop does, until `done`
    // holds; false when `limit` passes first.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Runs the messages that are waiting now.
    void PumpWaiting();

    // The answers the next boxes get, in order; Id::Ok once none is left.
    std::deque<int> answers;
    std::vector<Box> boxes;
    std::unique_ptr<TForm1> window;

private:
    MessageBoxOperation replaced_;
    bool comReady_ = false;
};

// How a box shows in WindowTest::boxes.
std::string BoxText(const std::string& text, const std::string& caption, int flags);

// Gives an edit box its text, as typing it would.
void TypeText(HWND box, const std::string& utf8);
// Presses a button as a click does.
void Click(HWND button);
// The log's lines, split where the log breaks them; none for an empty log.
std::vector<std::string> LogLines(const TForm1& window);
