#pragma once

#include <QStringList>

class TForm1;

// The lines of the window's log; none for an empty log.
QStringList LogLines(const TForm1& window);
