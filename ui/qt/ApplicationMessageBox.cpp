/*
 * Shows a Qt message box for callers that use Mb flags and Id results: the flags pick icon and
 * buttons, and the button pressed is translated back.
 */
#include "ui/ApplicationMessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "copyrun/RunHost.h"

namespace {

constexpr int IconMask = 0xF0;
constexpr int ButtonsMask = 0x0F;

QMessageBox::Icon IconOf(int flags)
{
    switch (flags & IconMask) {
    case Mb::IconError:
        return QMessageBox::Critical;
    case Mb::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(int flags)
{
    if ((flags & ButtonsMask) == Mb::YesNo)
        return QMessageBox::Yes | QMessageBox::No;
    return QMessageBox::Ok;
}

// Escape on a Yes/No box counts as No in Qt, so dismissing a question never yields Id::Ok.
int IdOf(int pressed)
{
    switch (pressed) {
    case QMessageBox::Yes:
        return Id::Yes;
    case QMessageBox::No:
        return Id::No;
    default:
        return Id::Ok;
    }
}

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, int flags)
{
    QMessageBox box(IconOf(flags), QString::fromStdString(caption), QString::fromStdString(text), ButtonsOf(flags),
                    QApplication::activeWindow());
    // exec runs its own event loop, so timers keep firing while the box is open.
    return IdOf(box.exec());
}

MessageBoxOperation ApplicationMessageBox = ShowMessageBox;
