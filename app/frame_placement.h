#pragma once

#include <wx/gdicmn.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <vector>

// Where the main window goes at start: the geometry of the previous run's end, unless it would
// leave the window off every screen or too small to use.
//   stored:   position and size from the ini file
//   displays: the work areas of the screens, the primary one first
//   minimum:  the smallest size at which every control shows whole
wxRect PlaceFrame(const wxRect& stored, const std::vector<wxRect>& displays, const wxSize& minimum);

// The work areas of the screens now attached, the primary one first.
std::vector<wxRect> DisplayWorkAreas();

// Where a frame stands on the screen, for storing at its end however it was closed. Once the
// window manager's close has hidden a frame, GTK may report it at 0,0: the place is taken while
// the frame is shown, on every move and resize and at the close request.
//
// A maximized or minimized frame keeps the place and size it had before: that is the frame the
// user gets back, and what the next start shows.
//
// Under X the place is the one the window manager confirmed last (or told with a resize), or the
// one the program set after that. GTK also reports places it works out itself while the window
// manager frames and moves the window, and under load such a place can be off by the frame's
// border and caption.
//
// The size stored is the outer one, the window manager's frame included. GTK learns that frame's
// size only after the window is shown and then adds it around the same client area, and a window
// manager may move or shrink the grown window to fit it on the screen: the keeper puts the frame
// back where it stood, so that a run without a move by the user stores what it read, and reports
// that frame until then.
class FrameGeometryKeeper {
 public:
  FrameGeometryKeeper() = default;
  FrameGeometryKeeper(const FrameGeometryKeeper&) = delete;
  FrameGeometryKeeper& operator=(const FrameGeometryKeeper&) = delete;
  ~FrameGeometryKeeper();

  // From now on; placed is where the frame was put, its size already set.
  void Watch(wxTopLevelWindow* frame, const wxRect& placed);
  // The frame's rectangle now if it still stands on the screen in its normal state, else the
  // last one it stood at so.
  wxRect Last() const;

 private:
  void Take();
  void KeepOuterSize();
  // The frame's rectangle, with the outer size it is kept at and the place it is known to have.
  wxRect Current() const;
  bool Normal() const;
  // The program moved the frame since the last report of the window manager's.
  void TakeOwnMove() const;
#ifdef __WXGTK__
  static int BeforeWindowEvent(void* widget, void* event, void* keeper);
  static int AfterConfigure(void* widget, void* event, void* keeper);
  unsigned long beforeHandler_ = 0;
  unsigned long afterHandler_ = 0;
#endif

  wxWeakRef<wxTopLevelWindow> frame_;
  wxRect last_;
  bool closing_ = false;
  // The window manager's frame with the menu and status bars: outer less client size.
  wxSize chrome_;
  // The frame is being put back where it stood before the window manager's frame grew it.
  bool restoring_ = false;
  // The place the frame is known to stand at, and the place the library said when it was taken.
  mutable wxPoint place_;
  mutable wxPoint said_;
  bool configuring_ = false;
  bool hooked_ = false;
  // The window's size in the last configure event.
  wxSize configured_;
  // The rectangle kept before the first take at the configured size of takenAt_: a window manager
  // may tell a maximized window's place and size before GTK knows the window is maximized, and
  // such a take is undone once it does.
  wxRect beforeTakes_;
  wxSize takenAt_ = wxDefaultSize;
};
