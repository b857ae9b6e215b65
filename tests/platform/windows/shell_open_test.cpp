// The shell's answer to the start of the setup program: what it cannot start is said, so that the
// program stays open and tells the person.

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "platform/shell_open_default.h"

namespace {

TEST(ShellOpen, AFileTheShellCannotStartIsNotTakenAsStarted) {
  ASSERT_FALSE(wxFileExists(wxS("no such setup here.exe")));
  EXPECT_FALSE(platform::OpenWithDefaultHandler(wxS("no such setup here.exe"), [] {}));
}

}  // namespace
