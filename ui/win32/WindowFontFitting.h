#pragma once

#include <string>

#include "ui/form/FormDescription.h"
#include "ui/win32/WindowsApi.h"

// The window's font, chosen so that every caption of the form fits where
// the form puts it, and the measure a caption is fitted by: its size as the
// control draws it.

// The room a group box keeps between its frame's side and its caption, in
// pixels at any scale.
constexpr int GroupBoxCaptionInset = 7;

// A length of the form, laid out at 96 pixels per inch, at `dpi`.
int Scaled(int length, UINT dpi);

// The form's faces are those of another desktop. The proportional one takes
// the desktop's own message font in its place; the fixed one is kept, and
// the system finds the nearest face of fixed pitch where it is missing. The
// height is the form's; `averageWidth`, where not 0, narrows the characters
// to that average width in pixels.
HFONT MakeFont(const FontDescription& description, UINT dpi, LONG averageWidth);

// The room `text` takes drawn in `dc`'s font with DrawTextW's `flags`, at a
// width that never breaks it: its widest line, the ink of its first and last
// character that runs past their advance included, and its lines' height.
SIZE DrawnCaptionSize(HDC dc, const std::wstring& text, UINT flags);

// The flags a static control draws its caption with: it breaks it at its
// width between words.
UINT LabelTextFlags(const ComponentDescription& label);

// The average character width that makes the window's font fit the form:
// the form was laid out for a narrower face than most desktops have, and a
// wider caption would run under the control beside it, or a group box's
// into its frame. 0 where the face
// fits as it is. The system narrows characters in whole pixels of average
// width, so the widest that fits is searched for; never narrower than three
// quarters of the face, where text would no longer read well.
LONG FittingAverageWidth(const FormDescription& form, UINT dpi);
