// A catalogue far larger than any real one is refused as an unreadable one is, before it is read:
// a few hundred megabytes of repeated lines once held the start and the loader for minutes. So is
// what is no regular file at all.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "common/test_paths.h"
#ifndef _WIN32
#include "common/special_files.h"
#endif
#include "reports/metar.h"
#include "reports/report_text.h"
#include "reports/weather_station.h"

namespace {

constexpr std::uint64_t kLimitBytes = 32ull * 1024 * 1024;  // 32 MB, as the log line says
const std::string kAirportLine = "EDDF,Frankfurt Main,364,50.0333,8.5706\n";

// A real first line, then a hole of zero bytes up to size: sparse, so it costs no disk.
void WriteSparse(const std::string& path, std::uint64_t size) {
  { std::ofstream(path, std::ios::binary) << kAirportLine; }
  std::filesystem::resize_file(path, size);
}

TEST(CatalogueLimit, AFileOverTheLimitIsRefusedAndSaysWhy) {
  testsupport::ScopedWorkDir dir;
  WriteSparse("airport.dat", kLimitBytes + 1);
  wxString text = wxS("kept");
  wxString problem;
  EXPECT_FALSE(AppendCatalogueFile(wxS("airport.dat"), text, &problem));
  EXPECT_EQ(text, wxS("kept"));
  EXPECT_EQ(
      problem,
      wxS("airport.dat is larger than 32 MB (33554432 bytes), the most a catalogue may hold: not read"));
}

TEST(CatalogueLimit, AFileAtTheLimitIsRead) {
  testsupport::ScopedWorkDir dir;
  WriteSparse("airport.dat", kLimitBytes);
  wxString text;
  wxString problem;
  EXPECT_TRUE(AppendCatalogueFile(wxS("airport.dat"), text, &problem));
  EXPECT_TRUE(problem.empty());
  EXPECT_EQ(text.length(), kLimitBytes);
  EXPECT_TRUE(text.StartsWith(wxString::FromUTF8(kAirportLine)));
}

// Both catalogues, by the paths the program reads them by.
TEST(CatalogueLimit, BothCataloguesRefuseAFileOverTheLimit) {
  testsupport::ScopedWorkDir dir;
  WriteSparse("airport.dat", kLimitBytes + 1);
  WriteSparse("station.dat", kLimitBytes + 1);
  ClMetar metar;
  wxString problem;
  EXPECT_FALSE(metar.LoadAirports(wxS("airport.dat"), &problem));
  EXPECT_TRUE(metar.GetAirports().empty());
  EXPECT_TRUE(problem.StartsWith(wxS("airport.dat is larger than 32 MB"))) << problem;
  const ClWeatherStation stations;
  EXPECT_FALSE(stations.CatalogueRead());
  EXPECT_TRUE(stations.ReadProblem().StartsWith(wxS("station.dat is larger than 32 MB")))
      << stations.ReadProblem();
}

#ifndef _WIN32
// What is no regular file (a pipe, a device, a folder, or a link to one) is refused as an
// unreadable file is, with a problem that says so, and nothing waits on it: a pipe without a
// writer would hold the open, one whose writer sends nothing the read, and a device like
// /dev/zero never ends. Both catalogues, by the paths the program reads them by.
TEST(CatalogueLimit, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  struct Case {
    const char* name;
    const char* made;  // what is made in the folder, and how
    bool linked;       // the catalogue is a link to it
  };
  const Case cases[] = {
      {"pipe without a writer", "pipe", false},
      {"pipe whose writer sends nothing", "pipe with writer", false},
      {"link to a pipe", "pipe", true},
      {"link to a device node that never ends", "device", true},
      {"folder", "folder", false},
  };
  for (const char* catalogue : {"airport.dat", "station.dat"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(catalogue) + ": " + c.name);
      testsupport::ScopedWorkDir dir;
      const std::string made = c.linked ? "elsewhere" : catalogue;
      std::unique_ptr<testsupport::TestPipe> pipe;
      if (!testsupport::MakeSpecialFile(c.made, made, c.linked ? catalogue : "", &pipe)) continue;
      const std::string kind = c.made;
      const auto release = [&pipe] {
        if (pipe) pipe->Release();
      };
      bool read = true;
      wxString problem;
      EXPECT_TRUE(testsupport::EndsWithin(
          std::chrono::seconds(10),
          [&] {
            if (std::string(catalogue) == "airport.dat") {
              ClMetar metar;
              read = metar.LoadAirports(wxS("airport.dat"), &problem);
            } else {
              const ClWeatherStation stations;
              read = stations.CatalogueRead();
              problem = stations.ReadProblem();
            }
          },
          release))
          << "the read waited";
      EXPECT_FALSE(read);
      EXPECT_EQ(problem, wxString::FromUTF8(catalogue) + wxS(" is not a regular file: not read"));
      if (kind == "device") {
        EXPECT_TRUE(testsupport::IsCharacterDevice(made));
      } else if (kind != "folder") {
        EXPECT_TRUE(testsupport::IsPipe(made));
      }
    }
  }
}
#endif

TEST(CatalogueLimit, AMissingFileHasNoProblemToTell) {
  testsupport::ScopedWorkDir dir;
  ClMetar metar;
  wxString problem;
  EXPECT_FALSE(metar.LoadAirports(wxS("airport.dat"), &problem));
  EXPECT_TRUE(problem.empty());
}

}  // namespace
