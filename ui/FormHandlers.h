#pragma once

#include <memory>
#include <string>

#include "copyrun/RunHost.h"
#include "copyrun/RunStart.h"
#include "copyrun/RunTexts.h"

// What the window's handlers do once they have read their controls, the
// same in every toolkit: each window's handler reads its boxes and calls
// these, so that the two windows cannot drift apart.

// The converter test: `name` as one name into the log, or the box that says
// the conversion failed.
template <class Window>
void ConvertTestName(Window& window, const std::string& name)
{
    std::string result;
    if (window.DoOneTlit(name, result))
        window.AddToLog(result);
    else
        window.MessageBox(ConversionFailedBox, ErrorCaption, Mb::Ok | Mb::IconError);
}

// The start button: a run from the boxes' texts, the window's directories
// set as the run start leaves them.
template <class Window>
void StartRun(Window& window, const RunInputs& inputs, const std::shared_ptr<RunHost>& host)
{
    RunPaths paths{window.SrcPath, window.DstPath};
    ::StartBtnClick(inputs, paths, host, window.RunOptions);
    window.SrcPath = paths.SrcPath;
    window.DstPath = paths.DstPath;
}
