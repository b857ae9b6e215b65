#pragma once

// Draws what has changed and answers the window system, dispatching no input and no timer of the
// program's own (GTK lets timers through: a caller that must not see a tick holds it). A request to
// close one of the program's windows is not held back with the input: its window is closed as its
// close box closes it, also where the running step has disabled it, which the library alone would
// refuse (under a modal dialog or box the request does not come). GTK delivers that request with the
// redraws; Windows counts the close box (its click: press and release on it) and Alt+F4 as input,
// which the library's yield posts back without its window, so it would be lost. GUI thread only;
// before the application's loop runs, a loop of its own does it.
void YieldForRedraws();

// While one stands, a window manager's close of a disabled window is noted wherever GTK delivers it
// (also in the library's own yields, such as a progress dialog's update), and the next
// YieldForRedraws carries it out. For a caller that yields again and again during one download;
// elsewhere nothing. GUI thread only.
class CloseRequestWatch {
 public:
  CloseRequestWatch();
  ~CloseRequestWatch();
  CloseRequestWatch(const CloseRequestWatch&) = delete;
  CloseRequestWatch& operator=(const CloseRequestWatch&) = delete;
};
