// Before the window tests: the first window of a fresh machine comes up slowly (the GUI
// libraries, fonts and icons read from disk for the first time, the first X server and window
// manager), and every window test would meet that at once. This shows a window with the kinds of
// controls the program has, once, and says how long it took. It fails nothing: a slow window
// system is what the tests' own bounds then have to meet.

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/time.h>

#include <cstdio>

#include "gui_common/screenshot.h"

namespace {

class WarmUpApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(WarmUpApp);

int main(int argc, char** argv) {
  const wxLongLong start = wxGetLocalTimeMillis();
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "warm-up: no display\n");
    return 0;
  }
  const wxLongLong started = wxGetLocalTimeMillis();
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("warm-up"), wxPoint(50, 50), wxSize(600, 400));
  auto* menus = new wxMenuBar;
  auto* menu = new wxMenu;
  menu->Append(wxID_EXIT, wxS("E&xit"));
  menus->Append(menu, wxS("&File"));
  frame->SetMenuBar(menus);
  frame->CreateStatusBar(2)->SetStatusText(wxS("Metar: 0 Upperair: 0 Synop: 0"));
  auto* panel = new wxPanel(frame);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(panel, wxID_ANY, wxS("Connecting to weatherserver....")));
  column->Add(new wxGauge(panel, wxID_ANY, 100), 0, wxEXPAND);
  column->Add(new wxTextCtrl(panel, wxID_ANY, wxS("EDDF 121220Z 24012KT 9999 FEW030 08/03 Q1012"),
                             wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE),
              1, wxEXPAND);
  auto* list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
  list->InsertColumn(0, wxS("Level"));
  list->InsertItem(0, wxS("1000 hPa"));
  column->Add(list, 1, wxEXPAND);
  panel->SetSizer(column);
  frame->Show();
  const bool painted = guitest::PaintNow(frame);
  const wxLongLong done = wxGetLocalTimeMillis();
  std::printf("warm-up: the GUI library started in %lld ms, the first window %s after %lld ms more\n",
              (started - start).GetValue(), painted ? "painted" : "had not painted",
              (done - started).GetValue());
  frame->Destroy();
  wxTheApp->ProcessIdle();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
