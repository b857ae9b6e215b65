#pragma once

#include <wx/gdicmn.h>

#include <string>

class wxTopLevelWindow;

namespace guitest {

// Where the window manager has the window, its own frame included, as the X server tells it;
// not what the library believes. Elsewhere (Windows) the window's rectangle.
wxRect WindowManagerFrame(wxTopLevelWindow* window);

#ifdef __WXGTK__
// Whether the GTK window (a widget's handle) is mapped on the X server; its own events must have
// been let through.
bool XWindowMapped(void* gtkWindow);
// The title the window manager reads for the GTK window: WM_NAME on the X server, as xprop shows
// it; empty when the window has none.
std::string XWindowTitle(void* gtkWindow);
#endif

}  // namespace guitest
